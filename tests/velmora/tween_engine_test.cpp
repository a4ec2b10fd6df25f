#include <cmath>
#include <string>
#include <tuple>

#include "tests/velmora/tween_fixture.h"
#include "velmora/transitions/Equations.h"

namespace velmora::transitions::testing {
namespace {

using EngineTest = TweenTest;

TEST_F(EngineTest, ButtonBounceRunsToItsEndAndTheEngineStopsAFrameLater) {
    clock->set(10000);
    auto button = platform::DisplayObject::make<platform::Sprite>();
    ASSERT_TRUE(Tweens::addTween(button, record({{"time", 0.5}, {"scaleX", 1.1}, {"scaleY", 1.1}, {"transition", "easeOutElastic"}})));
    ASSERT_EQ(Tweens::tweenListLength(), 1u);
    auto tween = Tweens::tweenAt(0);
    EXPECT_EQ(tween->timeStart, 10000);
    EXPECT_EQ(tween->timeComplete, 10500);
    EXPECT_EQ(tween->transition(), Tweens::transitionFor("easeoutelastic"));
    ASSERT_EQ(tween->properties.size(), 2u);
    EXPECT_TRUE(std::isnan(tween->properties.find("scaleX")->valueStart));
    EXPECT_EQ(tween->properties.find("scaleY")->valueComplete, 1.1);

    frame(50);
    EXPECT_NEAR(button->scaleX(), 1.125, 1e-12);
    EXPECT_NEAR(button->scaleY(), 1.125, 1e-12);
    frame(50);
    EXPECT_NEAR(button->scaleX(), 1.1125, 1e-12);
    frame(420);  // past the end: the exact end value
    EXPECT_EQ(button->scaleX(), 1.1);
    EXPECT_EQ(button->scaleY(), 1.1);
    EXPECT_EQ(Tweens::tweenListLength(), 0u);
    EXPECT_TRUE(Tweens::engineExists());  // the pass that emptied the list still returns true
    frame(16);
    EXPECT_FALSE(Tweens::engineExists());
    EXPECT_FALSE(Tweens::hasTweenList());
    EXPECT_EQ(Tweens::controller(), nullptr);
    EXPECT_EQ(Tweens::currentTime(), 0);
    EXPECT_EQ(Tweens::currentTimeFrame(), 0);
    EXPECT_EQ(platform::enterFrameListenerCount(), 0u);
}

// Out-expo, the default easing, is inlined in the frame pass: a running tween still gets the
// equation's values, rounded or not, on a display object's fields and on a plain record's.
TEST_F(EngineTest, RunningOutExpoTweenWritesTheEquationsValues) {
    struct Case {
        bool sprite, rounded;
    };
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(std::string(c.sprite ? "sprite" : "record") + (c.rounded ? ", rounded" : ""));
        Tweens::resetForTests();
        clock->set(10000);
        platform::ObjectPtr target = c.sprite ? platform::ObjectPtr(platform::DisplayObject::make<platform::Sprite>())
                                              : platform::ObjectPtr(record({{"x", 0}, {"y", 0}}));
        target->set("x", 3);
        target->set("y", -40);
        Tweens::addTween(target, record({{"x", 250}, {"y", 10}, {"time", 1}, {"rounded", c.rounded}}));
        int elapsed = 0;  // the first frame reads the start values, the later ones take the lean update
        for (int t : {100, 250, 700, 990}) {
            frame(t - elapsed);
            elapsed = t;
            for (auto [name, b, end] : {std::tuple{"x", 3.0, 250.0}, std::tuple{"y", -40.0, 10.0}}) {
                double expected = Equations::easeOutExpo(t, b, end - b, 1000);
                if (c.rounded) expected = std::floor(expected + 0.5);
                EXPECT_EQ(target->get(name).toNumber(), expected) << name << " at " << t << " ms";
            }
        }
    }
}

TEST_F(EngineTest, StartValuesAreReadAfterTheDelayAndAfterOnStart) {
    auto target = record({{"x", 0}});
    auto onStart = std::make_shared<Probe>();
    onStart->then = [&] { target->set("x", 60); };
    Tweens::addTween(target, record({{"x", 100}, {"time", 1}, {"delay", 0.5}, {"transition", "linear"}, {"onStart", probe(onStart)}}));
    target->set("x", 50);
    frame(250);
    EXPECT_EQ(onStart->calls, 0);
    EXPECT_EQ(target->get("x").toNumber(), 50);
    EXPECT_FALSE(Tweens::tweenAt(0)->hasStarted);
    frame(250);  // the delay is over: onStart, then the start value 60
    EXPECT_EQ(onStart->calls, 1);
    EXPECT_EQ(onStart->receiver.asObject(), target);
    EXPECT_EQ(Tweens::tweenAt(0)->properties.find("x")->valueStart, 60);
    frame(500);
    EXPECT_DOUBLE_EQ(target->get("x").toNumber(), 80);
    frame(500);
    EXPECT_EQ(target->get("x").toNumber(), 100);
}

TEST_F(EngineTest, FrameTimedTweenUpdatesTenTimes) {
    auto target = record({{"x", 0}});
    auto onUpdate = std::make_shared<Probe>();
    Tweens::addTween(target, record({{"x", 10}, {"time", 10}, {"useFrames", 1}, {"transition", "linear"}, {"onUpdate", probe(onUpdate)}}));
    auto tween = Tweens::tweenAt(0);
    EXPECT_EQ(tween->timeStart, 0);
    EXPECT_EQ(tween->timeComplete, 10);
    frame();
    EXPECT_EQ(target->get("x").toNumber(), 1);
    for (int i = 0; i < 9; ++i) frame(1000);
    EXPECT_EQ(onUpdate->calls, 10);
    EXPECT_EQ(target->get("x").toNumber(), 10);
    EXPECT_EQ(Tweens::tweenListLength(), 0u);
}

TEST_F(EngineTest, PropertyTheTargetLacksIsReportedAndStartsAtItsEnd) {
    auto target = record();
    Tweens::addTween(target, record({{"y", 5}, {"time", 1}}));
    ASSERT_EQ(traceLines().size(), 1u);
    EXPECT_EQ(traceLines()[0],
              "## [Tweens] Error: The property 'y' doesn't seem to be a normal object property of [object Object] or a "
              "registered special property.");
    frame(100);
    EXPECT_EQ(target->get("y").toNumber(), 5);
}

TEST_F(EngineTest, RoundedValuesGoHalfUp) {
    auto target = record({{"a", 0}, {"b", 0}, {"c", 0}});
    Tweens::addTween(target, record({{"a", 25}, {"b", -25}, {"time", 1}, {"transition", "linear"}, {"rounded", true}}));
    Tweens::addTween(target, record({{"c", 7.6}, {"time", 0.2}, {"rounded", true}}));
    frame(500);
    EXPECT_EQ(target->get("a").toNumber(), 13);
    EXPECT_EQ(target->get("b").toNumber(), -12);
    EXPECT_EQ(target->get("c").toNumber(), 8);
}

TEST_F(EngineTest, SkipUpdatesWritesOnEveryThirdFrameAndAlwaysAtTheEnd) {
    auto target = record({{"x", 0}});
    auto onUpdate = std::make_shared<Probe>();
    Tweens::addTween(target, record({{"x", 100}, {"time", 1}, {"transition", "linear"}, {"skipUpdates", 2}, {"onUpdate", probe(onUpdate)}}));
    std::vector<int> calls;
    for (int i = 0; i < 6; ++i) {
        frame(100);
        calls.push_back(onUpdate->calls);
    }
    EXPECT_EQ(calls, (std::vector<int>{1, 1, 1, 2, 2, 2}));
    frame(500);  // the end frame writes whatever the count
    EXPECT_EQ(onUpdate->calls, 3);
    EXPECT_EQ(target->get("x").toNumber(), 100);
}

// A running tween takes a leaner update while nothing about it needs user code; a change made to
// it between frames (rounding, a callback, a script easing, an end value) counts from the next
// frame on. Three properties, one more than a tween keeps beside its fields, all arrive.
TEST_F(EngineTest, RunningTweenFollowsChangesMadeBetweenFrames) {
    auto target = record({{"a", 0}, {"b", 0}, {"c", 0}});
    Tweens::addTween(target, record({{"a", 100}, {"b", 100}, {"c", 100}, {"time", 1}, {"transition", "linear"}}));
    auto tween = Tweens::tweenAt(0);
    auto values = [&] {
        return std::vector<double>{target->get("a").toNumber(), target->get("b").toNumber(), target->get("c").toNumber()};
    };
    frame(100);  // first update
    frame(100);
    EXPECT_EQ(values(), (std::vector<double>{20, 20, 20}));

    tween->rounded = true;
    tween->properties.find("a")->valueComplete = 101;
    frame(100);
    EXPECT_EQ(values(), (std::vector<double>{30, 30, 30}));  // a: 30.3

    auto onUpdate = std::make_shared<Probe>();
    tween->extrasForWrite().onUpdate = probe(onUpdate).as<platform::Function>();
    frame(100);
    EXPECT_EQ(onUpdate->calls, 1);
    EXPECT_EQ(values(), (std::vector<double>{40, 40, 40}));

    int easingCalls = 0;
    Value easingReceiver;
    tween->setTransition(platform::Function::make([&](const Value& self, std::span<const Value>) {
        ++easingCalls;
        easingReceiver = self;
        return Value(6.6);
    }));
    tween->extrasForWrite().onUpdate = nullptr;
    frame(100);
    EXPECT_EQ(easingCalls, 3);
    EXPECT_EQ(easingReceiver.asObject(), tween);
    EXPECT_EQ(values(), (std::vector<double>{7, 7, 7}));

    frame(500);
    EXPECT_EQ(values(), (std::vector<double>{101, 100, 100}));
    EXPECT_EQ(Tweens::tweenListLength(), 0u);
}

// A special property's preProcess that changes the property map of its own tween while the tween
// reads its start values: the results go to the records that are still there.
TEST_F(EngineTest, SpecialPropertyChangingItsTweenDuringTheFirstUpdate) {
    auto target = record({{"store", 0}, {"x", 0}, {"y", 0}, {"z", 0}});
    std::shared_ptr<TweenListObj> tween;
    auto getValue = platform::Function::make([](const Value&, std::span<const Value> args) { return args[0].asObject()->get("store"); });
    auto setValue = platform::Function::make([](const Value&, std::span<const Value> args) {
        args[0].asObject()->set("store", args[1]);
        return Value();
    });
    auto preProcess = platform::Function::make([&](const Value&, std::span<const Value> args) {
        tween->properties.remove("x");
        for (const char* name : {"y", "z"}) tween->properties.set(name, PropertyInfoObj(NAN, 8, 8, NAN, nullptr, false, nullptr, nullptr));
        return Value(args[2].toNumber() * 2);
    });
    Tweens::registerSpecialProperty("_level", getValue, setValue, nullptr, preProcess);
    Tweens::addTween(target, record({{"_level", 20}, {"x", 5}, {"time", 1}, {"transition", "linear"}}));
    tween = Tweens::tweenAt(0);
    frame(500);
    EXPECT_EQ(tween->properties.find("_level")->valueComplete, 40);
    EXPECT_EQ(tween->properties.find("_level")->valueStart, 0);
    EXPECT_DOUBLE_EQ(target->get("store").toNumber(), 20);
    EXPECT_DOUBLE_EQ(target->get("y").toNumber(), 4);
    EXPECT_DOUBLE_EQ(target->get("z").toNumber(), 4);
    frame(500);
    EXPECT_EQ(target->get("store").toNumber(), 40);
    EXPECT_EQ(target->get("x").toNumber(), 0);
    EXPECT_EQ(target->get("z").toNumber(), 8);
}

// A special property that has left the registry (a second init while its tween runs), or that was
// registered without a getValue or a setValue: the update fails where it reads the missing record
// or calls the missing function. The error leaves the frame, or the add for an entry without time
// or delay, and the rest of that frame's pass is not done; no ordinary property of that name is
// written instead. The entry stays, and the next frame meets it again.
TEST_F(EngineTest, SpecialPropertyMissingFromTheRegistryFailsTheUpdate) {
    auto getValue = platform::Function::make([](const Value&, std::span<const Value> args) { return args[0].asObject()->get("w"); });
    auto setValue = platform::Function::make([](const Value&, std::span<const Value> args) {
        args[0].asObject()->set("w", args[1]);
        return Value();
    });
    struct Case {
        const char* what;
        FunctionPtr getValue, setValue;
        double time;
        double wAfterFirstFrame;  // the value after a first frame, before a second init; NaN: no such frame
    };
    const Case cases[] = {
        {"left the registry", getValue, setValue, 1, 50},
        {"no getValue", nullptr, setValue, 1, NAN},
        {"no setValue", getValue, nullptr, 1, NAN},
        {"no setValue, without time", getValue, nullptr, 0, NAN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tweens::resetForTests();
        auto target = record({{"w", 0}});
        auto later = record({{"x", 0}});
        Tweens::registerSpecialProperty("_w", c.getValue, c.setValue);
        auto params = record({{"_w", 100}, {"time", c.time}, {"transition", "linear"}});
        if (c.time == 0) {
            EXPECT_THROW(Tweens::addTween(target, params), platform::ScriptError);
        } else {
            Tweens::addTween(target, params);
        }
        Tweens::addTween(later, record({{"x", 100}, {"time", 1}, {"transition", "linear"}}));
        if (!std::isnan(c.wAfterFirstFrame)) {
            frame(500);
            EXPECT_EQ(target->get("w").toNumber(), c.wAfterFirstFrame);
            Tweens::init();
        }
        const double laterBefore = later->get("x").toNumber();
        EXPECT_THROW(frame(100), platform::ScriptError);
        EXPECT_EQ(later->get("x").toNumber(), laterBefore);  // the pass stopped at the failure
        EXPECT_THROW(frame(100), platform::ScriptError);
        EXPECT_NE(Tweens::tweenAt(0), nullptr);
        EXPECT_FALSE(target->has("_w"));
    }
}

TEST_F(EngineTest, ImmediateTweenCompletesInsideAddTween) {
    auto target = record({{"x", 0}});
    auto onComplete = std::make_shared<Probe>();
    Tweens::addTween(target, record({{"x", 3}, {"time", "soon"}, {"onComplete", probe(onComplete)}}));
    EXPECT_EQ(target->get("x").toNumber(), 3);
    EXPECT_EQ(onComplete->calls, 1);
    EXPECT_EQ(Tweens::tweenListLength(), 1u);
    EXPECT_EQ(Tweens::tweenAt(0), nullptr);  // emptied, taken out by the next pass
    frame();
    EXPECT_EQ(Tweens::tweenListLength(), 0u);
}

TEST_F(EngineTest, TransitionNamesFallBackToEaseOutExpo) {
    auto target = record({{"x", 0}});
    auto custom = platform::Function::make([](const Value&, std::span<const Value>) { return Value(42); });
    struct Case {
        Value transition;
        std::shared_ptr<platform::Function> expected;
    };
    Tweens::addTween(target, record({{"x", 1}, {"time", 1}}));  // no "transition" at all
    EXPECT_EQ(Tweens::tweenAt(0)->transition(), Tweens::transitionFor("easeoutexpo"));
    const Case cases[] = {
        {"EASEOUTBOUNCE", Tweens::transitionFor("easeoutbounce")},
        {"noSuchEase", Tweens::transitionFor("easeoutexpo")},
        {"", Tweens::transitionFor("easeoutexpo")},
        {Value(nullptr), Tweens::transitionFor("easeoutexpo")},
        {Value(), Tweens::transitionFor("easeoutexpo")},
        {Value(custom), custom},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Tweens::addTween(target, record({{"x", 1}, {"time", 1}, {"transition", c.transition}, {"overwrite", false}})));
        EXPECT_EQ(Tweens::tweenAt(Tweens::tweenListLength() - 1)->transition(), c.expected) << c.transition.toString();
    }
    EXPECT_TRUE(traceLines().empty());
    frame(100);
    EXPECT_EQ(target->get("x").toNumber(), 42);  // the custom function ran last
}

// A "transition" that is neither a name nor a function fails with a type error, for a tween and a
// caller alike, before anything is added (the engine has started by then).
TEST_F(EngineTest, TransitionOfAnotherKindFails) {
    auto target = record({{"x", 0}});
    for (const Value& transition : {Value(0), Value(false), Value(5), Value(true), Value(record({{"name", "linear"}}))}) {
        SCOPED_TRACE(transition.toString());
        for (const bool caller : {false, true}) {
            Tweens::resetForTests();
            const auto params = record({{caller ? "count" : "x", 1}, {"time", 1}, {"transition", transition}});
            try {
                caller ? Tweens::addCaller(target, params) : Tweens::addTween(target, params);
                ADD_FAILURE() << "no error";
            } catch (const platform::ScriptError& error) {
                EXPECT_EQ(error.what(), "TypeError: the value of \"transition\", " + transition.toString() +
                                            ", is neither a transition name nor a function.");
            }
            EXPECT_TRUE(Tweens::engineExists());
            EXPECT_EQ(Tweens::tweenListLength(), 0u);
        }
    }
    EXPECT_TRUE(traceLines().empty());
}

TEST_F(EngineTest, TimeScaleShortensNewTweens) {
    clock->set(1000);
    Tweens::setTimeScale(2);
    Tweens::addTween(record({{"x", 0}}), record({{"x", 1}, {"time", 1}, {"delay", 1}}));
    EXPECT_EQ(Tweens::tweenAt(0)->timeStart, 1500);
    EXPECT_EQ(Tweens::tweenAt(0)->timeComplete, 2000);
}

TEST_F(EngineTest, FrameTimesUseTheFrameCount) {
    Tweens::addTween(record({{"x", 0}}), record({{"x", 1}, {"time", 100}, {"useFrames", true}}));
    for (int i = 0; i < 10; ++i) frame(16);
    Tweens::addTween(record({{"y", 0}}), record({{"y", 1}, {"time", 5}, {"delay", 2}, {"useFrames", true}}));
    EXPECT_EQ(Tweens::tweenAt(1)->timeStart, 12);
    EXPECT_EQ(Tweens::tweenAt(1)->timeComplete, 17);
}

TEST_F(EngineTest, TargetListGivesOneTweenPerTarget) {
    auto a = record({{"x", 0}});
    auto b = record({{"x", 0}});
    Tweens::addTween(platform::List::make({Value(a), Value(b), Value(nullptr)}), record({{"x", 4}, {"time", 1}}));
    ASSERT_EQ(Tweens::tweenListLength(), 3u);
    EXPECT_NE(Tweens::tweenAt(0)->properties.find("x"), Tweens::tweenAt(1)->properties.find("x"));
    frame(1000);
    EXPECT_EQ(a->get("x").toNumber(), 4);
    EXPECT_EQ(b->get("x").toNumber(), 4);
    EXPECT_EQ(Tweens::tweenListLength(), 0u);  // the null target's tween left silently
    EXPECT_TRUE(traceLines().empty());
    // The same object twice: the second tween takes the property.
    Tweens::addTween(platform::List::make({Value(a), Value(a)}), record({{"x", 8}, {"time", 1}}));
    EXPECT_EQ(Tweens::tweenAt(Tweens::tweenListLength() - 2), nullptr);
    EXPECT_NE(Tweens::tweenAt(Tweens::tweenListLength() - 1), nullptr);
}

TEST_F(EngineTest, MissingOrEmptyArgumentsAreHarmless) {
    EXPECT_FALSE(Tweens::addTween(nullptr, record({{"x", 1}})));
    EXPECT_FALSE(Tweens::addTween(0, record({{"x", 1}})));
    EXPECT_FALSE(Tweens::inited());  // a false target changes nothing

}

// Without a parameter object both calls fail as a read of null fails, raised to their caller:
// addTween before anything changes, addCaller at its first read, once the engine has started.
TEST_F(EngineTest, AddWithoutParametersFails) {
    auto failureOf = [](auto&& add) -> std::string {
        try {
            add();
        } catch (const platform::ScriptError& e) {
            return e.what();
        }
        return "";
    };
    for (const Value& none : {Value(nullptr), Value()}) {
        Tweens::resetForTests();
        EXPECT_EQ(failureOf([&] { Tweens::addTween(record(), none); }),
                  "TypeError: addTween cannot read its parameters, which are null.");
        EXPECT_FALSE(Tweens::inited());
        EXPECT_EQ(failureOf([&] { Tweens::addCaller(record(), none); }),
                  "TypeError: addCaller cannot read its parameters, which are null.");
        EXPECT_TRUE(Tweens::engineExists());
        EXPECT_EQ(Tweens::tweenListLength(), 0u);
        EXPECT_TRUE(traceLines().empty());
    }
}

// The check of the properties reads them from the first target. Without one to read (a null or
// undefined first element, or an empty list) the add fails as a read of null fails, raised to its
// caller, and adds nothing. Without a property to check nothing is read.
TEST_F(EngineTest, AddWithoutAFirstTargetToCheckFails) {
    const std::string failure = "TypeError: the property 'x' cannot be read from the first target, which is null.";
    auto a = record({{"x", 0}});
    struct Case {
        const char* what;
        std::vector<Value> targets;
        std::shared_ptr<Record> params;
        bool fails;
        size_t slots;
    };
    const Case cases[] = {
        {"null first", {Value(nullptr), Value(a)}, record({{"x", 4}, {"time", 1}}), true, 0},
        {"undefined first", {Value(), Value(a)}, record({{"x", 4}, {"time", 1}}), true, 0},
        {"empty list", {}, record({{"x", 4}, {"time", 1}}), true, 0},
        {"special property only", {Value(nullptr), Value(a)}, record({{"_level", 4}, {"time", 1}}), false, 2},
        {"no property", {}, record({{"time", 1}}), false, 0},
    };
    for (const auto& c : cases) {
        Tweens::resetForTests();
        platform::Runtime::current().clearTrace();
        Tweens::registerSpecialProperty("_level", platform::Function::make([](const Value&, std::span<const Value>) { return Value(0); }),
                                        platform::Function::make([](const Value&, std::span<const Value>) { return Value(); }));
        std::string error;
        try {
            EXPECT_TRUE(Tweens::addTween(platform::List::make(c.targets), c.params)) << c.what;
        } catch (const platform::ScriptError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.fails ? failure : "") << c.what;
        EXPECT_EQ(Tweens::tweenListLength(), c.slots) << c.what;
        EXPECT_TRUE(traceLines().empty()) << c.what;
        EXPECT_TRUE(Tweens::engineExists()) << c.what;  // started before the check, stops a frame after
        frame(16);
        frame(16);
        EXPECT_EQ(Tweens::engineExists(), c.slots > 0) << c.what;  // the null target's tween left silently
    }
    EXPECT_EQ(a->get("x").toNumber(), 0);
}

// That failure is an error like any other: raised inside a callback it reaches the tween's
// onError; raised by a handler of a tap it reaches the runtime, which reports it as uncaught.
TEST_F(EngineTest, AddWithoutAFirstTargetFailsLikeAnyError) {
    const std::string failure = "TypeError: the property 'x' cannot be read from the first target, which is null.";
    auto addWithoutTarget = [] { Tweens::addTween(platform::List::make({Value(nullptr)}), record({{"x", 1}, {"time", 1}})); };
    auto onComplete = std::make_shared<Probe>();
    onComplete->then = addWithoutTarget;
    auto onError = std::make_shared<Probe>();
    Tweens::addTween(record({{"x", 0}}), record({{"x", 1}, {"time", 0.1}, {"onComplete", probe(onComplete)}, {"onError", probe(onError)}}));
    frame(100);
    ASSERT_EQ(onError->calls, 1);
    EXPECT_EQ(onError->args[1].as<CallbackError>()->error().what(), failure);
    EXPECT_TRUE(traceLines().empty());

    auto& runtime = platform::Runtime::current();
    runtime.stage()->addEventListener(platform::event_type::CLICK,
                                      platform::EventListener::lambda(this, [&](platform::Event&) { addWithoutTarget(); }));
    runtime.queuePointer({platform::PointerEvent::Kind::Down, 400, 300});
    runtime.queuePointer({platform::PointerEvent::Kind::Up, 400, 300});
    runtime.frame();
    EXPECT_EQ(traceLines(), std::vector<std::string>{"Uncaught error in pointer handler: " + failure});
}

TEST_F(EngineTest, CallbackErrorsAreReportedWithTheirExactTexts) {
    auto target = record({{"x", 0}});
    Tweens::addTween(target, record({{"x", 1}, {"time", 1}, {"onUpdate", thrower("Error: boom\n\tat update()")}}));
    Tweens::addTween(record({{"x", 0}}), record({{"x", 1}, {"time", 1}, {"onComplete", thrower("")}}));
    frame(1000);
    ASSERT_EQ(traceLines().size(), 2u);
    EXPECT_EQ(traceLines()[0],
              "## [Tweens] Error: [object Object] raised an error while executing the 'onUpdate'handler. \nError: boom\n\tat update()");
    EXPECT_EQ(traceLines()[1], "## [Tweens] Error: [object Object] raised an error while executing the 'onComplete'handler. \nnull");
}

TEST_F(EngineTest, OnErrorReceivesTheTargetAndTheError) {
    auto target = record({{"x", 0}});
    auto errorScope = record();
    auto onError = std::make_shared<Probe>();
    auto onComplete = std::make_shared<Probe>();
    Tweens::addTween(target, record({{"x", 1}, {"time", 1}, {"onUpdate", thrower("S")}, {"onError", probe(onError)},
                                     {"onErrorScope", errorScope}, {"onComplete", probe(onComplete)}}));
    frame(500);
    frame(500);
    EXPECT_EQ(onError->calls, 2);  // once per failing update; the tween runs on
    EXPECT_EQ(onComplete->calls, 1);
    EXPECT_EQ(onError->receiver.asObject(), errorScope);
    ASSERT_EQ(onError->args.size(), 2u);
    EXPECT_EQ(onError->args[0].asObject(), target);
    auto error = onError->args[1].as<CallbackError>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->error().stackTrace(), "S");
    EXPECT_TRUE(traceLines().empty());

