// Window input to stage pointer events: mouse and touch in window coordinates, mapped by the
// exact-fit rule (windowToStage).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/display.h"
#include "platform/core/runtime.h"

union SDL_Event;

namespace platform {

class PointerInput {
public:
    // The stage pointer events one SDL event stands for; the window size is in window
    // coordinates (those of mouse events). Mouse events that SDL makes up from touches give
    // nothing: the finger events carry the touch. Only the first finger down drives the
    // pointer until it lifts.
    std::vector<PointerEvent> translate(const SDL_Event& event, int windowWidth, int windowHeight);

private:
    int64_t activeFinger_ = -1;
};

// Whether the pointer over `hovered` shows the hand: over a SimpleButton or a Sprite in button
// mode, or anything inside one.
bool showsHandCursor(const DisplayObject* hovered);

}  // namespace platform
