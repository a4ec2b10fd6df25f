#include "platform/core/events.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "platform/core/display_object.h"

namespace platform {

namespace {

// Dispatchers that listen for "enterFrame", in the order of their first registration.
struct EnterFrameEntry {
    EventDispatcher* raw;
    std::weak_ptr<Object> weak;
};
// Never destroyed: dispatchers may still unregister while the process exits.
std::vector<EnterFrameEntry>& enterFrameRegistry() {
    static auto* registry = new std::vector<EnterFrameEntry>();
    return *registry;
}

void registerEnterFrame(EventDispatcher* d) {
    auto& reg = enterFrameRegistry();
    for (const auto& e : reg)
        if (e.raw == d) return;
    reg.push_back({d, d->weak_from_this()});
}

void unregisterEnterFrame(EventDispatcher* d) {
    auto& reg = enterFrameRegistry();
    reg.erase(std::remove_if(reg.begin(), reg.end(), [d](const EnterFrameEntry& e) { return e.raw == d; }), reg.end());
}

std::string phaseText(EventPhase p) { return std::to_string(static_cast<int>(p)); }

}  // namespace

std::string Event::formatToString(std::string_view className, std::initializer_list<std::string_view> props) const {
    std::string out = "[" + std::string(className);
    for (auto p : props) {
        out += " ";
        out += p;
        out += "=";
        if (p == "type") out += "\"" + type_ + "\"";
        else if (p == "bubbles") out += bubbles_ ? "true" : "false";
        else if (p == "cancelable") out += cancelable_ ? "true" : "false";
        else if (p == "eventPhase") out += phaseText(phase_);
        else out += get(p).toString();
    }
    out += "]";
    return out;
}

std::string Event::toString() const { return formatToString("Event", {"type", "bubbles", "cancelable", "eventPhase"}); }

double MouseEvent::localX() const {
    if (auto* d = dynamic_cast<DisplayObject*>(currentTarget())) return d->globalToLocal({stageX, stageY}).x;
    return stageX;
}

double MouseEvent::localY() const {
    if (auto* d = dynamic_cast<DisplayObject*>(currentTarget())) return d->globalToLocal({stageX, stageY}).y;
    return stageY;
}

EventDispatcher::~EventDispatcher() {
    for (const auto& e : listeners_) {
        if (e->type == event_type::ENTER_FRAME) {
            unregisterEnterFrame(this);
            break;
        }
    }
}

void EventDispatcher::addEventListener(std::string_view type, EventListener listener, bool useCapture, int priority) {
    if (hasEventListener(type, listener.key(), useCapture)) return;
    auto entry = std::make_shared<Entry>(Entry{std::string(type), std::move(listener), useCapture, priority, ++lastSerial_});
    // Keep the list sorted by priority (higher first), then registration order.
    auto pos = std::find_if(listeners_.begin(), listeners_.end(),
                            [&](const std::shared_ptr<Entry>& e) { return e->priority < priority; });
    listeners_.insert(pos, std::move(entry));
    if (type == event_type::ENTER_FRAME) registerEnterFrame(this);
}

Connection EventDispatcher::connect(std::string_view type, EventListener listener, bool useCapture, int priority) {
    std::weak_ptr<Object> weak = weak_from_this();
    if (weak.expired()) throw std::logic_error("EventDispatcher::connect: the dispatcher is not held by a shared_ptr yet");
    auto self = std::static_pointer_cast<EventDispatcher>(weak.lock());
    if (auto it = findListener(type, listener.key(), useCapture); it != listeners_.end())
        return Connection(self, (*it)->serial, /*owns=*/false);
    addEventListener(type, std::move(listener), useCapture, priority);
    return Connection(self, lastSerial_, /*owns=*/true);
}

void EventDispatcher::removeEventListener(std::string_view type, const EventListener& listener, bool useCapture) {
    removeEventListener(type, listener.key(), useCapture);
}

void EventDispatcher::removeEventListener(std::string_view type, const ListenerKey& key, bool useCapture) {
    eraseEntry(findListener(type, key, useCapture));
}

EventDispatcher::EntryIt EventDispatcher::findEntry(uint64_t serial) const {
    return std::find_if(listeners_.begin(), listeners_.end(),
                        [serial](const std::shared_ptr<Entry>& e) { return e->serial == serial; });
}

void EventDispatcher::eraseEntry(EntryIt it) {
    if (it == listeners_.end()) return;
    // The entry dies after the list is consistent again: letting go of its listener may release
    // an object whose handles remove more listeners here.
    std::shared_ptr<Entry> removed = *it;
    listeners_.erase(it);
    if (removed->type == event_type::ENTER_FRAME && !hasEventListener(event_type::ENTER_FRAME)) unregisterEnterFrame(this);
}

bool EventDispatcher::hasEventListener(std::string_view type) const {
    for (const auto& e : listeners_)
        if (e->type == type) return true;
    return false;
}

bool EventDispatcher::hasEventListener(std::string_view type, const ListenerKey& key, bool useCapture) const {
    return findListener(type, key, useCapture) != listeners_.end();
}

EventDispatcher::EntryIt EventDispatcher::findListener(std::string_view type, const ListenerKey& key,
                                                       bool useCapture) const {
    return std::find_if(listeners_.begin(), listeners_.end(), [&](const std::shared_ptr<Entry>& e) {
        return e->type == type && e->useCapture == useCapture && e->listener.key() == key;
    });
}

size_t EventDispatcher::listenerCount(std::string_view type) const {
    size_t n = 0;
    for (const auto& e : listeners_)
        if (e->type == type) ++n;
    return n;
}

void EventDispatcher::propagationParents(std::vector<std::shared_ptr<EventDispatcher>>&) {}

void EventDispatcher::invokeListeners(Event& event, bool capturePhase) {
    if (listeners_.empty()) return;
    // Snapshot: listeners added during this turn wait for the next dispatch. Snapshot buffers are
    // pooled by nesting depth so that a steady dispatch allocates nothing.
    static auto& pool = *new std::vector<std::vector<std::shared_ptr<Entry>>>();  // never destroyed
    static size_t depth = 0;
    if (pool.size() <= depth) pool.resize(depth + 1);
    std::vector<std::shared_ptr<Entry>> snapshot;
    snapshot.swap(pool[depth]);
    snapshot.clear();
    for (const auto& e : listeners_)
        if (e->type == event.type_ && e->useCapture == capturePhase) snapshot.push_back(e);
    ++depth;
    struct Restore {
        std::vector<std::shared_ptr<Entry>>& snap;
        ~Restore() {
            --depth;
            snap.clear();
            if (pool[depth].capacity() < snap.capacity()) pool[depth].swap(snap);
        }
    } restore{snapshot};
    for (const auto& e : snapshot) {
        event.currentTarget_ = this;
        e->listener(event);
        if (event.stoppedNow_) break;
    }
}

bool EventDispatcher::dispatchEvent(const std::shared_ptr<Event>& event) {
    if (!event) return true;
    // Keep this object and the whole path alive for the dispatch.
    auto self = weak_from_this().lock();
    event->target_ = this;
    event->stopped_ = event->stoppedNow_ = false;

    std::vector<std::shared_ptr<EventDispatcher>> path;
    propagationParents(path);

    // Capture: from the outermost ancestor down to the parent.
    event->phase_ = EventPhase::Capturing;
    for (auto it = path.rbegin(); it != path.rend() && !event->stopped_; ++it) (*it)->invokeListeners(*event, true);

    if (!event->stopped_) {
        event->phase_ = EventPhase::AtTarget;
        invokeListeners(*event, false);
    }

    if (event->bubbles_) {
        event->phase_ = EventPhase::Bubbling;
        for (auto it = path.begin(); it != path.end() && !event->stopped_; ++it) (*it)->invokeListeners(*event, false);
    }

    event->phase_ = EventPhase::None;
    event->currentTarget_ = nullptr;
    return !event->prevented_;
}

void EventDispatcher::dispatchToSelf(const std::shared_ptr<Event>& event) {
    auto self = weak_from_this().lock();
    event->target_ = this;
    event->stopped_ = event->stoppedNow_ = false;
    event->phase_ = EventPhase::AtTarget;
    invokeListeners(*event, false);
    event->phase_ = EventPhase::None;
    event->currentTarget_ = nullptr;
}

Connection::Connection(Connection&& other) noexcept
    : dispatcher_(std::move(other.dispatcher_)), serial_(std::exchange(other.serial_, 0)),
      owns_(std::exchange(other.owns_, false)) {}

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this == &other) return *this;
    // Given the registration it refers to already, a handle that owns it keeps owning it.
    const bool keepsOwnership = owns_ && sameEntry(other);
    if (!sameEntry(other)) reset();
    dispatcher_ = std::move(other.dispatcher_);  // leaves other empty
    serial_ = std::exchange(other.serial_, 0);
    owns_ = std::exchange(other.owns_, false) || keepsOwnership;
    return *this;
}