    // An onError that fails itself: both stack traces on one line.
    Tweens::addTween(target, record({{"x", 2}, {"time", 1}, {"onStart", thrower("first")}, {"onError", thrower("")}}));
    frame(10);
    ASSERT_EQ(traceLines().size(), 1u);
    EXPECT_EQ(traceLines()[0],
              "## [Tweens] Error: [object Object] raised an error while executing the 'onError' handler. Original error:\n "
              "first\nonError error: null");
}

TEST_F(EngineTest, CallbacksGetTheirScopeAndArguments) {
    auto target = record({{"x", 0}});
    auto scope = record();
    auto onUpdate = std::make_shared<Probe>();
    Tweens::addTween(target, record({{"x", 1}, {"time", 1}, {"onUpdate", probe(onUpdate)}, {"onUpdateScope", scope},
                                     {"onUpdateParams", platform::List::make({Value(7), Value("seven")})}}));
    frame(100);
    EXPECT_EQ(onUpdate->receiver.asObject(), scope);
    ASSERT_EQ(onUpdate->args.size(), 2u);
    EXPECT_EQ(onUpdate->args[1].toString(), "seven");
    EXPECT_THROW(Tweens::addTween(target, record({{"x", 1}, {"onStart", 3}})), platform::ScriptError);
}

