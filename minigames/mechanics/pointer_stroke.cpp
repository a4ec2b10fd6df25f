/*
 * Turns a task's handlers into stroke listeners. listen wires the presses, pressed opens the move
 * and release listeners, and released closes them. Every listener is built by listener(), which
 * holds the owning task for the call and drops the event when the task is gone or the event is not
 * a mouse event.
 */
#include "minigames/mechanics/pointer_stroke.h"

#include "platform/core/stage.h"

namespace minigames {

namespace et = platform::event_type;

namespace {
enum Tag : unsigned { kPress, kMove, kRelease };
}  // namespace

void PointerStroke::listen(platform::Object& owner, const std::vector<platform::EventDispatcher*>& pressedOn,
                           platform::DisplayObject& area, Callbacks calls) {
    // Old listeners go first, so calling listen again never doubles them.
    reset();
    owner_ = owner.weak_from_this();
    area_ = area.weak_from_this();
    calls_ = std::move(calls);
    for (auto* source : pressedOn)
        if (source) pressListeners_.emplace_back(source, source->connect(et::MOUSE_DOWN, listener(kPress, &PointerStroke::pressed)));
}

platform::EventListener PointerStroke::listener(unsigned tag, void (PointerStroke::*step)(platform::MouseEvent&)) {
    // The owner is checked before this stroke, a member of it, is touched.
    return platform::EventListener::lambda(this, [this, owner = owner_, step](platform::Event& e) {
        auto keep = owner.lock();
        auto* mouse = dynamic_cast<platform::MouseEvent*>(&e);
        // keep holds the task alive while the step runs its handlers.
        if (keep && mouse) (this->*step)(*mouse);
    }, tag);
}

void PointerStroke::ignorePresses(const platform::EventDispatcher& pressedOn) {
    std::erase_if(pressListeners_, [&](const auto& entry) { return entry.first == &pressedOn; });
}

void PointerStroke::reset() {
    pressListeners_.clear();
    strokeListeners_.clear();
}

void PointerStroke::pressed(platform::MouseEvent& e) {
    // The press handler runs before the stage check, so it sees every press, even one that then
    // starts no stroke.
    if (calls_.press && !calls_.press(e)) return;
    auto area = std::dynamic_pointer_cast<platform::DisplayObject>(area_.lock());
    platform::Stage* stage = area ? area->stage() : nullptr;
    // A press during a stroke adds no second pair of listeners.
    if (!stage || stroking()) return;
    strokeListeners_.push_back(area->connect(et::MOUSE_MOVE, listener(kMove, &PointerStroke::moved)));
    strokeListeners_.push_back(stage->connect(et::MOUSE_UP, listener(kRelease, &PointerStroke::released)));
}

void PointerStroke::moved(platform::MouseEvent& e) {
    if (calls_.move) calls_.move(e);
}

void PointerStroke::released(platform::MouseEvent& e) {
    // Cleared first, so stroking() is false inside the release handler.
    strokeListeners_.clear();
    if (calls_.release) calls_.release(e);
}

}  // namespace minigames
