// Movie clips: sprites with a timeline, and the two-phase construction that sets them up.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/sprite.h"

namespace platform {

using FrameScript = std::function<void()>;

// A sprite with a timeline. Clips built from the artwork get their frames, labels and child
// placements from their symbol; a jump removes the children that leave, builds the ones that
// arrive (already on the stage, set up before the jump returns) and runs the frame's script.
class MovieClip : public Sprite {
public:
    MovieClip();
    ~MovieClip() override;

    int currentFrame() const { return currentFrame_; }
    int totalFrames() const;
    // The label of the current frame, or of the closest labelled frame before it ("" if none).
    std::string currentLabel() const;
    // The label placed exactly on the current frame, or "".
    std::string currentFrameLabel() const;
    bool isPlaying() const { return playing_; }

    void play();
    void stop();
    void gotoAndStop(int frame);
    void gotoAndStop(std::string_view label);
    void gotoAndPlay(int frame);
    void gotoAndPlay(std::string_view label);
    void nextFrame();
    void prevFrame();
    // Attaches the script of frame index+1 (index counts from 0); a null script removes it.
    void addFrameScript(int index, FrameScript script);

    // Advances a playing clip by one frame (the frame tick); wraps to frame 1 after the last.
    void advanceFrame();

    // Set-up hooks of the two-phase construction: after the runtime has built the clip, added
    // the children of its first frame and bound the named ones, it calls bindChildren() and
    // then onConstruct() (what a class does in its constructor). Both run once per instance.
    virtual void bindChildren() {}
    virtual void onConstruct() {}
    // Required named children of this class; the loader checks them against the artwork.
    bool constructed() const { return constructed_; }

    Value get(std::string_view name) const override;
    void set(std::string_view name, const Value& value) override;
    std::string className() const override;

    // Binds a field to the named child; a missing child or one of another class leaves it null.
    template <class T>
    void bind(std::shared_ptr<T>& field, std::string_view name) {
        field = child<T>(name);
    }

    // Used by the symbol library.
    void attachSymbol(std::shared_ptr<const SymbolDef> symbol);
    // Runs the construction hooks of this clip and of every clip inside it that has not been
    // constructed yet (innermost first), then the pending frame scripts.
    void runConstruction();

private:
    // Moves to a frame: rebuilds children from the timeline, then runs the frame's script.
    void enterFrameNumber(int frame);
    int resolveLabel(std::string_view label) const;
    void applyTimelineFrame(int oldFrame, int newFrame);

    int currentFrame_ = 1;
    bool playing_ = false;
    bool constructed_ = false;
    std::map<int, FrameScript> scripts_;
    // Frame whose sound and script wait for construction to finish (0: none).
    int pendingScript_ = 0;
};

// Runs the set-up of a subtree that was just built and attached: every clip's construction hooks,
// innermost first, each followed by the script of the frame it stands on.
void constructSubtree(const std::shared_ptr<DisplayObject>& obj);

// Makes a display object of a class from code and runs its set-up, as the runtime does for
// clips it builds from the artwork.
template <class T, class... Args>
std::shared_ptr<T> construct(Args&&... args) {
    auto obj = std::make_shared<T>(std::forward<Args>(args)...);
    constructSubtree(obj);
    return obj;
}

}  // namespace platform
