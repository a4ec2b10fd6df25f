// Events and their dispatch.
//
// Dispatch on the display list runs three phases: capture (from the stage down to the target's
// parent), target, and bubble (from the parent up to the stage) for events that bubble. The
// propagation path is fixed when dispatch starts. On each object, the listeners registered for
// the phase run in priority order, then registration order, from a snapshot taken when that
// object's turn starts: a listener removed during the turn still runs in that turn, one added
// during the turn runs from the next dispatch on. The same (type, listener, phase) is registered
// once. "enterFrame" is not dispatched on the display list: every dispatcher with an
// "enterFrame" listener receives it once per frame, on the display list or not
// (broadcastEnterFrame).
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/value.h"

namespace platform {

class EventDispatcher;
class DisplayObject;
class InteractiveObject;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

namespace event_type {
inline constexpr const char* ENTER_FRAME = "enterFrame";
inline constexpr const char* ADDED_TO_STAGE = "addedToStage";
inline constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
inline constexpr const char* ADDED = "added";
inline constexpr const char* REMOVED = "removed";
inline constexpr const char* COMPLETE = "complete";
inline constexpr const char* SOUND_COMPLETE = "soundComplete";
inline constexpr const char* IO_ERROR = "ioError";
inline constexpr const char* CLICK = "click";
inline constexpr const char* MOUSE_DOWN = "mouseDown";
inline constexpr const char* MOUSE_UP = "mouseUp";
inline constexpr const char* MOUSE_MOVE = "mouseMove";
inline constexpr const char* ROLL_OVER = "rollOver";
inline constexpr const char* ROLL_OUT = "rollOut";
inline constexpr const char* MOUSE_OVER = "mouseOver";
inline constexpr const char* MOUSE_OUT = "mouseOut";
}  // namespace event_type

class Event : public Object {
public:
    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}
    static std::shared_ptr<Event> make(std::string type, bool bubbles = false, bool cancelable = false) {
        return std::make_shared<Event>(std::move(type), bubbles, cancelable);
    }

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }
    EventPhase eventPhase() const { return phase_; }
    // The object the event was dispatched on, and the one whose listeners run now.
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }

    void stopPropagation() { stopped_ = true; }
    void stopImmediatePropagation() { stopped_ = stoppedNow_ = true; }
    void preventDefault() { if (cancelable_) prevented_ = true; }
    bool isDefaultPrevented() const { return prevented_; }

    virtual std::shared_ptr<Event> clone() const { return std::make_shared<Event>(type_, bubbles_, cancelable_); }
    std::string className() const override { return "Event"; }
    std::string toString() const override;
    // "[ClassName type="x" bubbles=false ...]": the runtime's standard event text for the named
    // properties, which may be "type", "bubbles", "cancelable" and "eventPhase".
    std::string formatToString(std::string_view className, std::initializer_list<std::string_view> props) const;

private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    bool cancelable_;
    EventPhase phase_ = EventPhase::None;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool stopped_ = false;
    bool stoppedNow_ = false;
    bool prevented_ = false;
};

class MouseEvent : public Event {
public:
    MouseEvent(std::string type, bool bubbles, double stageX, double stageY, bool buttonDown = false)
        : Event(std::move(type), bubbles, false), stageX(stageX), stageY(stageY), buttonDown(buttonDown) {}
    std::shared_ptr<Event> clone() const override { return std::make_shared<MouseEvent>(*this); }
    std::string className() const override { return "MouseEvent"; }

    double stageX, stageY;
    bool buttonDown;
    // The pointer position in the coordinates of the current target.
    double localX() const;
    double localY() const;
};

// The identity of a listener: the object it belongs to and which of its functions it is.
// Two listeners made from the same object and member function are the same listener.
struct ListenerKey {
    const void* owner = nullptr;
    std::array<unsigned char, 16> which{};
    bool operator==(const ListenerKey&) const = default;
};

class EventListener {
public:
    EventListener() = default;
    EventListener(ListenerKey key, std::function<void(Event&)> fn) : key_(key), fn_(std::move(fn)) {}