void Connection::reset() {
    // Emptied first: the removal may release objects whose own handles are reset meanwhile.
    auto dispatcher = std::exchange(dispatcher_, {}).lock();
    const uint64_t serial = std::exchange(serial_, 0);
    const bool owned = std::exchange(owns_, false);
    if (dispatcher && owned) dispatcher->removeEntry(serial);
}

bool Connection::sameEntry(const Connection& other) const {
    const bool sameDispatcher =
        !dispatcher_.owner_before(other.dispatcher_) && !other.dispatcher_.owner_before(dispatcher_);
    return sameDispatcher && serial_ == other.serial_;
}

bool Connection::connected() const {
    auto dispatcher = dispatcher_.lock();
    return dispatcher && dispatcher->hasEntry(serial_);
}

void whenOnStage(DisplayObject& object, std::function<void()> setUp) {
    if (object.stage()) {
        setUp();
        return;
    }
    // The listener lives on the object, so the object outlives it. Each call is a listener of
    // its own (its identity is its pending set-up): two set-ups on one object both run.
    auto pending = std::make_shared<std::function<void()>>(std::move(setUp));
    const ListenerKey key{pending.get(), {}};
    DisplayObject* target = &object;
    object.addEventListener(event_type::ADDED_TO_STAGE, EventListener(key, [target, key, pending](Event&) {
        target->removeEventListener(event_type::ADDED_TO_STAGE, key);
        (*pending)();
    }));
}

