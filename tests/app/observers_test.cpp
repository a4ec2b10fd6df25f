/*
 * Tests utils::Observers, a hub keeping one list of records per notification name, where each
 * record pairs a receiver object with the name of its handler function. sendNotify walks the list
 * for a name and calls each receiver's handler, passing the notification name as the first
 * argument, as the logged "b:n" shows. Receiver lets a handler change the hub while it is being
 * called. This shows the walk goes by index over the live list: a removal moves the next record
 * into the freed slot, where it is skipped, and an appended record is still reached in the same
 * walk. The last two tests check getRandInt's range and spread, and SceneChangedEvent's flags,
 * clone and text.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/com/brunnik/utils/getRandInt.h"
#include "app/events/SceneChangedEvent.h"
#include "app/utils/Observers.h"
#include "platform/core/runtime.h"

namespace {

using platform::Function;
using platform::Record;
using platform::Value;
using utils::Observers;

// A receiver whose "tween_handler" logs its calls and can run an action during the call.
struct Receiver {
    std::shared_ptr<Record> obj = Record::make();
    std::vector<std::string> calls;
    std::function<void()> during;

    explicit Receiver(std::string id) {
        // The handler captures this, so a Receiver must stay where it was built while the hub can
        // still call it. The tests keep each one as a local. Each call is logged as "id:first
        // argument".
        obj->set("tween_handler", Function::make([this, id](const Value&, std::span<const Value> args) {
                     calls.push_back(id + ":" + args[0].toString());
                     if (during) during();
                     return Value();
                 }));
    }
    // Each call makes a new record from the same object and handler name. Records match by those
    // two values (see FindListenerComparesFuncAndReceiver), so a new record can remove one added
    // earlier.
    Observers::Record record() const { return Observers::makeRecord(obj, "tween_handler"); }
};

TEST(Observers, AddingTheSameRecordTwiceKeepsOne) {
    Observers hub;
    Receiver a("a");
    auto rec = a.record();
    hub.addListener("n", rec);
    hub.addListener("n", rec);
    // A new record is still a duplicate: the hub compares records by receiver and function, not by
    // identity.
    hub.addListener("n", a.record());  // a fresh record with the same two values
    ASSERT_NE(hub.listFor("n"), nullptr);
    EXPECT_EQ(hub.listFor("n")->size(), 1u);
}

TEST(Observers, NotifyingAnUnknownNameCallsNobodyAndMakesAnEmptyList) {
    Observers hub;
    EXPECT_EQ(hub.listFor("nobody"), nullptr);
    // Notifying a name nobody registered creates an empty list for it as a side effect.
    hub.sendNotify("nobody", Record::make());
    ASSERT_NE(hub.listFor("nobody"), nullptr);
    EXPECT_TRUE(hub.listFor("nobody")->empty());
}

TEST(Observers, RemovingOwnRecordDuringTheWalkSkipsTheOneThatMovesUp) {
    Observers hub;
    Receiver a("a"), b("b"), c("c");
    // a removes itself from inside its own handler call, in the middle of the walk.
    a.during = [&] { hub.removeListener("n", a.record()); };
    hub.addListener("n", a.record());
    hub.addListener("n", b.record());
    hub.addListener("n", c.record());
    hub.sendNotify("n", Value());
    // b moved into a's freed position and is not called in this walk; c is.
    EXPECT_EQ(a.calls.size(), 1u);
    // b moved into index 0 while the walk had already passed that index, so b is skipped in this
    // walk.
    EXPECT_TRUE(b.calls.empty());
    EXPECT_EQ(c.calls.size(), 1u);
    // A second walk no longer holds a, and it reaches b.
    hub.sendNotify("n", Value());
    EXPECT_EQ(a.calls.size(), 1u);
    EXPECT_EQ(b.calls.size(), 1u);
}

TEST(Observers, RecordAppendedDuringTheWalkIsCalledInTheSameWalk) {
    Observers hub;
    Receiver a("a"), b("b");
    // b is appended while a's call is running. The walk reads the list's length as it goes and
    // reaches b in the same walk.
    a.during = [&] { hub.addListener("n", b.record()); };
    hub.addListener("n", a.record());
    hub.sendNotify("n", Value());
    EXPECT_EQ(b.calls, std::vector<std::string>{"b:n"});
}

TEST(Observers, RecordsWithoutReceiverStayAndAreSkipped) {
    Observers hub;
    Receiver a("a");
    // A record with a null receiver is kept in the list, and the walk passes over it without
    // calling anything.
    hub.addListener("n", Observers::makeRecord(Value(nullptr), "tween_handler"));
    hub.addListener("n", a.record());
    hub.sendNotify("n", Value());
    EXPECT_EQ(a.calls.size(), 1u);
    EXPECT_EQ(hub.listFor("n")->size(), 2u);
}

TEST(Observers, OneShotRegistrationIsCalledExactlyOnce) {
    Observers hub;
    Receiver a("a");
    // This is the one-shot pattern: the handler removes its own record, so a second notification
    // finds nothing to call.
    a.during = [&] { hub.removeListener("tween_complete", a.record()); };
    hub.addListener("tween_complete", a.record());
    // A notification under a different name does not reach records listed under tween_complete.
    hub.sendNotify("tween_middle", Value());
    hub.sendNotify("tween_complete", Value());
    hub.sendNotify("tween_complete", Value());
    EXPECT_EQ(a.calls, std::vector<std::string>{"a:tween_complete"});
}

TEST(Observers, FindListenerComparesFuncAndReceiver) {
    Receiver a("a"), b("b");
    std::vector<Observers::Record> list{a.record(), b.record()};
    // find_listener returns the record's index, or -1 when there is no match.
    EXPECT_EQ(Observers::find_listener(list, b.record()), 1);
    // The same receiver with another function name does not match.
    EXPECT_EQ(Observers::find_listener(list, Observers::makeRecord(a.obj, "other")), -1);
    EXPECT_EQ(Observers::find_listener({}, a.record()), -1);
}

TEST(GetRandInt, CoversTheWholeRangeUniformly) {
    // A fixed seed makes the 200000 draws repeat from run to run.
    platform::Runtime::current().seed(42);
    std::map<int, int> seen;
    const int draws = 200000;
    for (int i = 0; i < draws; ++i) {
        int v = com::brunnik::utils::getRandInt(8000, 10000);
        ASSERT_GE(v, 8000);
        ASSERT_LE(v, 10000);
        ++seen[v];
    }
    // The range 8000 to 10000 includes both ends, which gives 2001 distinct values.
    EXPECT_EQ(seen.size(), 2001u);
    // Each value is expected about 200000 / 2001 ≈ 99.95 times, within 60 either way.
    for (auto [v, n] : seen) EXPECT_NEAR(n, draws / 2001.0, 60) << v;
    // When the two bounds are equal, the single value in range is returned.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(com::brunnik::utils::getRandInt(5, 5), 5);
}

TEST(SceneChangedEvent, BubblesAndClonesItsLabel) {
    events::SceneChangedEvent e(events::SceneChangedEvent::SCENE_CHANGED, "win");
    EXPECT_EQ(e.type(), "scene changed");
    EXPECT_TRUE(e.bubbles());
    EXPECT_FALSE(e.cancelable());
    auto copy = std::dynamic_pointer_cast<events::SceneChangedEvent>(e.clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->label, "win");
    // The event's text lists its type, its flags and eventPhase 0, since the event was never
    // dispatched.
    EXPECT_EQ(e.toString(), "[SceneChangedEvent type=\"scene changed\" bubbles=true cancelable=false eventPhase=0]");
}

}  // namespace