// --- Mutation during a pass ---

TEST_F(EngineTest, TweenAddedFromOnCompleteRunsInTheSamePass) {
    auto a = record({{"x", 0}});
    auto b = record({{"y", 0}});
    auto onComplete = std::make_shared<Probe>();
    onComplete->then = [&] { Tweens::addTween(b, record({{"y", 10}, {"time", 1}, {"transition", "linear"}})); };
    Tweens::addTween(a, record({{"x", 1}, {"time", 0.5}, {"onComplete", probe(onComplete)}}));
    frame(500);
    ASSERT_EQ(Tweens::tweenListLength(), 1u);
    EXPECT_TRUE(Tweens::tweenAt(0)->hasStarted);  // visited later in the same pass
    EXPECT_EQ(b->get("y").toNumber(), 0);
    frame(500);
    EXPECT_EQ(b->get("y").toNumber(), 5);
}

TEST_F(EngineTest, CallbacksThatRemoveTweensDuringThePass) {
    auto a = record({{"x", 0}});
    auto b = record({{"x", 0}});
    auto c = record({{"x", 0}});
    // a's update removes itself and b (ahead in the list); c runs on untouched.
    auto onUpdate = std::make_shared<Probe>();
    onUpdate->then = [&] {
        Tweens::removeTweens(a);
        Tweens::removeTweens(b);
        Tweens::removeTweenByIndex(0, true);  // even a shifting removal keeps the pass sound
    };
    Tweens::addTween(a, record({{"x", 1}, {"time", 1}, {"transition", "linear"}, {"onUpdate", probe(onUpdate)}}));
    Tweens::addTween(b, record({{"x", 1}, {"time", 1}, {"transition", "linear"}}));
    Tweens::addTween(c, record({{"x", 1}, {"time", 1}, {"transition", "linear"}}));
    frame(500);
    EXPECT_EQ(onUpdate->calls, 1);
    // Every tween of a and of b is gone; c's is left.
    EXPECT_FALSE(Tweens::isTweening(a));
    EXPECT_FALSE(Tweens::isTweening(b));
    EXPECT_EQ(Tweens::getTweens(c), std::vector<std::string>{"x"});
    EXPECT_EQ(b->get("x").toNumber(), 0);
    EXPECT_DOUBLE_EQ(c->get("x").toNumber(), 0.5);
    frame(500);
    EXPECT_EQ(b->get("x").toNumber(), 0);
    EXPECT_EQ(c->get("x").toNumber(), 1);
    EXPECT_EQ(Tweens::tweenListLength(), 0u);
}

