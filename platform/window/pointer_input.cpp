/*
 * Turns SDL mouse and touch events into WindowInput, then into stage pointer events mapped through
 * windowToStage. It also picks the hand cursor by walking up the display tree. fromSdlEvent fills
 * the input that PointerInput::translate consumes. translate keeps one piece of state, the finger
 * that drives the pointer, so finger events must arrive in their SDL order.
 */
#include "platform/window/pointer_input.h"

#include <SDL.h>

#include "platform/core/simple_button.h"

namespace platform {

bool fromSdlEvent(const SDL_Event& event, WindowInput& input) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        // A motion always counts as the primary button so that it passes translate's button check.
        // SDL_TOUCH_MOUSEID marks mouse events that SDL made from touches.
        input = {WindowInput::Type::MouseMove, static_cast<double>(event.motion.x), static_cast<double>(event.motion.y),
                 true, event.motion.which == SDL_TOUCH_MOUSEID, 0};
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        input = {event.type == SDL_MOUSEBUTTONDOWN ? WindowInput::Type::MouseDown : WindowInput::Type::MouseUp,
                 static_cast<double>(event.button.x), static_cast<double>(event.button.y),
                 event.button.button == SDL_BUTTON_LEFT, event.button.which == SDL_TOUCH_MOUSEID, 0};
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        // Finger coordinates stay normalised to 0..1 here, and translate scales them to the
        // window.
        input = {event.type == SDL_FINGERDOWN   ? WindowInput::Type::FingerDown
                 : event.type == SDL_FINGERUP ? WindowInput::Type::FingerUp
                                              : WindowInput::Type::FingerMove,
                 event.tfinger.x, event.tfinger.y, true, false, static_cast<int64_t>(event.tfinger.fingerId)};
        return true;
    default:
        return false;
    }
}

std::vector<PointerEvent> PointerInput::translate(const WindowInput& input, int windowWidth, int windowHeight) {
    using Type = WindowInput::Type;
    auto at = [&](PointerEvent::Kind kind, double x, double y) {
        Point p = windowToStage(x, y, windowWidth, windowHeight);
        return PointerEvent{kind, p.x, p.y};
    };
    switch (input.type) {
    case Type::MouseMove:
    case Type::MouseDown:
    case Type::MouseUp:
        // Right and middle clicks give nothing. Touch-made mouse events give nothing too, so a tap
        // is not reported twice.
        if (input.madeFromTouch || !input.primaryButton) return {};
        return {at(input.type == Type::MouseMove   ? PointerEvent::Kind::Move
                   : input.type == Type::MouseDown ? PointerEvent::Kind::Down
                                                   : PointerEvent::Kind::Up,
                   input.x, input.y)};
    case Type::FingerDown:
    case Type::FingerMove:
    case Type::FingerUp: {
        // Only a FingerDown with no active finger claims the pointer. Example: finger 7 lands and
        // claims it, finger 9 lands and is ignored, and finger 7's up frees it back to -1.
        if (input.type == Type::FingerDown && activeFinger_ < 0) activeFinger_ = input.fingerId;
        if (input.fingerId != activeFinger_) return {};
        // Example: a normalised x of 0.5 in an 800-wide window gives 400 in window coordinates,
        // before windowToStage.
        double x = input.x * windowWidth, y = input.y * windowHeight;
        if (input.type == Type::FingerMove) return {at(PointerEvent::Kind::Move, x, y)};
        if (input.type == Type::FingerUp) {
            activeFinger_ = -1;
            return {at(PointerEvent::Kind::Up, x, y)};
        }
        // A finger arrives where it lands: the pointer moves there, then presses.
        return {at(PointerEvent::Kind::Move, x, y), at(PointerEvent::Kind::Down, x, y)};
    }
    }
    return {};
}

bool showsHandCursor(const DisplayObject* hovered) {
    // Parents are checked too, so anything inside a button shows the hand; a null hovered gives
    // false.
    for (const DisplayObject* o = hovered; o; o = o->parent()) {
        if (dynamic_cast<const SimpleButton*>(o)) return true;
        if (auto* sprite = dynamic_cast<const Sprite*>(o); sprite && sprite->buttonMode()) return true;
    }
    return false;
}

}  // namespace platform