void broadcastEnterFrame(const std::function<void(const std::exception&)>& onError) {
    // Snapshot of live dispatchers: one that registers during the broadcast waits a frame. The
    // snapshot buffer and the event are reused, so a steady frame allocates nothing here.
    static auto& live = *new std::vector<std::shared_ptr<Object>>();  // never destroyed
    static auto& event = *new std::shared_ptr<Event>(Event::make(event_type::ENTER_FRAME));
    live.clear();
    for (auto& e : enterFrameRegistry()) {
        // A dispatcher that registered in its constructor was not shared yet: take its weak
        // reference now (one that died has left the registry in its destructor).
        if (e.weak.expired()) e.weak = e.raw->weak_from_this();
        if (auto p = e.weak.lock()) live.push_back(std::move(p));
    }
    std::vector<std::shared_ptr<Object>> snapshot;
    snapshot.swap(live);
    std::exception_ptr firstError;
    for (const auto& obj : snapshot) {
        auto* d = static_cast<EventDispatcher*>(obj.get());
        if (!d->hasEventListener(event_type::ENTER_FRAME)) continue;
        // A listener that kept the event object gets its own; others share the reused one.
        if (event.use_count() > 1) event = Event::make(event_type::ENTER_FRAME);
        try {
            d->dispatchToSelf(event);
        } catch (const std::exception& e) {
            if (onError) onError(e);
            else if (!firstError) firstError = std::current_exception();
        }
    }
    snapshot.clear();
    if (live.capacity() < snapshot.capacity()) live.swap(snapshot);
    if (firstError) std::rethrow_exception(firstError);
}

size_t enterFrameListenerCount() {
    size_t n = 0;
    for (const auto& e : enterFrameRegistry())
        if (!e.weak.expired()) ++n;
    return n;
}

}  // namespace platform