TEST_F(EngineTest, TargetDroppedByEverythingElseStaysAliveForItsTween) {
    auto stage = platform::Runtime::current().stage();
    std::weak_ptr<platform::Sprite> weak;
    {
        auto button = platform::DisplayObject::make<platform::Sprite>();
        stage->addChild(button);
        weak = button;
        Tweens::addTween(button, record({{"scaleX", 2}, {"time", 1}}));
        stage->removeChild(button.get());
    }
    ASSERT_FALSE(weak.expired());
    frame(500);
    EXPECT_GT(weak.lock()->scaleX(), 1);
    frame(500);
    frame(16);
    EXPECT_TRUE(weak.expired());  // released once the tween is gone
}

TEST_F(EngineTest, TargetSetToNullLeavesWithoutCallbacks) {
    auto target = record({{"x", 0}});
    auto onComplete = std::make_shared<Probe>();
    Tweens::addTween(target, record({{"x", 1}, {"time", 1}, {"onComplete", probe(onComplete)}}));
    frame(100);
    Tweens::tweenAt(0)->setScope(nullptr);
    frame(100);
    EXPECT_EQ(Tweens::tweenListLength(), 0u);
    EXPECT_EQ(onComplete->calls, 0);
}

TEST_F(EngineTest, PausedTweenKeepsTheEngineRunning) {
    auto target = record({{"x", 0}});
    Tweens::addTween(target, record({{"x", 1}, {"time", 1}}));
    Tweens::pauseTweens(target);
    for (int i = 0; i < 5; ++i) frame(1000);
    EXPECT_TRUE(Tweens::engineExists());
    EXPECT_EQ(target->get("x").toNumber(), 0);
}

