// The music button: binds its two-frame toggle clip `music_mc` to the music (which the first
// music button starts) and gives it the bounce.
#pragma once

#include <memory>

#include "platform/core/movie_clip.h"

namespace _fla {

class mmm_49 : public platform::MovieClip {
public:
    std::shared_ptr<platform::MovieClip> music_mc;
    void bindChildren() override { bind(music_mc, "music_mc"); }
    void onConstruct() override;

private:
    void frame1();
};

}  // namespace _fla
