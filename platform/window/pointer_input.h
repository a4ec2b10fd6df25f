// Window input to stage pointer events: mouse and touch in window coordinates, mapped by the
// exact-fit rule (windowToStage).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/runtime.h"

union SDL_Event;

namespace platform {

// A mouse or touch event as the window reports it.
struct WindowInput {
    enum class Type { MouseMove, MouseDown, MouseUp, FingerDown, FingerMove, FingerUp } type;
    double x = 0, y = 0;        // mouse: window coordinates; finger: normalised to the window (0..1)
    bool primaryButton = true;  // mouse buttons: the left one
    bool madeFromTouch = false; // a mouse event that SDL made up from a touch
    int64_t fingerId = 0;
};

// The mouse or touch part of an SDL event; false for other events.
bool fromSdlEvent(const SDL_Event& event, WindowInput& input);

class PointerInput {
public:
    // The stage pointer events one window input stands for; the window size is in window
    // coordinates (those of mouse events). Mouse events made up from touches give nothing: the
    // finger events carry the touch. Only the first finger down drives the pointer until it
    // lifts.
    std::vector<PointerEvent> translate(const WindowInput& input, int windowWidth, int windowHeight);

private:
    int64_t activeFinger_ = -1;
};

// Whether the pointer over `hovered` shows the hand: over a SimpleButton or a Sprite in button
// mode, or anything inside one.
bool showsHandCursor(const DisplayObject* hovered);

}  // namespace platform