    // A member function of a runtime object. The object is held weakly: once it is gone, the
    // listener does nothing. The object must already be held by a std::shared_ptr (display
    // objects are from make<T>() on; a clip's set-up hooks run after that): otherwise its death
    // could not be seen, and this throws std::logic_error. The handler's parameter may be Event
    // or a subclass; an event of another class is not passed to it.
    template <class T, class E>
    static EventListener method(T* obj, void (T::*m)(E&)) {
        static_assert(std::is_base_of_v<Event, E>);
        static_assert(std::is_base_of_v<Object, T>, "a listener's object is a runtime Object, held weakly");
        std::weak_ptr<Object> weak = obj->weak_from_this();
        if (weak.expired()) throw std::logic_error("EventListener::method: the listening object is not held by a shared_ptr yet");
        return EventListener(makeKey(obj, m), [weak, obj, m](Event& e) {
            auto keep = weak.lock();
            if (!keep) return;
            if (auto* ev = dynamic_cast<E*>(&e)) (obj->*m)(*ev);
        });
    }

    // A member function of an object held strongly: the listener keeps the object alive, as a
    // plain helper object that nothing else references is kept alive by its listeners.
    template <class T, class E>
    static EventListener retaining(std::shared_ptr<T> obj, void (T::*m)(E&)) {
        ListenerKey key = makeKey(obj.get(), m);
        return EventListener(key, [obj, m](Event& e) {
            if (auto* ev = dynamic_cast<E*>(&e)) ((*obj).*m)(*ev);
        });
    }

    // A free or static function.
    template <class E>
    static EventListener function(void (*f)(E&)) {
        ListenerKey key;
        key.owner = nullptr;
        static_assert(sizeof(f) <= sizeof(key.which));
        std::memcpy(key.which.data(), &f, sizeof(f));
        return EventListener(key, [f](Event& e) {
            if (auto* ev = dynamic_cast<E*>(&e)) f(*ev);
        });
    }

    // A closure with an explicit identity (tests, one-off listeners).
    static EventListener lambda(const void* identity, std::function<void(Event&)> fn, unsigned tag = 0) {
        ListenerKey key;
        key.owner = identity;
        std::memcpy(key.which.data(), &tag, sizeof tag);
        return EventListener(key, std::move(fn));
    }

    const ListenerKey& key() const { return key_; }
    void operator()(Event& e) const {
        if (fn_) fn_(e);
    }

private:
    template <class T, class M>
    static ListenerKey makeKey(T* obj, M m) {
        ListenerKey key;
        key.owner = static_cast<const void*>(obj);
        static_assert(sizeof(m) <= sizeof(key.which));
        std::memcpy(key.which.data(), &m, sizeof(m));
        return key;
    }

    ListenerKey key_;
    std::function<void(Event&)> fn_;
};

// The handle of a registration made by EventDispatcher::connect, which removes it when the handle
// is destroyed, reset or given another registration by assignment. It refers to its own entry
// (by the entry's serial), not to the type and listener, and removes only that entry: once the
// entry is gone (removed by removeEventListener, say) the handle is no longer connected and
// removes nothing, even when other code registers the same listener again. A handle that connect
// gave for a registration that was there already owns nothing (see connect). It holds the
// dispatcher weakly, so a dispatcher that is gone first is no trouble. Movable, not copyable; a
// moved-from handle holds nothing. A removal during a dispatch follows the usual rule: a
// listener removed during its object's turn still runs in that turn.
class Connection {
public:
    Connection() = default;
    ~Connection() { reset(); }
    Connection(Connection&& other) noexcept;
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Removes the registration if this handle made it and it is still there; empties the handle.
    void reset();
    // Whether the dispatcher lives and still has the registration this handle refers to.
    bool connected() const;

private:
    friend class EventDispatcher;
    Connection(std::weak_ptr<EventDispatcher> dispatcher, uint64_t serial, bool owns)
        : dispatcher_(std::move(dispatcher)), serial_(serial), owns_(owns) {}
    bool sameEntry(const Connection& other) const;

