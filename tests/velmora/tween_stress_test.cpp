// Random operations on the tween engine, about 40 % of them made from inside its users' code:
// onStart, onUpdate, onComplete, onOverwrite, onError, a script easing, a special property's get
// and set, and the setters of C++ targets, nested up to three deep. Some of that code fails, some
// raises frame events. The list must stay consistent after every step, and at the end, with
// everything removed, the engine stops and every record is released. Meant to run under the
// sanitizers; each seed is a test of its own (Seeds/StressTest.RandomOperations/<n>).
#include <cmath>
#include <map>
#include <random>
#include <set>

#include "tests/velmora/tween_fixture.h"

namespace velmora::transitions::testing {
namespace {

// A parameterized fixture that builds eleven targets, script callbacks, a script easing and the
// "_w" special property, all of whose code calls userCode. It then drives the engine through
// kSteps steps of one to three random operations and a frame, asserting the list invariant after
// each step. userCode may call operation again, so operations nest through the engine. depth and
// opsAtDepth track how deep each operation runs, contexts counts which kind of code nested, and
// seen keeps weak pointers to every record met so the end can check all were released. Only
// top-level calls catch ScriptError, through topLevel.
constexpr int kSteps = 1500;
constexpr int kMaxDepth = 3;
// userCode stops nesting once nested operations reach this share of all operations, except for
// each kind's first three nestings; the end of the test expects the share to land between 0.3 and
// 0.5.
constexpr double kNestedShare = 0.4;
// Non-finite values go to setTimeScale, to a record's timeComplete and PropertyInfoObj fields, and
// to a caller's count.
const double kNaN = std::nan("");
const double kInfinity = INFINITY;

class StressTest : public TweenTest, public ::testing::WithParamInterface<uint32_t> {
protected:
    void SetUp() override {
        TweenTest::SetUp();
        // chance and pick both draw from this generator, so the seed fixes every choice they make.
        rng.seed(GetParam());
        // There are eleven targets in all: three records with x, y and z, two sprites, three
        // hooked targets, and three plain values that are not objects. randomTarget picks among
        // them evenly.
        for (int i = 0; i < 3; ++i) targets.push_back(record({{"x", 0}, {"y", 0}, {"z", 0}}));
        for (int i = 0; i < 2; ++i) targets.push_back(platform::DisplayObject::make<platform::Sprite>());
        for (int i = 0; i < 3; ++i) {
            auto hooked = HookedTarget::make();
            // Runs after each write to this target, so a tween's update can nest operations or
            // throw from a C++ setter.
            hooked->afterWrite = [this](HookedTarget&) { userCode("C++ setter"); };
            targets.push_back(hooked);
        }
        targets.insert(targets.end(), {Value(7), Value(-2.5), Value("label")});

        // Each callback's function captures its kind, so contexts counts nestings per callback
        // name; it returns undefined.
        auto callback = [this](const char* kind) {
            return Value(platform::Function::make([this, kind](const Value&, std::span<const Value>) {
                userCode(kind);
                return Value();
            }));
        };
        for (const char* kind : {"onStart", "onUpdate", "onComplete", "onOverwrite", "onError"}) callbacks[kind] = callback(kind);
        // Linear, or a constant start value, which is a number even for a time that is not one.
        scriptEasing = platform::Function::make([this](const Value&, std::span<const Value> a) {
            userCode("easing");
            const double t = a[0].toNumber(), b = a[1].toNumber(), c = a[2].toNumber(), d = a[3].toNumber();
            // The coin is tossed on every call, so a tween using this easing can jump between its
            // start value and the linear value from frame to frame. For example, t 1, b 0, c 10
            // and d 2 gives 0 or 5.
            return Value(chance(0.5) ? b : c * t / d + b);
        });
        Tweens::registerSpecialProperty(
            "_w",
            platform::Function::make([this](const Value&, std::span<const Value> a) {
                userCode("getValue");
                // Objects read and write their own "w" entry; any other target reads 0 and its
                // writes are dropped, but both paths run userCode first.
                return a[0].isObject() ? a[0].asObject()->get("w") : Value(0);
            }),
            platform::Function::make([this](const Value&, std::span<const Value> a) {
                userCode("setValue");
                if (a[0].isObject()) a[0].asObject()->set("w", a[1]);
                return Value();
            }));
        registerHalfModifier();
    }

    // True with probability p: never for p at or below 0, always for p of 1 or more.
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    // Returns a uniform index in 0..n-1. n must be at least 1, which is why callers add 1 or 2 to
    // the list length before passing it.
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }
    template <class T>
    T pickOf(std::initializer_list<T> options) {
        return options.begin()[pick(options.size())];
    }
    Value randomTarget() { return targets[pick(targets.size())]; }
    std::shared_ptr<TweenListObj> randomTween() {
        const size_t length = Tweens::tweenListLength();
        // Null on an empty list; the callers then skip their operation.
        return length ? Tweens::tweenAt(pick(length)) : nullptr;
    }

