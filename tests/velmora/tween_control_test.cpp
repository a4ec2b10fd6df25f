/*
 * Exercises the Tweens controller through the TweenTest fixture, whose frame(ms) advances the
 * clock and runs one update. Tweens live in one shared list indexed by tweenAt; a tween that is
 * removed or fully overwritten leaves a null slot, and split-off parts are appended as new slots.
 * The tests cover several areas: overwriting of overlapping properties and its onOverwrite
 * callbacks, merging of base parameter records, pausing, resuming, splitting and removal, time
 * scaling, and the transition and special-property registries. The last tests check the record
 * classes' clones and texts and the AuxFunctions helpers.
 */
#include <cmath>

#include "tests/velmora/tween_fixture.h"
#include "velmora/transitions/AuxFunctions.h"

namespace velmora::transitions::testing {
namespace {

using ControlTest = TweenTest;

// "time" is in seconds; the tests below show 1 becoming 1000 ms between timeStart and
// timeComplete.
Value scaleTween(double to = 2, double time = 1) { return Record::make({{"scaleX", to}, {"scaleY", to}, {"time", time}}); }

// --- Overwrite ---

TEST_F(ControlTest, NewTweenTakesOverlappingPropertiesFromOlderOnes) {
    auto button = record({{"scaleX", 1}, {"scaleY", 1}, {"alpha", 1}});
    Tweens::addTween(button, scaleTween(1.1, 0.5));
    // Lets the first tween run 100 ms, so the second one arrives while it is running.
    frame(100);
    Tweens::addTween(button, scaleTween(1, 0.5));  // roll-out during the roll-over
    // The new tween took both scale properties, which empties the old tween's slot.
    EXPECT_EQ(Tweens::tweenAt(0), nullptr);
    // getTweenCount counts tweened properties, not tweens: the new tween's scaleX and scaleY make
    // 2.
    EXPECT_EQ(Tweens::getTweenCount(button), 2);
    // With overwrite off both stay.
    Tweens::addTween(button, record({{"scaleX", 3}, {"time", 0.5}, {"overwrite", false}}));
    EXPECT_EQ(Tweens::getTweenCount(button), 3);
    // A tween of other properties takes nothing.
    Tweens::addTween(button, record({{"alpha", 0}, {"time", 0.5}}));
    EXPECT_EQ(Tweens::getTweenCount(button), 4);
}

TEST_F(ControlTest, OverwriteNeedsStrictlyOverlappingTimes) {
    auto target = record({{"x", 0}, {"y", 0}});
    // This tween spans 0 to 1000 ms.
    Tweens::addTween(target, record({{"x", 1}, {"y", 1}, {"time", 1}}));                // 0..1000
    Tweens::addTween(target, record({{"x", 5}, {"time", 1}, {"delay", 1}}));            // starts at its end
    // A tween starting exactly at the older one's end does not overlap it, so the older tween
    // keeps both x and y.
    EXPECT_EQ(Tweens::tweenAt(0)->properties.size(), 2u);
    // Starting at 999 ms overlaps by 1 ms, which is enough to take x away.
    Tweens::addTween(target, record({{"x", 5}, {"time", 1}, {"delay", 0.999}}));        // one ms earlier
    ASSERT_NE(Tweens::tweenAt(0), nullptr);
    EXPECT_EQ(Tweens::tweenAt(0)->properties.size(), 1u);  // keeps y and runs on
    EXPECT_TRUE(Tweens::tweenAt(0)->properties.has("y"));
}

TEST_F(ControlTest, OnOverwriteRunsOncePerPropertyBeforeItGoes) {
    auto target = record({{"x", 0}, {"y", 0}});
    auto scope = record();
    auto onOverwrite = std::make_shared<Probe>();
    std::vector<size_t> sizesSeen;
    // Records the old tween's property count each time the callback runs, showing that a property
    // is removed only after its callback.
    onOverwrite->then = [&] { sizesSeen.push_back(Tweens::tweenAt(0)->properties.size()); };
    Tweens::addTween(target, record({{"x", 1}, {"y", 1}, {"time", 1}, {"onOverwrite", probe(onOverwrite)},
                                     {"onOverwriteScope", scope}, {"onOverwriteParams", platform::List::make({Value("p")})}}));
    Tweens::addTween(target, record({{"x", 2}, {"y", 2}, {"time", 1}}));
    EXPECT_EQ(onOverwrite->calls, 2);
    // 2 then 1: the callback for x sees x still present, and the callback for y sees x already
    // gone.
    EXPECT_EQ(sizesSeen, (std::vector<size_t>{2, 1}));
    // The callback runs with onOverwriteScope as its receiver and onOverwriteParams as its
    // arguments.
    EXPECT_EQ(onOverwrite->receiver.asObject(), scope);
    ASSERT_EQ(onOverwrite->args.size(), 1u);
    EXPECT_EQ(onOverwrite->args[0].toString(), "p");
    // An error in onOverwrite is reported and the overwrite goes on.
    Tweens::addTween(target, record({{"x", 3}, {"time", 1}, {"onOverwrite", thrower("ow")}}));
    Tweens::addTween(target, record({{"x", 4}, {"time", 1}}));
    ASSERT_EQ(traceLines().size(), 1u);
    // The trace line ends with a newline followed by the thrower's message "ow".
    EXPECT_EQ(traceLines()[0], "## [Tweens] Error: [object Object] raised an error while executing the 'onOverwrite'handler. \now");
    // Slot 1 kept y, and x moved through the throwing tween to the last tween. Names come in list
    // order.
    EXPECT_EQ(Tweens::getTweens(target), (std::vector<std::string>{"y", "x"}));
}

// onOverwrite callbacks fire in list order, also after a tween's target has changed, and for a
// tween that an earlier callback moved onto the target; a tween moved away is left alone.
TEST_F(ControlTest, OverwriteVisitsTheTargetsTweensInListOrder) {
    auto a = record({{"x", 0}});
    auto b = record({{"x", 0}});
    std::vector<std::string> order;
    std::vector<std::shared_ptr<TweenListObj>> tweens;
    // overwrite is false so that all four tweens can share x. Each new tween is taken from the end
    // of the list.
    auto add = [&](const std::shared_ptr<Record>& target, const std::string& name) {
        auto onOverwrite = std::make_shared<Probe>();
        onOverwrite->then = [&order, name] { order.push_back(name); };
        Tweens::addTween(target, record({{"x", 1}, {"time", 1}, {"onOverwrite", probe(onOverwrite)}, {"overwrite", false}}));
        tweens.push_back(Tweens::tweenAt(Tweens::tweenListLength() - 1));
        return onOverwrite;
    };
    struct Case {
        const char* what;
        std::function<void()> before;   // changes made before the new tween is added
        std::function<void()> duringP;  // what P's onOverwrite does
        std::vector<std::string> expected;
    };
    // Each case changes the targets of tweens before or during P's callback. The expected order
    // lists the callbacks that run for the final addTween on a.
    const Case cases[] = {
        {"plain", [] {}, [] {}, {"P", "Q", "R"}},
        {"Q moved from b to a", [&] { tweens[1]->setScope(b); tweens[1]->setScope(a); }, [] {}, {"P", "Q", "R"}},
        {"S moved onto a by P", [] {}, [&] { tweens[3]->setScope(a); }, {"P", "Q", "R", "S"}},
        {"Q moved away by P", [] {}, [&] { tweens[1]->setScope(b); }, {"P", "R"}},
    };
    for (const auto& c : cases) {
        // Each case starts with an empty list, so tweens[i] matches the order of the four add
        // calls.
        Tweens::resetForTests();
        order.clear();
        tweens.clear();
        auto p = add(a, "P");
        add(a, "Q");
        add(a, "R");
        add(b, "S");
        c.before();
        // Replaced after adding, so that P's callback also runs the case's duringP. It captures c
        // by reference, which stays valid for the whole iteration.
        p->then = [&order, &c] {
            order.push_back("P");
            c.duringP();
        };
        // Overwrites x on a, so onOverwrite runs for every tween whose target is a at the time it
        // is reached.
        Tweens::addTween(a, record({{"x", 2}, {"time", 1}}));
        EXPECT_EQ(order, c.expected) << c.what;
    }
}

TEST_F(ControlTest, OverwriteStepWithoutAListFails) {
    PropertyMap none;
    // With no tween added yet, removeTweensByTime throws a ScriptError. The other index-based
    // steps return their plain results instead.
    EXPECT_THROW(Tweens::removeTweensByTime(record(), none, 0, 1), platform::ScriptError);
    EXPECT_TRUE(Tweens::removeTweenByIndex(3));
    EXPECT_FALSE(Tweens::pauseTweenByIndex(0));
    EXPECT_EQ(Tweens::splitTweens(0, {"x"}), Tweens::kNoIndex);
}

// --- Parameter chaining ---

TEST_F(ControlTest, BaseRecordsAreMergedUnderTheParameters) {
    // Precedence: parameters over base over the base's own base. So x is 10, y is 7 from grand,
    // time 1 s comes from base and the transition comes from grand.
    auto target = record({{"x", 0}, {"y", 0}});
    auto grand = record({{"y", 7}, {"transition", "linear"}});
    auto base = record({{"time", 1}, {"x", 5}, {"base", grand}});
    Tweens::addTween(target, record({{"x", 10}, {"base", base}}));
    auto tween = Tweens::tweenAt(0);
    EXPECT_EQ(tween->timeComplete - tween->timeStart, 1000);
    EXPECT_EQ(tween->properties.find("x")->valueComplete, 10);
    EXPECT_EQ(tween->properties.find("y")->valueComplete, 7);
    // "base" only names records to merge and never becomes a tweened property.
    EXPECT_FALSE(tween->properties.has("base"));
    EXPECT_EQ(tween->transition(), Tweens::transitionFor("linear"));
    EXPECT_TRUE(traceLines().empty());
    // Merging must leave the base records unchanged.
    EXPECT_FALSE(base->has("x") && base->get("x").toNumber() != 5);  // bases are not changed
}

TEST_F(ControlTest, BaseThatIsFalseOrAListNeverBecomesAProperty) {
    auto target = record({{"x", 0}, {"y", 0}});
    // A base that tests false is ignored.
    Tweens::addTween(target, record({{"x", 1}, {"time", 1}, {"base", 0}}));
    EXPECT_FALSE(Tweens::tweenAt(0)->properties.has("base"));
    // A list of bases is merged in order under the parameters: x 4 comes from the parameters, time
    // 2 s from the first base and y 3 from the second.
    auto bases = platform::List::make({Value(record({{"x", 2}, {"time", 2}})), Value(record({{"y", 3}}))});
    Tweens::addTween(target, record({{"x", 4}, {"base", bases}}));
    auto tween = Tweens::tweenAt(Tweens::tweenListLength() - 1);
    EXPECT_EQ(tween->properties.size(), 2u);
    EXPECT_EQ(tween->properties.find("x")->valueComplete, 4);
    EXPECT_EQ(tween->properties.find("y")->valueComplete, 3);
    EXPECT_EQ(tween->timeComplete - tween->timeStart, 2000);
    EXPECT_TRUE(traceLines().empty());
    // A base that refers back to itself is not followed forever.
    auto loop = record({{"x", 6}});
    // The record is its own base. addTween must still finish and return true.
    loop->set("base", loop);
    EXPECT_TRUE(Tweens::addTween(target, record({{"time", 1}, {"base", loop}})));
    // Removes the self-reference the test created, so the record no longer refers to itself.
    loop->remove("base");
}

TEST_F(ControlTest, ParametersWithoutBaseAreReturnedThemselves) {
    auto p = record({{"x", 1}, {"base", false}});
    // With a false base there is nothing to merge, and the very same record is returned rather
    // than a copy.
    EXPECT_EQ(TweenListObj::makePropertiesChain(p), p);
}

// --- Pause, resume, split, remove ---

TEST_F(ControlTest, RemovingOneOfTwoPropertiesSplitsTheTween) {
    auto button = record({{"scaleX", 1}, {"scaleY", 1}});
    Tweens::addTween(button, scaleTween());
    // Removing scaleX splits it into a new slot 1 and then empties that slot, leaving slot 0 with
    // scaleY only.
    EXPECT_TRUE(Tweens::removeTweens(button, "scaleX"));
    ASSERT_EQ(Tweens::tweenListLength(), 2u);
    EXPECT_EQ(Tweens::getTweens(button), (std::vector<std::string>{"scaleY"}));
    EXPECT_EQ(Tweens::tweenAt(1), nullptr);
    frame(1000);
    EXPECT_EQ(button->get("scaleX").toNumber(), 1);
    EXPECT_EQ(button->get("scaleY").toNumber(), 2);
    // After a full second the scaleY tween has completed and left the list, so there is nothing to
    // remove.
    EXPECT_FALSE(Tweens::removeTweens(button));
}

TEST_F(ControlTest, PausingByNameIgnoresNonStringsAndRepeats) {
    auto button = record({{"scaleX", 1}, {"scaleY", 1}});
    auto onComplete = std::make_shared<Probe>();
    Tweens::addTween(button, record({{"scaleX", 2}, {"scaleY", 2}, {"time", 1}, {"onComplete", probe(onComplete)}}));
    // No tween on the button has "alpha", so nothing is paused.
    EXPECT_FALSE(Tweens::pauseTweens(button, "alpha"));
    // The number 1 is ignored and the repeated "scaleX" is handled once, so scaleX is split into
    // one paused copy.
    EXPECT_TRUE(Tweens::pauseTweens(button, 1, "scaleX", "scaleX"));
    ASSERT_EQ(Tweens::tweenListLength(), 2u);
    auto copy = Tweens::tweenAt(1);
    EXPECT_TRUE(copy->isPaused);
    EXPECT_EQ(copy->properties.size(), 1u);
    EXPECT_TRUE(copy->properties.has("scaleX"));
    frame(1000);
    EXPECT_EQ(button->get("scaleY").toNumber(), 2);
    EXPECT_EQ(button->get("scaleX").toNumber(), 1);
    // The unpaused half completes and fires onComplete while the paused copy leaves scaleX at 1.
    EXPECT_EQ(onComplete->calls, 1);
    EXPECT_TRUE(Tweens::resumeTweens(button));
    frame(1000);
    EXPECT_EQ(button->get("scaleX").toNumber(), 2);
    EXPECT_EQ(onComplete->calls, 2);  // the copy carries the callbacks too
}

TEST_F(ControlTest, ResumeMovesTheTimesByThePausedSpan) {
    // Times are in ms, so this 1 s tween spans 1000 to 2000 ms.
    clock->set(1000);
    auto target = record({{"x", 0}});
    Tweens::addTween(target, record({{"x", 1}, {"time", 1}}));
    EXPECT_TRUE(Tweens::pauseTweenByIndex(0));
    EXPECT_FALSE(Tweens::pauseTweenByIndex(0));
    EXPECT_EQ(Tweens::tweenAt(0)->extras().timePaused, 1000);
    frame(600);
    EXPECT_TRUE(Tweens::resumeTweenByIndex(0));
    EXPECT_FALSE(Tweens::resumeTweenByIndex(0));
    // Resuming at 1600 shifts both times by the 600 ms spent paused: 1000 becomes 1600 and 2000
    // becomes 2600.
    EXPECT_EQ(Tweens::tweenAt(0)->timeStart, 1600);
    EXPECT_EQ(Tweens::tweenAt(0)->timeComplete, 2600);
    EXPECT_TRUE(std::isnan(Tweens::tweenAt(0)->extras().timePaused));
    // Negative, fractional, out-of-range and NaN indices are all refused.
    for (double bad : {-1.0, 0.5, 7.0, std::nan("")}) EXPECT_FALSE(Tweens::pauseTweenByIndex(bad)) << bad;
}

TEST_F(ControlTest, TimeScaleRescalesRunningTweens) {
    struct Case {
        double scale;
        double start, end;
    };
    // Both tweens start at 4000 ms, end at 6000 ms and are half done at 5000 ms. Scale 2 halves
    // the times around now: start 5000 - 1000/2 = 4500, end 4500 + 2000/2 = 5500. Scale 0.5 gives
    // 5000 - 2000 = 3000 and 3000 + 4000 = 7000.
    for (const Case& c : {Case{2, 4500, 5500}, Case{0.5, 3000, 7000}}) {
        Tweens::resetForTests();
        clock->set(4000);
        auto target = record({{"x", 0}});
        Tweens::addTween(target, record({{"x", 1}, {"time", 2}}));
        Tweens::addTween(record({{"x", 0}}), record({{"x", 1}, {"time", 2}}));
        Tweens::removeTweens(target);  // an empty slot is skipped
        frame(1000);
        Tweens::setTimeScale(c.scale);
        auto tween = Tweens::tweenAt(0);
        EXPECT_EQ(tween->timeStart, c.start);
        EXPECT_EQ(tween->timeComplete, c.end);
        EXPECT_TRUE(std::isnan(tween->extras().timePaused));
    }
    // NaN falls back to 1, and zero or negative scales are clamped to 0.00001.
    for (auto [given, stored] : {std::pair{std::nan(""), 1.0}, {0.0, 0.00001}, {-3.0, 0.00001}}) {
        Tweens::setTimeScale(given);
        EXPECT_EQ(Tweens::timeScale(), stored);
    }
}

TEST_F(ControlTest, OperationsOnEveryTween) {
    // With no tweens, each of the all-tween operations reports false.
    EXPECT_FALSE(Tweens::removeAllTweens());
    EXPECT_FALSE(Tweens::pauseAllTweens());
    EXPECT_FALSE(Tweens::resumeAllTweens());
    auto a = record({{"x", 0}});
    Tweens::addTween(a, record({{"x", 1}, {"time", 1}}));
    Tweens::addTween(record({{"x", 0}}), record({{"x", 1}, {"time", 1}}));
    EXPECT_TRUE(Tweens::pauseAllTweens());
    EXPECT_TRUE(Tweens::tweenAt(1)->isPaused);
    EXPECT_TRUE(Tweens::resumeAllTweens());
    EXPECT_TRUE(Tweens::removeAllTweens());
    // Removing everything empties the slots but keeps them, so the length stays 2.
    EXPECT_EQ(Tweens::tweenListLength(), 2u);
    EXPECT_TRUE(Tweens::removeAllTweens());  // slots, even empty ones, count
    EXPECT_FALSE(Tweens::isTweening(a));
}

TEST_F(ControlTest, Queries) {
    auto button = record({{"scaleX", 1}, {"scaleY", 1}});
    EXPECT_FALSE(Tweens::isTweening(button));
    EXPECT_EQ(Tweens::getTweenCount(button), 0);
    EXPECT_TRUE(Tweens::getTweens(button).empty());
    // A delay of 5 s still counts as tweening before the tween has started.
    Tweens::addTween(button, record({{"scaleX", 2}, {"scaleY", 2}, {"time", 1}, {"delay", 5}}));
    EXPECT_TRUE(Tweens::isTweening(button));
    EXPECT_EQ(Tweens::getTweenCount(button), 2);
    EXPECT_EQ(Tweens::getTweens(button), (std::vector<std::string>{"scaleX", "scaleY"}));
    const std::string version = Tweens::getVersion();
    EXPECT_EQ(version.substr(version.size() - 8), " 1.33.74");
}

// --- State and registries ---

TEST_F(ControlTest, InitAgainReplacesTheRegistries) {
    // Returns 0 for any call. It serves as both transition and getter/setter, and is never run
    // here.
    auto getter = platform::Function::make([](const Value&, std::span<const Value>) { return Value(0); });
    // Registering before init initialises the registries first, which is why the count is 42
    // built-in names plus this one.
    Tweens::registerTransition("MyEase", getter);  // initialises first
    EXPECT_TRUE(Tweens::inited());
    EXPECT_EQ(Tweens::transitionNames().size(), 43u);
    auto target = record({{"x", 0}});
    Tweens::addTween(target, record({{"x", 1}, {"time", 1}, {"transition", "MyEase"}}));
    // The transition name in the parameters is lower-cased before lookup. "myease" is not
    // registered, so easeoutexpo is used instead.
    EXPECT_EQ(Tweens::tweenAt(0)->transition(), Tweens::transitionFor("easeoutexpo"));  // lower-cased: not found
    Tweens::registerSpecialProperty("_glow", getter, getter);
    // A second init rebuilds both registries from scratch but leaves the tween list as it is.
    Tweens::init();
    EXPECT_EQ(Tweens::transitionNames().size(), 42u);
    EXPECT_EQ(Tweens::specialProperty("_glow"), nullptr);
    EXPECT_EQ(Tweens::tweenListLength(), 1u);  // the list is left alone
}

TEST_F(ControlTest, SpecialPropertiesModifiersAndSplitters) {
    auto target = record({{"store", 10}});
    // The getter reads and the setter writes the target's "store" field, so the _level property
    // goes through them.
    auto getValue = platform::Function::make([](const Value&, std::span<const Value> args) { return args[0].asObject()->get("store"); });
    auto setValue = platform::Function::make([](const Value&, std::span<const Value> args) {
        args[0].asObject()->set("store", args[1]);
        return Value();
    });
    Tweens::registerSpecialProperty("_level", getValue, setValue);
    // "_both" splits into _level and "other".
    Tweens::registerSpecialPropertySplitter("_both", platform::Function::make([](const Value&, std::span<const Value> args) {
        return Value(platform::List::make({Value(Record::make({{"name", "_level"}, {"value", args[0]}})),
                                           Value(Record::make({{"name", "other"}, {"value", args[0]}}))}));
    }));
    registerHalfModifier();
    target->set("other", 0);
    // "_half" attaches the half-way modifier to "other", while _both is split at add time.
    Tweens::addTween(target, record({{"_both", 20}, {"_half", "other"}, {"time", 1}, {"transition", "linear"}}));
    auto tween = Tweens::tweenAt(0);
    EXPECT_TRUE(tween->properties.find("_level")->isSpecialProperty);
    EXPECT_TRUE(tween->properties.find("other")->hasModifier);
    EXPECT_TRUE(traceLines().empty());
    frame(500);
    // Linear at 500 of 1000 ms: store 10 to 20 is 15, and other 0 to 20 is 10, halved by the
    // modifier to 5.
    EXPECT_DOUBLE_EQ(target->get("store").toNumber(), 15);
    EXPECT_DOUBLE_EQ(target->get("other").toNumber(), 5);
    frame(500);
    EXPECT_EQ(target->get("store").toNumber(), 20);
    // At completion the end value is written without passing through the modifier.
    EXPECT_EQ(target->get("other").toNumber(), 20);  // the end value is written as given
}

TEST_F(ControlTest, ConstructingTweensSaysItIsStatic) {
    Tweens unused;
    (void)unused;
    EXPECT_EQ(traceLines(), (std::vector<std::string>{"Tweens is a static class and should not be instantiated."}));
}

// --- Records and helpers ---

TEST_F(ControlTest, NewRecordAndItsClones) {
    auto fn = platform::Function::make([](const Value&, std::span<const Value>) { return Value(); });
    // Arguments are scope, timeStart, timeComplete, useFrames, transition and transitionParams, in
    // the order RecordTexts prints them.
    TweenListObj tween(record(), 1, 2, false, fn, nullptr);
    EXPECT_TRUE(tween.properties.empty());
    EXPECT_TRUE(std::isnan(tween.extras().timePaused));
    EXPECT_TRUE(std::isnan(tween.extras().count));
    EXPECT_EQ(tween.extras().timesCalled, 0);
    EXPECT_EQ(tween.skipUpdates, 0);
    tween.extrasForWrite().onStart = fn;
    tween.extrasForWrite().onErrorScope = record();
    tween.isPaused = true;
    tween.hasStarted = true;
    // PropertyInfoObj arguments are valueStart, valueComplete, originalValueComplete, arrayIndex,
    // extra, isSpecialProperty, modifierFunction and modifierParameters.
    tween.properties.set("x", PropertyInfoObj(0, 1, 1, NAN, nullptr, false, nullptr, nullptr));
    // clone(true) drops the callbacks and their scopes but keeps the pause and start flags.
    // clone(false) copies the callbacks too.
    auto bare = tween.clone(true);
    auto full = tween.clone(false);
    EXPECT_EQ(bare->extras().onStart, nullptr);
    EXPECT_TRUE(bare->extras().onErrorScope.isNullish());
    EXPECT_EQ(full->extras().onStart, fn);
    EXPECT_TRUE(bare->isPaused && bare->hasStarted);
    full->properties.find("x")->valueComplete = 9;
    // Properties are copied, so changing the clone's x leaves the original's x at 1.
    EXPECT_EQ(tween.properties.find("x")->valueComplete, 1);
    EXPECT_FALSE(tween.properties.find("x")->hasModifier);
    // hasModifier is set just when a modifier function is given.
    EXPECT_TRUE(PropertyInfoObj(0, 1, 1, 0, nullptr, false, fn, nullptr).hasModifier);
}

TEST_F(ControlTest, RecordTexts) {
    TweenListObj tween(Value("t"), 0, 500, false, nullptr, nullptr);
    tween.properties.set("a", PropertyInfoObj(NAN, 1.5, 1.5, NAN, nullptr, false, nullptr, nullptr));
    tween.properties.set("b", PropertyInfoObj(0, 2, 2, NAN, nullptr, false, nullptr, nullptr));
    tween.hasStarted = true;
    // NaN prints as "NaN", and properties are listed in insertion order.
    EXPECT_EQ(tween.toString(),
              "\n[TweenListObj scope:t, properties:[name:a,valueStart:NaN,valueComplete:1.5],[name:b,valueStart:0,valueComplete:2], "
              "timeStart:0, timeComplete:500, useFrames:false, transition:null, transitionParams:null, hasStarted:true]\n");
    EXPECT_EQ(PropertyInfoObj(1, 2, "2", NAN, nullptr, true, nullptr, nullptr).toString(),
              "\n[PropertyInfoObj valueStart:1, valueComplete:2, originalValueComplete:2, arrayIndex:NaN, extra:null, "
              "isSpecialProperty:true, hasModifier:false, modifierFunction:null, modifierParameters:null]\n");
    EXPECT_EQ(SpecialPropertySplitter(nullptr, nullptr).toString(), "[SpecialPropertySplitter splitValues:null, parameters:null]");
}

TEST_F(ControlTest, AuxFunctions) {
    const double colour = 0x336699;
    // 0x336699 splits into bytes 0x33 = 51, 0x66 = 102 and 0x99 = 153.
    EXPECT_EQ(AuxFunctions::numberToR(colour), 51);
    EXPECT_EQ(AuxFunctions::numberToG(colour), 102);
    EXPECT_EQ(AuxFunctions::numberToB(colour), 153);
    EXPECT_EQ(AuxFunctions::numberToR(-1), 255);
    EXPECT_EQ(AuxFunctions::numberToB(std::nan("")), 0);
    // NaN gives 0, and 300.9 truncates to 300, whose low byte is 300 - 256 = 44.
    EXPECT_EQ(AuxFunctions::numberToB(300.9), 44);

    auto first = record({{"a", 1}, {"b", 2}});
    auto second = record({{"b", nullptr}, {"c", 3}});
    // Later records override earlier ones, a null value removes the key (so b is dropped), and the
    // inputs are left unchanged.
    auto merged = AuxFunctions::concatObjects({Value(first), Value(second)});
    EXPECT_EQ(merged->keys(), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(first->get("b").toNumber(), 2);
    EXPECT_EQ(AuxFunctions::concatObjects({})->keys().size(), 0u);
    // A null value and an empty record both have length 0.
    EXPECT_EQ(AuxFunctions::getObjectLength(nullptr), 0u);
    EXPECT_EQ(AuxFunctions::getObjectLength(Value(record())), 0u);
}

}  // namespace
}  // namespace velmora::transitions::testing
