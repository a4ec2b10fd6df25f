// Timeline symbols whose classes carry frame scripts only: the preloader and intro, the studio
// logo, a looping clip and the clips that stop on their first frame.
#pragma once

#include <memory>

#include "platform/core/class_registry.h"
#include "platform/core/movie_clip.h"

namespace _fla {

// Stops the main timeline while it plays, waits until the whole movie is loaded, sets the main
// timeline's `a` to 1 on frames 89 and 91, and lets the main timeline play on at its end.
class _preloaderandintro_1 : public platform::MovieClip {
public:
    std::shared_ptr<platform::MovieClip> bar, a, mc;
    void bindChildren() override;
    void onConstruct() override;
    void loadingfile1(platform::Event& e);

private:
    void frame1();
    void frame2();
    void frame89();
    void frame265();
    platform::Connection loadingListener_;
};

// The studio logo: plays once through frame 60 only when the intro has set `a` to 1.
class zerravo_first_6 : public platform::MovieClip {
public:
    std::shared_ptr<platform::MovieClip> fButton;
    void bindChildren() override { bind(fButton, "fButton"); }
    void onConstruct() override;
};

// Frames 13 to 33 repeat after one pass.
class Timeline_165 : public platform::MovieClip {
public:
    void onConstruct() override;
};

// Clips that stop on their first frame.
class StopOnFirstFrame : public platform::MovieClip {
public:
    void onConstruct() override;
};

// Registers every class above under its symbol class name.
void registerTimelineClips(platform::ClassRegistry& classes);

}  // namespace _fla
