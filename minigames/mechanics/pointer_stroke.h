// The press, move and release wiring of the tasks that drag, trace, spray or brush, written once.
// Presses are heard on the clips the task names (or on the stage). A press that starts a stroke
// makes the stroke's area heard for moves until the release: the stage, so that the finger counts
// anywhere, or the task clip, when only moves over the task count. The release is heard on the
// stage whatever the area: a finger lifted anywhere ends the stroke, also outside the task or over
// the banner ad, which lies above the game. The release takes the move and release listeners off
// before its handler runs; a second press during a stroke leaves them as they are.
//
// Every listener goes when the stroke is reset (a task does it in destroy()) or destroyed. The
// stroke is a member of the task it serves, and its handlers run only while that task lives.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/events.h"

namespace minigames {

class PointerStroke {
public:
    // The task's handlers. A press handler decides whether the press starts a stroke; without
    // one, every press does. Any handler may be left out.
    template <class Task>
    struct Handlers {
        bool (Task::*press)(platform::MouseEvent&) = nullptr;
        void (Task::*move)(platform::MouseEvent&) = nullptr;
        void (Task::*release)(platform::MouseEvent&) = nullptr;
    };

    PointerStroke() = default;
    PointerStroke(const PointerStroke&) = delete;
    PointerStroke& operator=(const PointerStroke&) = delete;

    // Listens for presses on each of `pressedOn`, with `area` heard for moves during a stroke.
    // `area` is the stage or a clip on it. Replaces what the stroke listened for before; not to
    // be called from the stroke's own handlers.
    template <class Task>
    void listen(Task& task, const std::vector<platform::EventDispatcher*>& pressedOn, platform::DisplayObject& area,
                Handlers<std::type_identity_t<Task>> handlers) {
        Callbacks calls;
        if (handlers.press) calls.press = [&task, f = handlers.press](platform::MouseEvent& e) { return (task.*f)(e); };
        if (handlers.move) calls.move = [&task, f = handlers.move](platform::MouseEvent& e) { (task.*f)(e); };
        if (handlers.release) calls.release = [&task, f = handlers.release](platform::MouseEvent& e) { (task.*f)(e); };
        listen(task, pressedOn, area, std::move(calls));
    }
    // Stops hearing presses on one of the clips (a leg that is finished).
    void ignorePresses(const platform::EventDispatcher& pressedOn);
    // Takes every listener off: the presses, and the moves and release of a stroke in progress.
    void reset();
    // Whether a stroke is in progress (its moves and release are heard).
    bool stroking() const { return !strokeListeners_.empty(); }

private:
    struct Callbacks {
        std::function<bool(platform::MouseEvent&)> press;
        std::function<void(platform::MouseEvent&)> move;
        std::function<void(platform::MouseEvent&)> release;
    };
    void listen(platform::Object& owner, const std::vector<platform::EventDispatcher*>& pressedOn,
                platform::DisplayObject& area, Callbacks calls);
    platform::EventListener listener(unsigned tag, void (PointerStroke::*step)(platform::MouseEvent&));
    void pressed(platform::MouseEvent& e);
    void moved(platform::MouseEvent& e);
    void released(platform::MouseEvent& e);

    std::weak_ptr<platform::Object> owner_;
    std::weak_ptr<platform::Object> area_;
    Callbacks calls_;
    std::vector<std::pair<const platform::EventDispatcher*, platform::Connection>> pressListeners_;
    std::vector<platform::Connection> strokeListeners_;
};

}  // namespace minigames