    // Users' code of any kind: now and then it makes operations on the engine, frame events among
    // them (within the share of nested operations, and a few times for every kind in any case),
    // and now and then it fails.
    void userCode(const char* kind) {
        const size_t nested = opsAtDepth[1] + opsAtDepth[2] + opsAtDepth[3];
        // Example: after 100 operations with 41 nested, 41 is not below 40, so only a kind that
        // has nested fewer than three times may nest. Even then it still needs the depth limit and
        // a fair coin.
        const bool wanted = contexts[kind] < 3 || static_cast<double>(nested) < kNestedShare * static_cast<double>(totalOps());
        if (depth < kMaxDepth && wanted && chance(0.5)) {
            // Counted once per nesting, before its one or two operations run.
            ++contexts[kind];
            ++depth;
            // The destructor lowers depth again even when a nested operation throws, so a failure
            // unwinding through here leaves depth right for the caller.
            struct Leave {
                int& depth;
                ~Leave() { --depth; }
            } leave{depth};
            const size_t n = 1 + pick(2);
            for (size_t i = 0; i < n; ++i) operation();
        }
        // Thrown whether or not this call nested, so about one call in seventeen fails into the
        // engine code that called it.
        if (chance(0.06)) throw platform::ScriptError("stress", std::string("at ") + kind);
    }

    size_t totalOps() const { return opsAtDepth[0] + opsAtDepth[1] + opsAtDepth[2] + opsAtDepth[3]; }

    // With caller set, only the timing, easing and callback keys are filled, plus count and
    // waitFrames. Otherwise the tweened properties and tween options are added instead.
    Value randomParams(bool caller) {
        auto p = record();
        const bool useFrames = chance(0.15);
        // Frame-based tweens take whole frame counts and the others take seconds; a delay follows
        // the same unit.
        p->set("time", useFrames ? pickOf({0, 2, 5}) : pickOf({0.0, 0.02, 0.1, 0.5}));
        if (chance(0.2)) p->set("delay", useFrames ? 1 : 0.05);
        if (useFrames) p->set("useFrames", true);
        // Besides known names, the choice includes the script easing, undefined, an unknown name
        // and an empty string.
        p->set("transition", pickOf<Value>({"linear", "easeOutExpo", "easeOutElastic", "easeInOutBack", Value(scriptEasing),
                                            Value(), "noSuchEasing", ""}));
        if (chance(0.01)) p->set("transition", 3);  // fails
        for (const auto& [name, fn] : callbacks)
            if (chance(name == "onError" ? 0.6 : 0.3)) p->set(name, fn);
        if (chance(0.2)) p->set("onUpdateParams", platform::List::make({Value(1), Value("a")}));
        if (chance(0.1)) p->set("onCompleteScope", randomTarget());
        if (chance(0.01)) p->set("onStart", 3);  // fails
        if (caller) {
            p->set("count", pickOf<Value>({Value(), 0, 1, 3, kInfinity, -kInfinity}));
            if (chance(0.3)) p->set("waitFrames", true);
            return p;
        }
        for (const char* name : {"x", "y", "z", "alpha", "_w"})
            if (chance(0.4)) p->set(name, pickOf({-10, 1, 50}));
        if (chance(0.05)) p->set("_half", "x");
        if (chance(0.3)) p->set("overwrite", chance(0.5));
        if (chance(0.1)) p->set("rounded", true);
        if (chance(0.1)) p->set("skipUpdates", 2);
        return p;
    }

    // Returns one target 85 % of the time and a two-element list whose second entry may be null
    // 10.5 % of the time. The remaining 4.5 % is either an empty list or a null followed by a
    // target.
    Value addTarget() {
        if (chance(0.85)) return randomTarget();
        if (chance(0.7)) return platform::List::make({randomTarget(), chance(0.3) ? Value(nullptr) : randomTarget()});
        return platform::List::make(chance(0.5) ? std::vector<Value>{} : std::vector<Value>{Value(nullptr), randomTarget()});
    }