    std::weak_ptr<EventDispatcher> dispatcher_;
    uint64_t serial_ = 0;  // the entry's serial on that dispatcher; 0 for none
    bool owns_ = false;    // made by this handle's connect(): its reset removes it
};

// Something events can be dispatched on. Display objects are event dispatchers whose dispatch
// walks the display list.
class EventDispatcher : public Object {
public:
    EventDispatcher() = default;
    ~EventDispatcher() override;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListener(std::string_view type, EventListener listener, bool useCapture = false, int priority = 0);
    // Adds the listener as addEventListener does and returns the handle of the new registration.
    // A second connect of the same listener (same type, identity and phase), or a connect of
    // one that addEventListener registered, adds nothing: the handle it gives refers to the
    // registration that is there but does not own it, so its reset removes nothing; assigned to
    // the handle that owns that registration, it leaves it as it was. The dispatcher must be held
    // by a std::shared_ptr (std::logic_error otherwise).
    [[nodiscard]] Connection connect(std::string_view type, EventListener listener, bool useCapture = false,
                                     int priority = 0);
    void removeEventListener(std::string_view type, const EventListener& listener, bool useCapture = false);
    void removeEventListener(std::string_view type, const ListenerKey& key, bool useCapture = false);
    bool hasEventListener(std::string_view type) const;
    // Whether this registration (type, listener identity, phase) is listed.
    bool hasEventListener(std::string_view type, const ListenerKey& key, bool useCapture = false) const;
    // Number of listeners registered for a type (both phases).
    size_t listenerCount(std::string_view type) const;
    size_t listenerCount() const { return listeners_.size(); }

    // Dispatches the event; returns false when a listener prevented its default action.
    bool dispatchEvent(const std::shared_ptr<Event>& event);
    // Runs only this object's own listeners (no capture, no bubbling): how broadcast events such
    // as "enterFrame" reach their listeners.
    void dispatchToSelf(const std::shared_ptr<Event>& event);

    std::string className() const override { return "EventDispatcher"; }

    // The ancestors that an event dispatched here travels through, nearest first. Empty for
    // objects that are not on a display list.
    virtual void propagationParents(std::vector<std::shared_ptr<EventDispatcher>>& out);

protected:
    // Runs this object's listeners of one phase for the event.
    void invokeListeners(Event& event, bool capturePhase);

private:
    friend class Connection;
    struct Entry {
        std::string type;
        EventListener listener;
        bool useCapture;
        int priority;
        uint64_t serial;  // names this entry for the handles of connect()
    };
    using EntryIt = std::vector<std::shared_ptr<Entry>>::const_iterator;
    // The entry of a registration (type, listener identity, phase), or the end of the list.
    EntryIt findListener(std::string_view type, const ListenerKey& key, bool useCapture) const;
    // The entry of that serial (a handle's), or the end of the list.
    EntryIt findEntry(uint64_t serial) const;
    bool hasEntry(uint64_t serial) const { return findEntry(serial) != listeners_.end(); }
    void removeEntry(uint64_t serial) { eraseEntry(findEntry(serial)); }
    void eraseEntry(EntryIt it);

    std::vector<std::shared_ptr<Entry>> listeners_;
    uint64_t lastSerial_ = 0;  // the serial of the entry added last
};

// Runs `setUp` once the object is on the stage: at once when it is there already, else on its
// first "addedToStage" (the listener that waits for it removes itself).
void whenOnStage(DisplayObject& object, std::function<void()> setUp);

// Sends "enterFrame" to every dispatcher that has an "enterFrame" listener, in the order in
// which they first registered one.
// A listener that throws does not stop the others: the error goes to onError (or is rethrown
// after the broadcast when there is none).
void broadcastEnterFrame(const std::function<void(const std::exception&)>& onError = nullptr);
// Number of dispatchers that currently listen for "enterFrame" (leak checks, tests).
size_t enterFrameListenerCount();

}  // namespace platform
