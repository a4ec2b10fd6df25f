// Event dispatch: phases on the display list, stopping, listener order and identity, changes to
// the listener list during a dispatch, dead owners, connections that remove their listener, the
// set-up on the stage, the "enterFrame" broadcast and the stage events of added and removed
// subtrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/runtime.h"

namespace platform {
namespace {

// An object whose member functions are listeners.
class Handler : public Object {
public:
    // The log is not owned; each test's log outlives its handlers.
    explicit Handler(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void on(Event& e) { log_->push_back(name_ + ":" + e.type()); }
    void other(Event& e) { log_->push_back(name_ + " other:" + e.type()); }
    // This listener takes a MouseEvent, so it is called only for events of that class (see
    // HandlerOfASubclassOnlyReceivesThatClass).
    void onMouse(MouseEvent& e) { log_->push_back(name_ + " mouse:" + e.type()); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

class EventsTest : public ::testing::Test {
protected:
    // Builds the tree stage > a > b > c, so an event sent from c passes through stage, a and b.
    void SetUp() override {
        stage = Runtime::current().stage();
        stage->setName("stage");
        a->setName("a");
        b->setName("b");
        c->setName("c");
        stage->addChild(a);
        a->addChild(b);
        b->addChild(c);
    }
    // The runtime's stage is taken down while the listeners' fixture is still alive.
    void TearDown() override { Runtime::reset(); }

    // A listener that writes "<tag>" to the log; its identity is the tag.
    EventListener note(const std::string& tag) {
        // The id comes from tagId, so two listeners built from the same tag are equal. A fresh
        // note("x") can therefore remove or match an earlier one.
        return EventListener::lambda(this, [this, tag](Event&) { log.push_back(tag); }, tagId(tag));
    }
    // A listener that writes "<current target>/<phase>".
    EventListener where(unsigned id) {
        // Ids from 1000 up keep these apart from note's ids, which start at 100.
        return EventListener::lambda(this, [this](Event& e) {
            auto* d = dynamic_cast<DisplayObject*>(e.currentTarget());
            // The phase is logged as a number: 1 for capture, 2 at the target, 3 for bubbling, as
            // the expected logs show.
            log.push_back((d ? d->name() : std::string("?")) + "/" + std::to_string(static_cast<int>(e.eventPhase())));
        }, 1000 + id);
    }
    // A new tag gets the next id from 100 up; a tag seen before gets its old id back, found by a
    // linear search.
    unsigned tagId(const std::string& tag) {
        for (unsigned i = 0; i < tags.size(); ++i)
            if (tags[i] == tag) return 100 + i;
        tags.push_back(tag);
        return static_cast<unsigned>(100 + tags.size() - 1);
    }

    std::vector<std::string> log;
    std::vector<std::string> tags;
    std::shared_ptr<Stage> stage;
    // Made with the fixture for each test; SetUp hangs them under the stage.
    std::shared_ptr<Sprite> a = DisplayObject::make<Sprite>();
    std::shared_ptr<Sprite> b = DisplayObject::make<Sprite>();
    std::shared_ptr<Sprite> c = DisplayObject::make<Sprite>();
};

using Log = std::vector<std::string>;

TEST_F(EventsTest, CaptureTargetAndBubblePhasesRunInOrder) {
    unsigned id = 0;
    // Each dispatcher gets a capture listener and a bubbling listener, each with its own id.
    for (EventDispatcher* d : {static_cast<EventDispatcher*>(stage.get()), static_cast<EventDispatcher*>(a.get()),
                               static_cast<EventDispatcher*>(b.get()), static_cast<EventDispatcher*>(c.get())}) {
        d->addEventListener("ping", where(id++), true);
        d->addEventListener("ping", where(id++), false);
    }
    auto e = Event::make("ping", true);
    c->dispatchEvent(e);
    // The target's capture listener does not run; the target runs its own at phase 2.
    EXPECT_EQ(log, (Log{"stage/1", "a/1", "b/1", "c/2", "b/3", "a/3", "stage/3"}));
    // After the dispatch the target stays set, while currentTarget and the phase are cleared.
    EXPECT_EQ(e->target(), c.get());
    EXPECT_EQ(e->currentTarget(), nullptr);
    EXPECT_EQ(e->eventPhase(), EventPhase::None);

    log.clear();
    c->dispatchEvent(Event::make("ping", false));
    EXPECT_EQ(log, (Log{"stage/1", "a/1", "b/1", "c/2"})) << "no bubbling for an event that does not bubble";
}

TEST_F(EventsTest, PropagationPathIsFixedWhenDispatchStarts) {
    // A capture listener that takes the target out of the tree does not change who hears it.
    a->addEventListener("ping", EventListener::lambda(this, [this](Event&) {
        log.push_back("a capture");
        b->removeChild(c.get());
    }), true);
    c->addEventListener("ping", note("c"));
    b->addEventListener("ping", note("b"));
    stage->addEventListener("ping", note("stage"));
    c->dispatchEvent(Event::make("ping", true));
    // c and b still hear the event at the target and while bubbling, because the path was fixed
    // before any listener ran.
    EXPECT_EQ(log, (Log{"a capture", "c", "b", "stage"}));
    EXPECT_EQ(c->parent(), nullptr);
}

TEST_F(EventsTest, StoppingPropagation) {
    struct Case {
        const char* what;
        EventDispatcher* stopper;
        bool capture;
        bool immediate;
        Log expected;
    };
    // Each node has two listeners in its phase, and the first one stops the event when its node
    // and phase match the stopper. stopPropagation lets the rest of the current node run but
    // reaches no later node; the immediate form also skips the node's next listener. In every case
    // the event is stopped before a's bubbling listeners.
    const Case cases[] = {
        {"stop in capture at a: a's other listener still runs", a.get(), true, false, {"a1", "a2"}},
        {"immediate stop in capture at a", a.get(), true, true, {"a1"}},
        {"stop at target", c.get(), false, false, {"a1", "a2", "c1", "c2"}},
        {"immediate stop at target", c.get(), false, true, {"a1", "a2", "c1"}},
        {"stop while bubbling at b", b.get(), false, false, {"a1", "a2", "c1", "c2", "b1", "b2"}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        // The runtime is reset for each case, so a is put back on a fresh stage; b and c stay
        // under a.
        Runtime::reset();
        stage = Runtime::current().stage();
        stage->addChild(a);
        log.clear();
        auto listen = [&](EventDispatcher* d, const std::string& name, bool capture) {
            // The owner d together with ids 1 and 2 form the keys that the cleanup below removes.
            d->addEventListener("ping", EventListener::lambda(d, [this, &cs, d, name, capture](Event& e) {
                log.push_back(name + "1");
                if (d == cs.stopper && capture == cs.capture) {
                    if (cs.immediate) e.stopImmediatePropagation();
                    else e.stopPropagation();
                }
            }, 1), capture);
            d->addEventListener("ping", EventListener::lambda(d, [this, name](Event&) { log.push_back(name + "2"); }, 2),
                                capture);
        };
        listen(a.get(), "a", true);
        listen(c.get(), "c", false);
        listen(b.get(), "b", false);
        // Registered on a in the bubbling phase, with the same ids as a's capture listeners;
        // another phase makes another registration.
        listen(a.get(), "a-bubble", false);
        c->dispatchEvent(Event::make("ping", true));
        EXPECT_EQ(log, cs.expected);
        // Removes both ids in both phases from every node, so no listener leaks into the next
        // case.
        for (auto* d : {static_cast<EventDispatcher*>(a.get()), static_cast<EventDispatcher*>(b.get()),
                        static_cast<EventDispatcher*>(c.get())}) {
            d->removeEventListener("ping", ListenerKey{d, {1}}, true);
            d->removeEventListener("ping", ListenerKey{d, {2}}, true);
            d->removeEventListener("ping", ListenerKey{d, {1}}, false);
            d->removeEventListener("ping", ListenerKey{d, {2}}, false);
        }
        ASSERT_FALSE(a->hasEventListener("ping"));
    }
}

TEST_F(EventsTest, ListenersRunByPriorityThenRegistrationAndRegisterOnce) {
    c->addEventListener("ping", note("p0-first"));
    // Higher priority runs first, then order of registration: p5 and p5-second come before the
    // priority-0 listeners, and p-1 runs last.
    c->addEventListener("ping", note("p5"), false, 5);
    c->addEventListener("ping", note("p0-second"));
    c->addEventListener("ping", note("p-1"), false, -1);
    c->addEventListener("ping", note("p5-second"), false, 5);
    // The same listener again, even with another priority, is not added a second time.
    c->addEventListener("ping", note("p0-first"), false, 10);
    c->addEventListener("ping", note("p0-first"));
    // Five distinct tags give five registrations. The repeats were ignored, and p0-first kept
    // priority 0, as the order below shows.
    EXPECT_EQ(c->listenerCount("ping"), 5u);
    c->dispatchEvent(Event::make("ping"));
    EXPECT_EQ(log, (Log{"p5", "p5-second", "p0-first", "p0-second", "p-1"}));

    // The capture phase is a separate registration.
    b->addEventListener("ping", note("b"), true);
    b->addEventListener("ping", note("b"), false);
    // The same key in both phases counts twice.
    EXPECT_EQ(b->listenerCount("ping"), 2u);
}

TEST_F(EventsTest, ListenerListChangesDuringATurn) {
    // first removes second and adds third; second still runs in this turn, third does not.
    c->addEventListener("ping", EventListener::lambda(this, [this](Event&) {
        log.push_back("first");
        // Removal by a freshly built note("second") works because the key comes from the tag.
        c->removeEventListener("ping", note("second"));
        c->addEventListener("ping", note("third"));
    }, 99));
    c->addEventListener("ping", note("second"));
    c->dispatchEvent(Event::make("ping"));
    // The listener list of this turn was copied before first ran, so the removed second still runs
    // and the added third does not.
    EXPECT_EQ(log, (Log{"first", "second"}));

    log.clear();
    c->dispatchEvent(Event::make("ping"));
    // In the next dispatch second is gone and third runs.
    EXPECT_EQ(log, (Log{"first", "third"}));
}

TEST_F(EventsTest, ListenerAddedOnALaterNodeDuringDispatchRunsWhenThatNodeIsReached) {
    // The snapshot is taken when an object's turn starts, so a parent's listener added by the
    // target's listener runs in the bubbling phase of the same dispatch.
    c->addEventListener("ping", EventListener::lambda(this, [this](Event&) {
        log.push_back("c");
        // b's turn has not started when c's listener runs, so b's list, copied later, includes the
        // new listener.
        b->addEventListener("ping", note("b"));
    }));
    c->dispatchEvent(Event::make("ping", true));
    EXPECT_EQ(log, (Log{"c", "b"}));
}

TEST_F(EventsTest, MemberListenersHaveAnIdentity) {
    auto h = std::make_shared<Handler>(&log, "h");
    auto h2 = std::make_shared<Handler>(&log, "h2");
    c->addEventListener("ping", EventListener::method(h.get(), &Handler::on));
    // The same object and function give the same key, so this is not added; the count of 3 is h's
    // on, h's other and h2's on.
    c->addEventListener("ping", EventListener::method(h.get(), &Handler::on));  // same one again
    c->addEventListener("ping", EventListener::method(h.get(), &Handler::other));
    c->addEventListener("ping", EventListener::method(h2.get(), &Handler::on));
    EXPECT_EQ(c->listenerCount("ping"), 3u);

    // A listener built again from the same object and function removes the first one; one of
    // another object or function is a different listener.
    c->removeEventListener("ping", EventListener::method(h.get(), &Handler::on));
    EXPECT_EQ(c->listenerCount("ping"), 2u);
    // The second removal finds nothing.
    c->removeEventListener("ping", EventListener::method(h.get(), &Handler::on));
    // Nothing is registered in the capture phase, so nothing changes.
    c->removeEventListener("ping", EventListener::method(h.get(), &Handler::on), true);
    EXPECT_EQ(c->listenerCount("ping"), 2u);
    c->dispatchEvent(Event::make("ping"));
    EXPECT_EQ(log, (Log{"h other:ping", "h2:ping"}));
}

TEST_F(EventsTest, HandlerOfASubclassOnlyReceivesThatClass) {
    auto h = std::make_shared<Handler>(&log, "h");
    // The listener is registered with a member function that takes a MouseEvent.
    c->addEventListener("ping", EventListener::method(h.get(), &Handler::onMouse));
    c->dispatchEvent(Event::make("ping"));
    // A plain Event is not a MouseEvent, so the listener is skipped rather than called.
    EXPECT_TRUE(log.empty());
    c->dispatchEvent(std::make_shared<MouseEvent>("ping", false, 1, 2));
    EXPECT_EQ(log, (Log{"h mouse:ping"}));
}

TEST_F(EventsTest, ListenerOfADeadOwnerIsSkipped) {
    auto h = std::make_shared<Handler>(&log, "h");
    // A method listener does not keep h alive, so h.reset() below destroys the handler.
    c->addEventListener("ping", EventListener::method(h.get(), &Handler::on));
    c->addEventListener("enterFrame", EventListener::method(h.get(), &Handler::on));
    h.reset();
    c->dispatchEvent(Event::make("ping"));
    // The broadcast also reaches c's enterFrame listener, and skips it because its owner is dead.
    broadcastEnterFrame();
    EXPECT_TRUE(log.empty());

    // A retaining listener keeps its owner alive.
    std::weak_ptr<Handler> weak;
    {
        auto kept = std::make_shared<Handler>(&log, "kept");
        weak = kept;
        // retaining holds kept, so the handler outlives this block.
        c->addEventListener("ping", EventListener::retaining(kept, &Handler::on));
    }
    ASSERT_FALSE(weak.expired());
    c->dispatchEvent(Event::make("ping"));
    EXPECT_EQ(log, (Log{"kept:ping"}));
    // Removing by a key rebuilt from the same object and function drops the last owner.
    c->removeEventListener("ping", EventListener::retaining(weak.lock(), &Handler::on));
    EXPECT_TRUE(weak.expired());
}

TEST_F(EventsTest, ListenerThatDestroysItsOwnerDuringDispatch) {
    // The owner is released by another listener of the same turn: its listener is skipped.
    auto h = std::make_shared<Handler>(&log, "h");
    // Captures h by reference and resets it. It is registered first, so it runs before h's own
    // listener in the same turn.
    c->addEventListener("ping", EventListener::lambda(this, [&](Event&) { h.reset(); }));
    c->addEventListener("ping", EventListener::method(h.get(), &Handler::on));
    c->dispatchEvent(Event::make("ping"));
    EXPECT_TRUE(log.empty());
}

TEST_F(EventsTest, DispatcherReleasedByItsOwnListenerSurvivesTheDispatch) {
    auto lone = DisplayObject::make<Sprite>();
    std::weak_ptr<Sprite> weak = lone;
    lone->addEventListener("ping", EventListener::lambda(this, [&](Event&) { lone.reset(); }));
    lone->addEventListener("ping", note("second"));
    // raw is needed because lone is null after the first listener runs. The object lives until the
    // dispatch ends, so "second" still runs, and it dies afterwards.
    auto* raw = lone.get();
    raw->dispatchEvent(Event::make("ping"));
    EXPECT_EQ(log, (Log{"second"}));
    EXPECT_TRUE(weak.expired());
}

TEST_F(EventsTest, MethodListenerNeedsAnOwnedObject) {
    // Without a shared_ptr the object's death could not be seen: refused at once.
    Handler onStack(&log, "stack");
    // An object on the stack has no shared_ptr whose death could be watched, so method throws
    // logic_error when the listener is built.
    EXPECT_THROW(EventListener::method(&onStack, &Handler::on), std::logic_error);
    MovieClip unowned;
    // A MovieClip made outside make<> cannot hand out a connection either.
    EXPECT_THROW((void)unowned.connect("ping", note("x")), std::logic_error);
}

// ---------------------------------------------------------------------------------------------
// Connections: registrations that remove themselves

TEST_F(EventsTest, ConnectionRemovesItsListenerWhenItGoes) {
    struct Case {
        const char* what;
        // Does something to the handle of listener "l" on the dispatcher; may release either.
        std::function<void(std::optional<Connection>& handle, std::shared_ptr<Sprite>& dispatcher, Connection& kept)> act;
        bool hears;  // whether "l" still runs afterwards (when the dispatcher lives)
    };
    // Each case acts on the handle of listener "l". Then, if the dispatcher is still alive, it is
    // pinged and checked for "l".
    const Case cases[] = {
        {"kept", [](auto&, auto&, auto&) {}, true},
        {"destroyed", [](auto& h, auto&, auto&) { h.reset(); }, false},
        {"reset", [](auto& h, auto&, auto&) { h->reset(); }, false},
        {"reset twice, then destroyed", [](auto& h, auto&, auto&) { h->reset(); h->reset(); h.reset(); }, false},
        {"moved into a handle that goes",
         [](auto& h, auto&, auto&) {
             // The registration moves out of *h into moved, which goes at the end of this lambda
             // and removes it.
             Connection moved(std::move(*h));
             EXPECT_FALSE(h->connected());
             EXPECT_TRUE(moved.connected());
         }, false},
        {"moved into a handle that stays, the moved-from one destroyed",
         [](auto& h, auto&, auto& kept) {
             // kept lives until the end of the loop iteration, after the dispatch, so "l" is still
             // heard.
             kept = std::move(*h);
             h.reset();
         }, true},
        {"assigned another registration",
         [this](auto& h, auto& d, auto&) { *h = d->connect("ping", note("other")); }, false},
        {"the dispatcher goes first, then the handle",
         [](auto& h, auto& d, auto&) {
             // The dispatcher dies first. The handle then reports disconnected, and destroying it
             // afterwards must not touch the dead dispatcher.
             d.reset();
             EXPECT_FALSE(h->connected());
             h.reset();
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        auto dispatcher = DisplayObject::make<Sprite>();
        std::weak_ptr<Sprite> weak = dispatcher;
        // Declared for the whole iteration so that a case can move the registration into it.
        Connection kept;
        // Held in an optional so that a case can destroy the handle with reset().
        std::optional<Connection> handle = dispatcher->connect("ping", note("l"));
        ASSERT_TRUE(handle->connected());
        c.act(handle, dispatcher, kept);
        // When a case has freed the dispatcher there is nothing to ping, and "l" must have been
        // heard 0 times.
        if (auto d = weak.lock()) {
            d->dispatchEvent(Event::make("ping"));
            // note("l").key() rebuilds the same key, so this asks whether the registration of "l"
            // is still there.
            EXPECT_EQ(d->hasEventListener("ping", note("l").key()), c.hears);
        }
        EXPECT_EQ(std::count(log.begin(), log.end(), "l"), c.hears ? 1 : 0);
    }
}

TEST_F(EventsTest, ConnectionRemovedDuringATurnStillRunsInThatTurn) {
    // "first" resets the handle of "second", which still runs in this turn and not in the next.
    Connection second;
    // The lambda resets second through a reference.
    Connection first = c->connect("ping", EventListener::lambda(this, [&](Event&) {
        log.push_back("first");
        // The reset happens during the turn, after the turn's list already holds "second".
        second.reset();
    }, 99));
    second = c->connect("ping", note("second"));
    c->dispatchEvent(Event::make("ping"));
    EXPECT_EQ(log, (Log{"first", "second"}));
    log.clear();
    c->dispatchEvent(Event::make("ping"));
    EXPECT_EQ(log, (Log{"first"}));

    // A listener that resets its own handle runs to its end.
    Connection self;
    self = b->connect("ping", EventListener::lambda(this, [&](Event&) {
        // The listener removes itself while it runs. The rest of its body still runs, but the next
        // dispatch does not reach it.
        self.reset();
        log.push_back("after its own reset");
    }, 98));
    log.clear();
    b->dispatchEvent(Event::make("ping"));
    b->dispatchEvent(Event::make("ping"));
    // Two dispatches give only one line, so only the first reached the listener.
    EXPECT_EQ(log, (Log{"after its own reset"}));
}

TEST_F(EventsTest, AHandleRemovesOnlyItsOwnRegistration) {
    struct Case {
        const char* what;
        // Starts from `handle`, made by connect for listener "l" on the dispatcher; `other` is a
        // handle that lives as long as the dispatcher.
        std::function<void(Connection& handle, Sprite& d, Connection& other)> act;
        bool handleConnected;  // afterwards
        bool hears;            // whether "l" still runs afterwards
    };
    // A handle removes only the registration it made itself. A registration that another call
    // made, or one that replaced it, stays when the handle goes.
    const Case cases[] = {
        {"its registration removed, then made again by addEventListener; the handle reset",
         [this](auto& h, auto& d, auto&) {
             // Removing by key disconnects the handle. The registration that addEventListener
             // makes next belongs to no handle, so h.reset() leaves it.
             d.removeEventListener("ping", note("l"));
             d.addEventListener("ping", note("l"));
             EXPECT_FALSE(h.connected());
             h.reset();
         }, false, true},
        {"its registration removed, then made again by another handle; the first handle goes",
         [this](auto& h, auto& d, auto& other) {
             d.removeEventListener("ping", note("l"));
             other = d.connect("ping", note("l"));
             // Assigning an empty Connection drops h, which had already lost its registration, so
             // other's registration stays.
             h = Connection();
             EXPECT_TRUE(other.connected());
         }, false, true},
        {"a temporary handle taken on a registration that addEventListener made",
         [this](auto& h, auto& d, auto&) {
             h.reset();
             // addEventListener made the registration, so the temporary handle from the connect
             // below is destroyed at once without removing it.
             d.addEventListener("ping", note("l"));
             (void)d.connect("ping", note("l"));
         }, false, true},
        {"a second connect of the same listener: its handle is reset",
         [this](auto&, auto& d, auto&) {
             // A connect for a key h already holds gives a handle that reports connected.
             // Resetting it leaves h and the registration in place.
             Connection second = d.connect("ping", note("l"));
             EXPECT_TRUE(second.connected());
             second.reset();
         }, true, true},
        {"a second connect of the same listener: the first handle is reset",
         [this](auto& h, auto& d, auto&) {
             Connection second = d.connect("ping", note("l"));
             // Resetting the handle that made the registration removes it, and second then reports
             // disconnected.
             h.reset();
             EXPECT_FALSE(second.connected());
         }, false, false},
        {"the handle given its own registration again keeps it (a set-up that runs twice)",
         [this](auto& h, auto& d, auto&) { h = d.connect("ping", note("l"), false, 5); }, true, true},
        {"the same listener in the other phase is another registration: the first one goes",
         [this](auto& h, auto& d, auto&) {
             // A capture-phase connect makes a new registration. Assigning it to h drops the
             // bubbling one, so the default-phase check below is false while the capture one is
             // true.
             h = d.connect("ping", note("l"), true);
             EXPECT_TRUE(d.hasEventListener("ping", note("l").key(), true));
         }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        auto dispatcher = DisplayObject::make<Sprite>();
        Connection other;
        Connection handle = dispatcher->connect("ping", note("l"));
        c.act(handle, *dispatcher, other);
        EXPECT_EQ(handle.connected(), c.handleConnected);
        EXPECT_EQ(dispatcher->hasEventListener("ping", note("l").key()), c.hears);
        dispatcher->dispatchEvent(Event::make("ping"));
        EXPECT_EQ(std::count(log.begin(), log.end(), "l"), c.hears ? 1 : 0);
    }
}

TEST_F(EventsTest, AnEnterFrameHandleTakesItsDispatcherOffTheBroadcast) {
    // Compared with the count beforehand, whatever else is already on the broadcast.
    size_t before = enterFrameListenerCount();
    {
        // The connection puts a on the broadcast, and the end of the handle takes it off again.
        Connection tick = a->connect(event_type::ENTER_FRAME, note("tick"));
        EXPECT_EQ(enterFrameListenerCount(), before + 1);
    }
    EXPECT_EQ(enterFrameListenerCount(), before);
}

// Kept alive by its own listener only; holds the handles of other listeners.
struct HandleHolder : Object {
    // These handles are destroyed when the holder dies.
    std::vector<Connection> handles;
    void on(Event&) {}
};

TEST_F(EventsTest, RemovalThatReleasesAnObjectWhoseHandlesRemoveMoreListenersThere) {
    auto holder = std::make_shared<HandleHolder>();
    // The key is built from the same holder and function, so it can still remove the retaining
    // listener after the local pointer is gone.
    auto key = EventListener::retaining(holder, &HandleHolder::on).key();
    c->addEventListener("ping", EventListener::retaining(holder, &HandleHolder::on));
    holder->handles.push_back(c->connect("ping", note("one")));
    holder->handles.push_back(c->connect("pong", note("two")));
    std::weak_ptr<HandleHolder> weak = holder;
    // Now only the retaining listener holds the holder.
    holder.reset();
    c->removeEventListener("ping", key);  // releases the holder, whose handles remove the others
    EXPECT_TRUE(weak.expired());
    // With no type given, listenerCount counts every type. The "pong" listener must be gone too,
    // removed from inside the removal of "ping".
    EXPECT_EQ(c->listenerCount(), 0u);
}

TEST_F(EventsTest, SetUpOnTheStageRunsOnce) {
    // On the stage already: at once.
    whenOnStage(*c, [this] { log.push_back("c now"); });
    // c is on the stage, so the set-up runs at once and leaves no addedToStage listener behind.
    EXPECT_EQ(log, (Log{"c now"}));
    EXPECT_FALSE(c->hasEventListener(event_type::ADDED_TO_STAGE));

    // Off the stage: on its first arrival only; two set-ups on one object both run, in order.
    log.clear();
    auto off = DisplayObject::make<Sprite>();
    whenOnStage(*off, [this] { log.push_back("first set-up"); });
    whenOnStage(*off, [this] { log.push_back("second set-up"); });
    EXPECT_TRUE(log.empty());
    // c is on the stage, so this is off's first arrival and both set-ups run here, in the order
    // given. The later move to a is a second arrival and runs nothing.
    c->addChild(off);
    c->removeChild(off.get());
    a->addChild(off);
    EXPECT_EQ(log, (Log{"first set-up", "second set-up"}));
    // The listener that waited for the arrival is removed once it has run.
    EXPECT_FALSE(off->hasEventListener(event_type::ADDED_TO_STAGE));
}

TEST_F(EventsTest, EnterFrameIsBroadcastToEveryListenerOnTheListOrNot) {
    auto offList = DisplayObject::make<MovieClip>();
    offList->setName("off");
    // offList is on no display list, yet the broadcast reaches it.
    offList->addEventListener(event_type::ENTER_FRAME, where(1));
    c->addEventListener(event_type::ENTER_FRAME, where(2));
    // Ancestors' capture and bubble listeners do not hear a child's enterFrame.
    a->addEventListener(event_type::ENTER_FRAME, where(3), true);
    stage->addEventListener(event_type::ENTER_FRAME, where(4));
    broadcastEnterFrame();
    // Each dispatcher hears the event at phase 2 as its own target. a's capture listener is not
    // reached.
    EXPECT_EQ(log, (Log{"off/2", "c/2", "stage/2"}));

    log.clear();
    // Removing offList's only listener takes it off the broadcast.
    offList->removeEventListener(event_type::ENTER_FRAME, where(1));
    broadcastEnterFrame();
    EXPECT_EQ(log, (Log{"c/2", "stage/2"}));

    // A dispatcher that is gone no longer counts.
    size_t before = enterFrameListenerCount();
    auto temp = DisplayObject::make<MovieClip>();
    temp->addEventListener(event_type::ENTER_FRAME, where(5));
    EXPECT_EQ(enterFrameListenerCount(), before + 1);
    // Destroying the dispatcher takes it off the count without any removal call.
    temp.reset();
    EXPECT_EQ(enterFrameListenerCount(), before);
}

// Listens for "enterFrame" from its constructor, before anything holds it.
class SelfTicker : public MovieClip {
public:
    explicit SelfTicker(Log* log) {
        // Inside the constructor no shared_ptr holds this object yet; the broadcast must still
        // reach it once make<> has returned.
        addEventListener(event_type::ENTER_FRAME, EventListener::lambda(this, [log](Event&) { log->push_back("tick"); }));
    }
};

TEST_F(EventsTest, EnterFrameReachesADispatcherThatListenedFromItsConstructor) {
    auto ticker = DisplayObject::make<SelfTicker>(&log);
    broadcastEnterFrame();
    broadcastEnterFrame();
    EXPECT_EQ(log, (Log{"tick", "tick"}));
    // Once released, the ticker is off the broadcast, and the log stays at two ticks.
    ticker.reset();
    broadcastEnterFrame();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(EventsTest, EnterFrameListenerAddedDuringTheBroadcastWaitsAFrame) {
    auto late = DisplayObject::make<MovieClip>();
    c->addEventListener(event_type::ENTER_FRAME, EventListener::lambda(this, [&](Event&) {
        log.push_back("c");
        // late joins during a broadcast whose list is already fixed, so it first hears the next
        // frame.
        late->addEventListener(event_type::ENTER_FRAME, note("late"));
    }));
    broadcastEnterFrame();
    EXPECT_EQ(log, (Log{"c"}));
    log.clear();
    broadcastEnterFrame();
    EXPECT_EQ(log, (Log{"c", "late"}));
}

TEST_F(EventsTest, EnterFrameErrorDoesNotStopOtherListeners) {
    a->addEventListener(event_type::ENTER_FRAME, EventListener::lambda(this, [](Event&) {
        throw ScriptError("boom");
    }));
    c->addEventListener(event_type::ENTER_FRAME, note("c"));
    std::vector<std::string> errors;
    // The handler receives the error, and c's listener still runs.
    broadcastEnterFrame([&](const std::exception& e) { errors.push_back(e.what()); });
    EXPECT_EQ(errors, (Log{"boom"}));
    EXPECT_EQ(log, (Log{"c"}));

    // Without a handler the error comes out of the broadcast, after the others have run.
    log.clear();
    // Without a handler the error is rethrown at the end of the broadcast, after c has run.
    EXPECT_THROW(broadcastEnterFrame(), ScriptError);
    EXPECT_EQ(log, (Log{"c"}));
}

// ---------------------------------------------------------------------------------------------
// Stage events

class StageEventsTest : public EventsTest {
protected:
    // Records "<name> <event> stage=<0|1> parent=<0|1>" for the stage events of an object.
    void watch(const std::shared_ptr<DisplayObject>& o) {
        // Both event types use id 7 with the same owner; the different types keep them separate
        // registrations.
        for (const char* type : {event_type::ADDED_TO_STAGE, event_type::REMOVED_FROM_STAGE}) {
            DisplayObject* raw = o.get();
            o->addEventListener(type, EventListener::lambda(raw, [this, raw](Event& e) {
                // stage= and parent= record the state at the moment the listener runs, which is
                // what the tests check.
                log.push_back(raw->name() + " " + e.type() + " stage=" + (raw->stage() ? "1" : "0") +
                              " parent=" + (raw->parent() ? "1" : "0"));
            }, 7));
        }
    }
    std::shared_ptr<Sprite> named(const std::string& name) {
        auto s = DisplayObject::make<Sprite>();
        s->setName(name);
        return s;
    }
};

TEST_F(StageEventsTest, AddedToStageReachesTheSubtreeParentFirst) {
    auto p = named("p"), q = named("q"), r = named("r"), s = named("s");
    p->addChild(q);
    q->addChild(r);
    p->addChild(s);
    for (auto& o : {p, q, r, s}) watch(o);

    auto holder = named("holder");
    // holder is not on the stage, so adding to it sends nothing.
    holder->addChild(p);  // off the stage: nothing yet
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(r->stage(), nullptr);

    c->addChild(holder);
    // Parents come before their children, depth first (q's child r before q's sibling s). Each
    // object already has its stage and parent when it hears the event.
    EXPECT_EQ(log, (Log{"p addedToStage stage=1 parent=1", "q addedToStage stage=1 parent=1",
                        "r addedToStage stage=1 parent=1", "s addedToStage stage=1 parent=1"}));
    EXPECT_EQ(r->stage(), stage.get());
}

TEST_F(StageEventsTest, RemovedFromStageReachesTheSubtreeWhileStillAttached) {
    auto p = named("p"), q = named("q"), r = named("r");
    p->addChild(q);
    q->addChild(r);
    c->addChild(p);
    for (auto& o : {p, q, r}) watch(o);

    // Every object in the subtree hears the event while it is still attached and on the stage;
    // only then is p taken off.
    c->removeChild(p.get());
    EXPECT_EQ(log, (Log{"p removedFromStage stage=1 parent=1", "q removedFromStage stage=1 parent=1",
                        "r removedFromStage stage=1 parent=1"}));
    EXPECT_EQ(p->parent(), nullptr);
    EXPECT_EQ(p->stage(), nullptr);
    EXPECT_EQ(r->stage(), nullptr);
    EXPECT_EQ(r->parent(), q.get()) << "the subtree stays together";

    // Removing a clip that is not on the stage sends nothing.
    log.clear();
    // r is already off the stage, so removing it sends nothing.
    q->removeChild(r.get());
    EXPECT_TRUE(log.empty());
}

TEST_F(StageEventsTest, MovingBetweenParentsOnTheStage) {
    auto p = named("p");
    c->addChild(p);
    watch(p);
    // Moving p between two parents on the stage sends a removal and then an addition, even though
    // p never leaves the stage.
    a->addChild(p);
    EXPECT_EQ(log, (Log{"p removedFromStage stage=1 parent=1", "p addedToStage stage=1 parent=1"}));
    EXPECT_EQ(p->parent(), a.get());
    EXPECT_EQ(c->numChildren(), 0);
}

TEST_F(StageEventsTest, HandlerThatRemovesOtherChildrenDuringRemoval) {
    auto p = named("p"), q = named("q"), r = named("r"), s = named("s");
    for (auto& o : {q, r, s}) p->addChild(o);
    c->addChild(p);
    for (auto& o : {p, q, r, s}) watch(o);
    // q's handler empties its parent and drops the test's references to its siblings.
    q->addEventListener(event_type::REMOVED_FROM_STAGE, EventListener::lambda(this, [&](Event&) {
        while (p->numChildren() > 0) p->removeChildAt(0);
        // From here the test no longer holds r or s.
        r.reset();
        s.reset();
    }));

    // q's watch listener was registered before this handler, so q is logged before its handler
    // empties p. r and s are still logged once each, with stage=1.
    c->removeChild(p.get());
    // Each object hears the event once, while it is still on the stage.
    EXPECT_EQ(log, (Log{"p removedFromStage stage=1 parent=1", "q removedFromStage stage=1 parent=1",
                        "r removedFromStage stage=1 parent=1", "s removedFromStage stage=1 parent=1"}));
    // q's handler emptied p.
    EXPECT_EQ(p->numChildren(), 0);
    EXPECT_EQ(p->stage(), nullptr);
    EXPECT_EQ(q->stage(), nullptr);
}

TEST_F(StageEventsTest, HandlerThatRemovesAParentsSiblingDuringRemoval) {
    auto p = named("p"), q = named("q"), other = named("other");
    p->addChild(q);
    c->addChild(p);
    c->addChild(other);
    watch(other);
    // q's handler takes other, a sibling of q's parent p, off c and drops the test's reference to
    // it.
    q->addEventListener(event_type::REMOVED_FROM_STAGE, EventListener::lambda(this, [&](Event&) {
        c->removeChild(other.get());
        other.reset();
    }));
    c->removeChild(p.get());
    // other hears its removal once. p itself is not watched in this test.
    EXPECT_EQ(log, (Log{"other removedFromStage stage=1 parent=1"}));
    // Both p and other are off c.
    EXPECT_EQ(c->numChildren(), 0);
}

}  // namespace
}  // namespace platform
