// Users' code that calls back into the engine while the engine is in the middle of its own work:
// an onOverwrite, a callback of an immediate tween, a C++ target's property write, a splitter, a
// parameter record's read. Nothing may read a freed record, target or argument, no recursion may
// exhaust the stack, and later tweens run on.
#include <utility>

#include "tests/velmora/tween_fixture.h"

namespace velmora::transitions::testing {
namespace {

using ReentryTest = TweenTest;

TEST_F(ReentryTest, OnOverwriteThatRemovesItsOwnTween) {
    auto a = record({{"x", 0}, {"y", 0}, {"z", 0}});
    auto onOverwrite = std::make_shared<Probe>();
    onOverwrite->then = [&] { Tweens::removeTweens(a); };
    Tweens::addTween(a, record({{"x", 1}, {"y", 1}, {"z", 1}, {"time", 1}, {"onOverwrite", probe(onOverwrite)}}));
    Tweens::addTween(a, record({{"x", 2}, {"y", 2}, {"z", 2}, {"time", 1}}));
    EXPECT_EQ(onOverwrite->calls, 3);  // once per property taken, the first call having removed the tween
    for (int i = 0; i < 70; ++i) frame(16);
    EXPECT_EQ(a->get("x").toNumber(), 2);
    EXPECT_EQ(a->get("z").toNumber(), 2);
    EXPECT_FALSE(Tweens::engineExists());
}

// An immediate tween on two targets whose onComplete raises two frame events while no pass runs:
// the second finds the list empty and stops the engine, so the add has no list to append the
// second target's tween to and fails as an append to a missing list fails. The engine is sound
// afterwards.
TEST_F(ReentryTest, FrameEventsRaisedInsideAddTween) {
    auto t1 = record({{"x", 0}});
    auto t2 = record({{"x", 0}});
    auto other = record({{"x", 0}});
    auto onComplete = std::make_shared<Probe>();
    onComplete->then = [&] {
        if (onComplete->calls > 1) return;
        auto event = platform::Event::make(platform::event_type::ENTER_FRAME);
        Tweens::onEnterFrame(*event);
        Tweens::onEnterFrame(*event);
    };
    const Value both = platform::List::make({Value(t1), Value(t2)});
    EXPECT_THROW(Tweens::addTween(both, record({{"x", 5}, {"time", 0}, {"overwrite", false}, {"onComplete", probe(onComplete)}})),
                 platform::ScriptError);
    EXPECT_FALSE(Tweens::engineExists());
    EXPECT_EQ(t1->get("x").toNumber(), 5);
    EXPECT_EQ(t2->get("x").toNumber(), 0);  // never added

    Tweens::addTween(other, record({{"x", 1}, {"time", 1}}));
    Tweens::addTween(t2, record({{"x", 7}, {"time", 1}}));
    for (int i = 0; i < 70; ++i) frame(16);
    EXPECT_EQ(t2->get("x").toNumber(), 7);
    EXPECT_EQ(other->get("x").toNumber(), 1);
}

// A C++ target whose property write removes its own tween, in the update that runs no users'
// code (a running tween) and in the full one (the first and the last update). The tween and the
// target, which nothing else holds, live to the end of the pass: the update in progress finishes
// its writes, and a later tween in the list runs on.
TEST_F(ReentryTest, TargetWhosePropertyWriteRemovesItsTween) {
    struct Case {
        const char* what;
        std::vector<const char*> properties;
        int framesBefore;  // frames before the write that removes (each 100 ms)
        double expected;   // every property's value after it
    };
    const Case cases[] = {
        {"running tween", {"x", "y"}, 1, 20},
        {"running tween, three properties", {"x", "y", "z"}, 1, 20},
        {"first update", {"x", "y"}, 0, 10},
        {"last update", {"x", "y"}, 9, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tweens::resetForTests();
        std::weak_ptr<HookedTarget> weak;
        auto values = std::make_shared<std::vector<double>>();
        {
            auto target = HookedTarget::make();
            weak = target;
            auto params = record({{"time", 1}, {"transition", "linear"}});
            for (const char* name : c.properties) params->set(name, 100);
            Tweens::addTween(target, params);
        }
        auto later = record({{"x", 0}});
        Tweens::addTween(later, record({{"x", 100}, {"time", 2}, {"transition", "linear"}}));
        for (int i = 0; i < c.framesBefore; ++i) frame(100);
        weak.lock()->afterWrite = [values](HookedTarget& self) {
            if (values->empty()) Tweens::removeTweens(self.shared_from_this());
            values->push_back(self.getSlot(static_cast<int>(values->size())));
        };
        frame(100);
        EXPECT_EQ(*values, std::vector<double>(c.properties.size(), c.expected));
        EXPECT_TRUE(weak.expired());  // released once the pass is over
        EXPECT_DOUBLE_EQ(later->get("x").toNumber(), 5 * (c.framesBefore + 1));
        frame(100);
        EXPECT_EQ(Tweens::tweenListLength(), 1u);
        EXPECT_DOUBLE_EQ(later->get("x").toNumber(), 5 * (c.framesBefore + 2));
    }
}

// A C++ target whose write of x removes a property of its own tween (removeTweens with a name),
// in the update that runs no users' code (a running tween) and in the full one (the first and the
// last update). The update walks the tween's records as the map holds them when it reaches each:
// a property removed before the walk reaches it is not written; every other one is, the one being
// written included.
TEST_F(ReentryTest, TargetWhosePropertyWriteRemovesPropertiesOfItsTween) {
    struct Case {
        const char* what;
        std::vector<const char*> properties;
        const char* removed;
        int framesBefore;  // frames before the one that removes (each 100 ms)
        std::vector<bool> written;
    };
    const Case cases[] = {
        {"running tween, removes the next", {"x", "y"}, "y", 1, {true, false}},
        {"running tween, removes itself", {"x", "y"}, "x", 1, {true, true}},
        {"running tween of three, removes the next", {"x", "y", "z"}, "y", 1, {true, false, true}},
        {"running tween of three, removes itself", {"x", "y", "z"}, "x", 1, {true, true, true}},
        {"first update, removes the next", {"x", "y"}, "y", 0, {true, false}},
        {"first update, removes itself", {"x", "y"}, "x", 0, {true, true}},
        {"last update, removes the next", {"x", "y"}, "y", 9, {true, false}},
        {"last update, removes itself", {"x", "y"}, "x", 9, {true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tweens::resetForTests();
        auto target = HookedTarget::make();
        auto params = record({{"time", 1}, {"transition", "linear"}});
        for (const char* name : c.properties) params->set(name, 100);
        Tweens::addTween(target, params);
        for (int i = 0; i < c.framesBefore; ++i) frame(100);
        const std::vector<double> before(std::begin(target->fields), std::end(target->fields));
        bool removed = false;
        target->afterWrite = [&](HookedTarget& self) {
            if (!std::exchange(removed, true)) Tweens::removeTweens(self.shared_from_this(), c.removed);
        };
        frame(100);
        target->afterWrite = nullptr;
        ASSERT_TRUE(removed);
        for (size_t k = 0; k < c.properties.size(); ++k)
            EXPECT_EQ(target->fields[k] != before[k], c.written[k]) << c.properties[k];
    }
}

// A parameter record whose every read first runs users' code, once.
class RecordThatRunsCode : public Record {
public:
    mutable std::function<void()> onRead;
    Value get(std::string_view name) const override {
        if (auto run = std::exchange(onRead, nullptr)) run();
        return Record::get(name);
    }
};

// Users' code that frees the very argument an operation was given: it grows the caller's vector
// that holds the argument, whose storage then moves. The operation goes on with its own copy, and
// does what it would have done with it.
TEST_F(ReentryTest, ArgumentsThatUsersCodeFrees) {
    // The vectors hold exactly one value, so that growing them frees their storage.
    std::vector<Value> held;
    auto holdOnly = [&](Value v) {
        held.clear();
        held.shrink_to_fit();
        held.push_back(std::move(v));
    };
    std::function<void()> grow = [&] { held.push_back(Value("more")); };
    auto parts = [](std::initializer_list<const char*> names, const Value& value) {
        std::vector<Value> list;
        for (const char* name : names) list.push_back(Value(Record::make({{"name", name}, {"value", value}})));
        return Value(platform::List::make(std::move(list)));
    };
    // "xy" splits into x and y; it grows the vector while it runs.
    auto registerGrowingSplitter = [&] {
        Tweens::registerSpecialPropertySplitter("xy", platform::Function::make([&](const Value&, std::span<const Value> args) {
                                                    grow();
                                                    return parts({"x", "y"}, args[0]);
                                                }));
    };
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"addTween, its target's vector grown by a splitter",
         [&] {
             auto target = record({{"x", 0}, {"y", 0}});
             holdOnly(target);
             registerGrowingSplitter();
             EXPECT_TRUE(Tweens::addTween(held[0], record({{"xy", 5}, {"time", 1}})));
             frame(1000);
             EXPECT_EQ(target->get("x").toNumber(), 5);
             EXPECT_EQ(target->get("y").toNumber(), 5);
         }},
        {"removeTweens, its target's vector grown by a splitter",
         [&] {
             auto target = record({{"x", 0}});
             Tweens::addTween(target, record({{"x", 5}, {"time", 1}}));
             holdOnly(target);
             registerGrowingSplitter();
             EXPECT_TRUE(Tweens::removeTweens(held[0], "xy"));
             EXPECT_FALSE(Tweens::isTweening(target));
             frame(1000);
             EXPECT_EQ(target->get("x").toNumber(), 0);
         }},
        {"removeTweens, its names' vector grown by a splitter",
         [&] {
             auto target = record({{"x", 0}, {"z", 0}, {"w", 0}});
             Tweens::addTween(target, record({{"x", 5}, {"z", 5}, {"w", 5}, {"time", 1}}));
             held = {Value("xy"), Value("z")};
             held.shrink_to_fit();
             registerGrowingSplitter();
             EXPECT_TRUE(Tweens::removeTweensIn(target, held));
             EXPECT_EQ(Tweens::getTweens(target), std::vector<std::string>{"w"});
         }},
        {"addTween, its parameters' vector grown by their read",
         [&] {
             auto target = record({{"x", 0}});
             auto params = std::make_shared<RecordThatRunsCode>();
             params->set("x", 5);
             params->set("time", 1);
             params->onRead = grow;
             holdOnly(params);
             EXPECT_TRUE(Tweens::addTween(target, held[0]));
             frame(1000);
             EXPECT_EQ(target->get("x").toNumber(), 5);
         }},
        {"addCaller, its target's vector grown by the parameters' read",
         [&] {
             auto target = record();
             auto onUpdate = std::make_shared<Probe>();
             auto params = std::make_shared<RecordThatRunsCode>();
             params->set("count", 1);
             params->set("time", 1);
             params->set("onUpdate", probe(onUpdate));
             params->onRead = grow;
             holdOnly(target);
             EXPECT_TRUE(Tweens::addCaller(held[0], params));
             frame(1000);
             ASSERT_EQ(onUpdate->calls, 1);
             EXPECT_EQ(onUpdate->receiver.asObject(), target);
         }},
        {"the overwrite step, its target's vector grown by onOverwrite",
         [&] {
             auto target = record({{"x", 0}});
             auto onOverwrite = std::make_shared<Probe>();
             onOverwrite->then = grow;
             Tweens::addTween(target, record({{"x", 5}, {"time", 1}, {"onOverwrite", probe(onOverwrite)}}));
             Tweens::addTween(target, record({{"x", 6}, {"time", 1}, {"overwrite", false}}));
             holdOnly(target);
             PropertyMap taking;
             taking.set("x", PropertyInfoObj(NAN, 7, 7, NAN, nullptr, false, nullptr, nullptr));
             EXPECT_TRUE(Tweens::removeTweensByTime(held[0], taking, Tweens::currentTime(), Tweens::currentTime() + 1000));
             EXPECT_EQ(onOverwrite->calls, 1);
             EXPECT_FALSE(Tweens::isTweening(target));  // both tweens lost x
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tweens::resetForTests();
        c.run();
        EXPECT_GT(held.size(), 1u);  // the users' code did grow the vector
    }
}

// Users' code that adds again from a callback of what it added, each entry without time or delay.
// A chain of 500 completes. One without an end fails where its calls into the engine nest too
// deep: the error reaches the onError of the entry whose callback made the call, or the trace,
// and the chain unwinds. The engine is sound afterwards, and the bound the same.
TEST_F(ReentryTest, ChainsOfImmediateAddsMadeFromTheirCallbacks) {
    struct Case {
        const char* what;
        bool callers;
        int length;  // 0: without an end
        bool withOnError;
    };
    const Case cases[] = {
        {"500 tweens", false, 500, true},
        {"500 callers", true, 500, true},
        {"tweens without an end, onError", false, 0, true},
        {"tweens without an end, trace", false, 0, false},
        {"callers without an end, onError", true, 0, true},
        {"callers without an end, trace", true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tweens::resetForTests();
        platform::Runtime::current().clearTrace();
        auto target = record({{"x", 0}});
        auto onError = std::make_shared<Probe>();
        int links = 0;
        std::shared_ptr<Record> params = record({{"time", 0}});
        if (c.callers)
            params->set("count", 1);
        else
            params->set("x", 1);
        params->set("onComplete", platform::Function::make([&](const Value&, std::span<const Value>) {
            ++links;
            if (c.length == 0 || links < c.length) c.callers ? Tweens::addCaller(target, params) : Tweens::addTween(target, params);
            return Value();
        }));
        if (c.withOnError) params->set("onError", probe(onError));
        auto chain = [&] {
            links = 0;
            c.callers ? Tweens::addCaller(target, params) : Tweens::addTween(target, params);
            return links;
        };

        const int made = chain();
        if (c.length > 0) {
            EXPECT_EQ(made, c.length);
            EXPECT_EQ(onError->calls, 0);
            EXPECT_TRUE(traceLines().empty());
        } else {
            EXPECT_GT(made, 500);
            if (c.withOnError) {
                ASSERT_EQ(onError->calls, 1);
                auto error = onError->args[1].as<CallbackError>();
                ASSERT_NE(error, nullptr);
                EXPECT_EQ(error->get("message").toString().rfind("StackOverflowError: ", 0), 0u) << error->get("message").toString();
                EXPECT_TRUE(traceLines().empty());
            } else {
                ASSERT_EQ(traceLines().size(), 1u);
                EXPECT_NE(traceLines()[0].find("'onComplete'handler. \nStackOverflowError: "), std::string::npos) << traceLines()[0];
            }
            EXPECT_EQ(chain(), made);  // the same bound again
        }
        auto later = record({{"x", 0}});
        Tweens::addTween(later, record({{"x", 1}, {"time", 1}}));
        frame(1000);
        EXPECT_EQ(later->get("x").toNumber(), 1);
        params->remove("onComplete");  // breaks the cycle params -> callback -> params
    }
}

}  // namespace
}  // namespace velmora::transitions::testing