    // One operation, chosen at random; from inside users' code its failures go back to that code.
    void operation() {
        // Counted before the switch, so an operation that throws still counts at the depth it ran
        // at.
        ++opsAtDepth[depth];
        const Value target = randomTarget();
        // The fourteen cases are equally likely; adding a tween takes three of them.
        switch (pick(14)) {
            case 0:
            case 1:
            case 2:
                Tweens::addTween(addTarget(), randomParams(false));
                break;
            case 3:
                Tweens::addCaller(addTarget(), randomParams(true));
                break;
            case 4:
                chance(0.5) ? Tweens::removeTweens(target) : Tweens::removeTweens(target, "x", "_w", 5);
                break;
            case 5:
                chance(0.5) ? Tweens::pauseTweens(target, pickOf({"x", "y"})) : Tweens::pauseTweens(target);
                break;
            case 6:
                chance(0.5) ? Tweens::resumeTweens(target, "y") : Tweens::resumeTweens(target);
                break;
            case 7:
                // resumeAllTweens appears twice, so it is chosen half the time and the other two a
                // quarter each.
                pickOf({&Tweens::removeAllTweens, &Tweens::pauseAllTweens, &Tweens::resumeAllTweens, &Tweens::resumeAllTweens})();
                break;
            case 8:
                // The index runs from 0 to the list length, one past the last record.
                Tweens::splitTweens(static_cast<double>(pick(Tweens::tweenListLength() + 1)), {pickOf<std::string>({"x", "y", "_w"})});
                break;
            case 9:
                Tweens::setTimeScale(pickOf({1.0, 1.0, 0.5, 2.0, kNaN, 0.0}));
                break;
            case 10:
                if (auto tween = randomTween()) tween->setScope(chance(0.1) ? Value(nullptr) : randomTarget());
                break;
            case 11:
                if (auto tween = randomTween()) {
                    const std::string name = pickOf<std::string>({"x", "y", "z", "w"});
                    if (chance(0.5))
                        tween->properties.set(name, PropertyInfoObj(kNaN, 9, 9, kNaN, nullptr, false, nullptr, nullptr));
                    else
                        tween->properties.remove(name);
                    if (chance(0.3)) tween->timeComplete += pickOf({-200.0, 300.0, kNaN});
                    if (chance(0.2)) tween->timeStart -= 100;
                }
                break;
            case 12: {
                // The index runs from -1 to one past the end: with three records pick(5) gives
                // 0..4, so the index is -1..3.
                const double index = static_cast<double>(pick(Tweens::tweenListLength() + 2)) - 1;
                pickOf({&Tweens::pauseTweenByIndex, &Tweens::resumeTweenByIndex})(index);
                if (chance(0.3)) Tweens::removeTweenByIndex(index, chance(0.2));
                break;
            }
            case 13: {
                ++frameEventsRaised;
                clock->advance(pickOf({0, 16}));
                auto event = platform::Event::make(platform::event_type::ENTER_FRAME);
                // Called directly, so a frame event can arrive from inside user code that the
                // engine is already running.
                Tweens::onEnterFrame(*event);
                break;
            }
        }
        // Reached only when the operation returns normally.
        noteRecords();
    }

    void noteRecords() {
        // The length is read again on each pass. seen holds weak pointers, so noting a record does
        // not keep it alive for the final check.
        for (size_t i = 0; i < Tweens::tweenListLength(); ++i)
            if (auto tween = Tweens::tweenAt(i)) seen.insert(tween);
    }

    // At the top level a failure only counts.
    template <class F>
    void topLevel(F&& f) {
        try {
            f();
        } catch (const platform::ScriptError&) {
            ++failures;
        }
    }

    std::mt19937 rng;
    std::vector<Value> targets;
    std::map<std::string, Value> callbacks;
    std::shared_ptr<platform::Function> scriptEasing;
    // Nesting level of the running operation: 0 at top level and at most kMaxDepth.
    int depth = 0;
    size_t opsAtDepth[kMaxDepth + 1] = {};
    std::map<std::string, int> contexts;  // operations made from each kind of users' code
    int frameEventsRaised = 0, failures = 0;
    // owner_less orders weak pointers by their control block, so a record met many times is stored
    // once and stays comparable after it expires.
    std::set<std::weak_ptr<TweenListObj>, std::owner_less<>> seen;
};

TEST_P(StressTest, RandomOperations) {
    for (int step = 0; step < kSteps; ++step) {
        // One to three operations, then a frame of 0 to 100 ms.
        const size_t n = 1 + pick(3);
        for (size_t i = 0; i < n; ++i) topLevel([&] { operation(); });
        topLevel([&] { frame(pickOf({0, 16, 16, 33, 100})); });
        // Stops the run at the first step whose list is inconsistent, naming the step.
        ASSERT_EQ(Tweens::listInvariantBreach(), "") << "step " << step;
    }
    Tweens::removeAllTweens();
    frame(16);
    frame(16);
    EXPECT_FALSE(Tweens::engineExists());
    EXPECT_FALSE(Tweens::hasTweenList());
    EXPECT_EQ(platform::enterFrameListenerCount(), 0u);
    size_t alive = 0;
    // A record still alive after the engine has stopped counts against the run.
    for (const auto& record : seen) alive += !record.expired();
    EXPECT_EQ(alive, 0u) << "of " << seen.size() << " records";

    // The run did what it is meant to do.
    const double nested = static_cast<double>(totalOps() - opsAtDepth[0]) / static_cast<double>(totalOps());
    EXPECT_GT(nested, 0.3);
    EXPECT_LT(nested, 0.5);
    // At least one operation ran at the deepest allowed level.
    EXPECT_GT(opsAtDepth[kMaxDepth], 0u);
    for (const char* kind : {"onStart", "onUpdate", "onComplete", "onOverwrite", "onError", "easing", "getValue", "setValue", "C++ setter"})
        EXPECT_GT(contexts[kind], 0) << kind;
    EXPECT_GT(frameEventsRaised, 0);
    EXPECT_GT(failures, 0);
}

// Each seed is a separate, reproducible test case.
INSTANTIATE_TEST_SUITE_P(Seeds, StressTest, ::testing::Values(1u, 2u, 3u, 4u, 5u));

}  // namespace
}  // namespace velmora::transitions::testing