// --- Callers ---

TEST_F(EngineTest, CallerCallsAtItsMomentsAndCatchesUp) {
    struct Case {
        bool waitFrames;
        std::vector<int64_t> steps;
        std::vector<int> callsAfterEach;
    };
    const Case cases[] = {
        {false, {250, 250, 249, 1, 250}, {1, 2, 2, 3, 4}},
        {false, {600, 400}, {2, 4}},
        {true, {600, 16, 400, 16}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        Tweens::resetForTests();
        auto onUpdate = std::make_shared<Probe>();
        auto onComplete = std::make_shared<Probe>();
        Tweens::addCaller(record(), record({{"count", 4}, {"time", 1}, {"transition", "linear"}, {"waitFrames", c.waitFrames},
                                            {"onUpdate", probe(onUpdate)}, {"onComplete", probe(onComplete)}}));
        ASSERT_TRUE(Tweens::tweenAt(0)->isCaller);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            frame(c.steps[i]);
            EXPECT_EQ(onUpdate->calls, c.callsAfterEach[i]) << "step " << i;
        }
        EXPECT_EQ(onComplete->calls, 1);
        EXPECT_EQ(Tweens::tweenListLength(), 0u);
    }
}

// Counts whose calls never come or never end. A caller whose next call is never due (a count of
// 0 with the linear easing, or no count with any easing, a script easing included) ends when its
// time is up instead of staying for ever; so does one with endless calls all due at once
// (+Infinity without waitFrames). Every other count keeps its calls: -Infinity makes one at once;
// +Infinity with waitFrames makes one in every frame and never ends by itself; 0 with out-expo
// has its one call due at 1.001 times the duration.
TEST_F(EngineTest, CallerCountsThatCouldNeverEnd) {
    const double inf = INFINITY;
    // An easing that gives a number even for a time that is not one.
    int scriptEasingCalls = 0;
    auto scriptEasing = platform::Function::make([&](const Value&, std::span<const Value> args) {
        ++scriptEasingCalls;
        return args[1];
    });
    struct Case {
        const char* what;
        Value count;
        bool waitFrames;
        Value transition;
        std::vector<int> callsAfterEach;  // frames at 500, 1000, 1016 and 1032 ms
        int frameOfCompletion;            // 0 when it never completes
    };
    const Case cases[] = {
        {"0, linear", 0, false, "linear", {0, 0, 0, 0}, 2},
        {"no count", Value(), false, "linear", {0, 0, 0, 0}, 2},
        {"no count, script easing", Value(), false, Value(scriptEasing), {0, 0, 0, 0}, 2},
        {"+Infinity", inf, false, "linear", {0, 0, 0, 0}, 2},
        {"-Infinity", -inf, false, "linear", {1, 1, 1, 1}, 1},
        {"-Infinity, waitFrames", -inf, true, "linear", {1, 1, 1, 1}, 1},
        {"+Infinity, waitFrames", inf, true, "linear", {1, 2, 3, 4}, 0},
        {"0, out-expo", 0, false, "easeOutExpo", {0, 0, 1, 1}, 3},
    };
    const int64_t steps[] = {500, 500, 16, 16};
    for (const auto& c : cases) {
        Tweens::resetForTests();
        auto onUpdate = std::make_shared<Probe>();
        auto onComplete = std::make_shared<Probe>();
        Tweens::addCaller(record(), record({{"count", c.count}, {"time", 1}, {"waitFrames", c.waitFrames}, {"transition", c.transition},
                                            {"onUpdate", probe(onUpdate)}, {"onComplete", probe(onComplete)}}));
        for (size_t i = 0; i < 4; ++i) {
            frame(steps[i]);
            EXPECT_EQ(onUpdate->calls, c.callsAfterEach[i]) << c.what << ", frame " << i + 1;
            const bool over = c.frameOfCompletion != 0 && static_cast<int>(i) + 1 >= c.frameOfCompletion;
            EXPECT_EQ(onComplete->calls, over ? 1 : 0) << c.what << ", frame " << i + 1;
        }
        EXPECT_EQ(Tweens::tweenListLength(), c.frameOfCompletion ? 0u : 1u) << c.what;
    }
    EXPECT_EQ(scriptEasingCalls, 0);  // never asked for the moment of a call numbered by no count
}

