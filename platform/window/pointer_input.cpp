#include "platform/window/pointer_input.h"

#include <SDL.h>

namespace platform {

std::vector<PointerEvent> PointerInput::translate(const SDL_Event& event, int windowWidth, int windowHeight) {
    auto at = [&](PointerEvent::Kind kind, double x, double y) {
        Point p = windowToStage(x, y, windowWidth, windowHeight);
        return PointerEvent{kind, p.x, p.y};
    };
    switch (event.type) {
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return {};
        return {at(PointerEvent::Kind::Move, event.motion.x, event.motion.y)};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) return {};
        return {at(event.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                   event.button.x, event.button.y)};
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const SDL_TouchFingerEvent& finger = event.tfinger;
        if (event.type == SDL_FINGERDOWN && activeFinger_ < 0) activeFinger_ = finger.fingerId;
        if (finger.fingerId != activeFinger_) return {};
        // Finger positions are normalised to the window.
        double x = finger.x * windowWidth, y = finger.y * windowHeight;
        if (event.type == SDL_FINGERMOTION) return {at(PointerEvent::Kind::Move, x, y)};
        if (event.type == SDL_FINGERUP) {
            activeFinger_ = -1;
            return {at(PointerEvent::Kind::Up, x, y)};
        }
        // A finger arrives where it lands: the pointer moves there, then presses.
        return {at(PointerEvent::Kind::Move, x, y), at(PointerEvent::Kind::Down, x, y)};
    }
    default:
        return {};
    }
}

bool showsHandCursor(const DisplayObject* hovered) {
    for (const DisplayObject* o = hovered; o; o = o->parent()) {
        if (dynamic_cast<const SimpleButton*>(o)) return true;
        if (auto* sprite = dynamic_cast<const Sprite*>(o); sprite && sprite->buttonMode()) return true;
    }
    return false;
}

}  // namespace platform