// A caller without time or delay gets its one update inside the add. When no call is due then (no
// count, a count of 0 with the linear easing, or endless calls whose first moment the easing does
// not place), it makes none and is dropped without onComplete; one whose calls are due makes them
// and completes. Endless calls that are all due at once end with onComplete and no call, as they
// do in a frame.
TEST_F(EngineTest, ImmediateCallerMakesTheCallsDueAndIsDropped) {
    struct Case {
        const char* what;
        Value count;
        const char* transition;
        int calls, completions;
    };
    const Case cases[] = {
        {"no count", Value(), "linear", 0, 0},
        {"no count, out-expo", Value(), "easeOutExpo", 0, 0},
        {"0, linear", 0, "linear", 0, 0},
        {"2, out-expo", 2, "easeOutExpo", 2, 1},
        {"+Infinity, linear", INFINITY, "linear", 0, 0},
        {"+Infinity, out-bounce", INFINITY, "easeOutBounce", 0, 0},
        {"+Infinity, out-expo", INFINITY, "easeOutExpo", 0, 1},
        {"+Infinity, in-out-elastic", INFINITY, "easeInOutElastic", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tweens::resetForTests();
        auto onUpdate = std::make_shared<Probe>();
        auto onComplete = std::make_shared<Probe>();
        Tweens::addCaller(record(), record({{"count", c.count}, {"time", 0}, {"transition", c.transition},
                                            {"onUpdate", probe(onUpdate)}, {"onComplete", probe(onComplete)}}));
        EXPECT_EQ(onUpdate->calls, c.calls);
        EXPECT_EQ(onComplete->calls, c.completions);
        EXPECT_EQ(Tweens::tweenAt(0), nullptr);
        frame(16);
        frame(16);
        EXPECT_EQ(onUpdate->calls, c.calls);
        EXPECT_EQ(onComplete->calls, c.completions);
        EXPECT_FALSE(Tweens::engineExists());
    }

    // Endless calls over no time with every easing: only Expo and Elastic place the first call at
    // the start, where all of them are due.
    Tweens::init();
    int completed = 0;
    for (const std::string& name : Tweens::transitionNames()) {
        auto onUpdate = std::make_shared<Probe>();
        auto onComplete = std::make_shared<Probe>();
        Tweens::addCaller(record(), record({{"count", INFINITY}, {"time", 0}, {"transition", name},
                                            {"onUpdate", probe(onUpdate)}, {"onComplete", probe(onComplete)}}));
        const bool allDue = name.find("expo") != std::string::npos || name.find("elastic") != std::string::npos;
        EXPECT_EQ(onUpdate->calls, 0) << name;
        EXPECT_EQ(onComplete->calls, allDue ? 1 : 0) << name;
        completed += onComplete->calls;
    }
    EXPECT_EQ(completed, 8);
}

// A script easing is called on the record: a tween's with (t, b, c, d, transitionParams), a
// caller's with (t, b, c, d) only.
TEST_F(EngineTest, ScriptEasingArguments) {
    std::vector<size_t> argumentCounts;
    auto easing = platform::Function::make([&](const Value&, std::span<const Value> args) {
        argumentCounts.push_back(args.size());
        return Value(0);
    });
    Tweens::addTween(record({{"x", 0}}), record({{"x", 1}, {"time", 1}, {"transition", easing}}));
    frame(100);
    ASSERT_EQ(argumentCounts, (std::vector<size_t>{5}));
    Tweens::removeAllTweens();
    Tweens::addCaller(record(), record({{"count", 1}, {"time", 1}, {"transition", easing}}));
    frame(100);
    EXPECT_EQ(argumentCounts, (std::vector<size_t>{5, 4}));
}

}  // namespace
}  // namespace velmora::transitions::testing
