/*
 * Checks the easing equations against values worked out by hand from their curves. Tweens::init
 * must register every equation under a lower-case name, and each name must resolve to an
 * EasingFunction that can also be called like a script function. Most tests call the equations
 * directly as (t, b, c, d, params), where t is elapsed time, b the start value, c the change and d
 * the duration. Curve values get a 1e-12 tolerance, while end points and branch boundaries must
 * match exactly. The tests also cover the optional parameter records for elastic and back, and
 * show that arguments are not validated.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/runtime.h"
#include "velmora/transitions/Equations.h"
#include "velmora/transitions/Tweens.h"

namespace velmora::transitions {
namespace {

using platform::Record;
using platform::Value;

// Passed as t to show that NaN flows through an equation and comes out as NaN rather than being
// rejected.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Empty fixture: the test main resets process state before each test, so trace lines and the
// Tweens registries start fresh.
class EquationsTest : public ::testing::Test {};

// Pairs a registry name with the function that must be registered under it.
struct NamedEquation {
    const char* name;
    EquationFn fn;
};

// Forty-two names: ten families times four (in, out, inOut, outIn) plus "easenone" and "linear",
// which both map to easeNone.
const NamedEquation kAllEquations[] = {
    {"easenone", &Equations::easeNone},
    {"linear", &Equations::easeNone},
    {"easeinquad", &Equations::easeInQuad},
    {"easeoutquad", &Equations::easeOutQuad},
    {"easeinoutquad", &Equations::easeInOutQuad},
    {"easeoutinquad", &Equations::easeOutInQuad},
    {"easeincubic", &Equations::easeInCubic},
    {"easeoutcubic", &Equations::easeOutCubic},
    {"easeinoutcubic", &Equations::easeInOutCubic},
    {"easeoutincubic", &Equations::easeOutInCubic},
    {"easeinquart", &Equations::easeInQuart},
    {"easeoutquart", &Equations::easeOutQuart},
    {"easeinoutquart", &Equations::easeInOutQuart},
    {"easeoutinquart", &Equations::easeOutInQuart},
    {"easeinquint", &Equations::easeInQuint},
    {"easeoutquint", &Equations::easeOutQuint},
    {"easeinoutquint", &Equations::easeInOutQuint},
    {"easeoutinquint", &Equations::easeOutInQuint},
    {"easeinsine", &Equations::easeInSine},
    {"easeoutsine", &Equations::easeOutSine},
    {"easeinoutsine", &Equations::easeInOutSine},
    {"easeoutinsine", &Equations::easeOutInSine},
    {"easeincirc", &Equations::easeInCirc},
    {"easeoutcirc", &Equations::easeOutCirc},
    {"easeinoutcirc", &Equations::easeInOutCirc},
    {"easeoutincirc", &Equations::easeOutInCirc},
    {"easeinexpo", &Equations::easeInExpo},
    {"easeoutexpo", &Equations::easeOutExpo},
    {"easeinoutexpo", &Equations::easeInOutExpo},
    {"easeoutinexpo", &Equations::easeOutInExpo},
    {"easeinelastic", &Equations::easeInElastic},
    {"easeoutelastic", &Equations::easeOutElastic},
    {"easeinoutelastic", &Equations::easeInOutElastic},
    {"easeoutinelastic", &Equations::easeOutInElastic},
    {"easeinback", &Equations::easeInBack},
    {"easeoutback", &Equations::easeOutBack},
    {"easeinoutback", &Equations::easeInOutBack},
    {"easeoutinback", &Equations::easeOutInBack},
    {"easeinbounce", &Equations::easeInBounce},
    {"easeoutbounce", &Equations::easeOutBounce},
    {"easeinoutbounce", &Equations::easeInOutBounce},
    {"easeoutinbounce", &Equations::easeOutInBounce},
};

// Init must register exactly 42 names, none with an upper-case letter, and each table name must
// map to its own equation.
TEST_F(EquationsTest, InitRegistersTheFortyTwoLowerCaseNames) {
    Tweens::init();
    auto names = Tweens::transitionNames();
    EXPECT_EQ(names.size(), 42u);
    for (const auto& name : names)
        for (char ch : name) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(ch))) << name;
    for (const auto& e : kAllEquations) {
        // The cast yields null if the registered transition is not an EasingFunction, and the
        // ASSERT then stops the loop at that name.
        auto fn = std::dynamic_pointer_cast<EasingFunction>(Tweens::transitionFor(e.name));
        ASSERT_NE(fn, nullptr) << e.name;
        EXPECT_EQ(fn->equation(), e.fn) << e.name;
    }
    // Compares the shared pointers, so both names must give the very same object, not just the
    // same equation.
    EXPECT_EQ(Tweens::transitionFor("linear"), Tweens::transitionFor("easenone"));
}

TEST_F(EquationsTest, RegisteredEquationCanBeCalledAsAFunction) {
    Tweens::init();
    // Arguments in (t, b, c, d) order: halfway through, from 0, change 1, duration 1. Out-quad
    // gives 1 - (1 - 0.5)^2 = 0.75.
    const Value args[] = {0.5, 0, 1, 1};
    EXPECT_DOUBLE_EQ(Tweens::transitionFor("easeoutquad")->call(nullptr, args).toNumber(), 0.75);
}

TEST_F(EquationsTest, ConstructingSaysItIsStatic) {
    Equations unused;
    (void)unused;
    // Constructing Equations only traces a warning and does not fail, so exactly one line is
    // expected.
    ASSERT_EQ(platform::Runtime::current().traceLines().size(), 1u);
    EXPECT_EQ(platform::Runtime::current().traceLines()[0], "Equations is a static class and should not be instantiated.");
}

// One equation call, with its arguments and its expected result.
struct Case {
    const char* label;
    EquationFn fn;
    double t, b, c, d;
    double expected;
};

// Values worked out by hand from the curves (b = 0, c = 1, d = 1 unless a case says otherwise).
const Case kPowerAndCurveCases[] = {
    {"none middle", &Equations::easeNone, 0.25, 10, 4, 1, 11},
    {"inQuad", &Equations::easeInQuad, 0.5, 0, 1, 1, 0.25},
    {"outQuad", &Equations::easeOutQuad, 0.5, 0, 1, 1, 0.75},
    {"inOutQuad first half", &Equations::easeInOutQuad, 0.25, 0, 1, 1, 0.125},
    {"inOutQuad second half", &Equations::easeInOutQuad, 0.75, 0, 1, 1, 0.875},
    {"outInQuad first half", &Equations::easeOutInQuad, 0.25, 0, 1, 1, 0.375},
    {"inCubic", &Equations::easeInCubic, 0.5, 0, 1, 1, 0.125},
    {"outCubic", &Equations::easeOutCubic, 0.5, 0, 1, 1, 0.875},
    {"inOutCubic first half", &Equations::easeInOutCubic, 0.25, 0, 1, 1, 0.0625},
    {"inOutCubic second half", &Equations::easeInOutCubic, 0.75, 0, 1, 1, 0.9375},
    {"inQuart", &Equations::easeInQuart, 0.5, 0, 1, 1, 0.0625},
    {"outQuart", &Equations::easeOutQuart, 0.5, 0, 1, 1, 0.9375},
    {"inOutQuart first half", &Equations::easeInOutQuart, 0.25, 0, 1, 1, 0.03125},
    {"inOutQuart second half", &Equations::easeInOutQuart, 0.75, 0, 1, 1, 0.96875},
    {"inQuint", &Equations::easeInQuint, 0.5, 0, 1, 1, 0.03125},
    {"outQuint", &Equations::easeOutQuint, 0.5, 0, 1, 1, 0.96875},
    {"inOutQuint first half", &Equations::easeInOutQuint, 0.25, 0, 1, 1, 0.015625},
    {"inOutQuint second half", &Equations::easeInOutQuint, 0.75, 0, 1, 1, 0.984375},
    {"inSine", &Equations::easeInSine, 0.5, 0, 1, 1, 0.29289321881345254},
    {"outSine", &Equations::easeOutSine, 0.5, 0, 1, 1, 0.7071067811865476},
    {"inOutSine", &Equations::easeInOutSine, 0.5, 0, 1, 1, 0.5},
    {"inCirc", &Equations::easeInCirc, 0.5, 0, 1, 1, 0.1339745962155614},
    {"outCirc", &Equations::easeOutCirc, 0.5, 0, 1, 1, 0.8660254037844386},
    {"inOutCirc first half", &Equations::easeInOutCirc, 0.25, 0, 1, 1, 0.0669872981077807},
    {"inOutCirc second half", &Equations::easeInOutCirc, 0.75, 0, 1, 1, 0.9330127018922193},
    {"inExpo middle", &Equations::easeInExpo, 0.5, 0, 1, 1, 0.03025},
    {"outExpo middle", &Equations::easeOutExpo, 0.5, 0, 1, 1, 0.96971875},
    {"inOutExpo first quarter", &Equations::easeInOutExpo, 0.25, 0, 1, 1, 0.015125},
    {"inBack", &Equations::easeInBack, 0.5, 0, 1, 1, -0.0876975},
    {"outBack", &Equations::easeOutBack, 0.5, 0, 1, 1, 1.0876975},
    {"inOutBack first half", &Equations::easeInOutBack, 0.25, 0, 1, 1, -0.09968184375},
    {"outBounce first arc", &Equations::easeOutBounce, 0.2, 0, 1, 1, 0.3025},
    {"outBounce second arc", &Equations::easeOutBounce, 0.5, 0, 1, 1, 0.765625},
    {"inBounce", &Equations::easeInBounce, 0.5, 0, 1, 1, 0.234375},
    {"inOutBounce first half", &Equations::easeInOutBounce, 0.25, 0, 1, 1, 0.1171875},
    {"inOutBounce second half", &Equations::easeInOutBounce, 0.75, 0, 1, 1, 0.8828125},
};

TEST_F(EquationsTest, ValuesAlongTheCurves) {
    for (const auto& c : kPowerAndCurveCases)
        EXPECT_NEAR(c.fn(c.t, c.b, c.c, c.d, nullptr), c.expected, 1e-12) << c.label;
}

// Values that must come out exactly, with no rounding slack.
const Case kExactCases[] = {
    {"inExpo start is exactly b", &Equations::easeInExpo, 0, 3, 1, 1, 3},
    {"inExpo end stops short", &Equations::easeInExpo, 1, 0, 1, 1, 0.999},
    {"inExpo end stops short from 10", &Equations::easeInExpo, 1, 10, 1, 1, 10.999},
    {"outExpo end is exactly b + c", &Equations::easeOutExpo, 7, 1, 2, 7, 3},
    {"outExpo start", &Equations::easeOutExpo, 0, 1, 2, 7, 1},
    {"inOutExpo start", &Equations::easeInOutExpo, 0, 4, 2, 8, 4},
    {"inOutExpo end", &Equations::easeInOutExpo, 8, 4, 2, 8, 6},
    // y = 1 is not below 1: the second half's formula.
    {"inOutExpo middle takes the second half", &Equations::easeInOutExpo, 0.5, 0, 1, 1, 1.0005 * 0.5},
    {"outElastic start", &Equations::easeOutElastic, 0, 1, 0.1, 500, 1},
    {"outElastic end", &Equations::easeOutElastic, 500, 1, 0.1, 500, 1.1},
    {"inElastic start", &Equations::easeInElastic, 0, 2, 3, 10, 2},
    {"inElastic end", &Equations::easeInElastic, 10, 2, 3, 10, 5},
    {"inOutElastic start", &Equations::easeInOutElastic, 0, 2, 3, 10, 2},
    {"inOutElastic end", &Equations::easeInOutElastic, 10, 2, 3, 10, 5},
    {"outBounce end", &Equations::easeOutBounce, 1, 2, 1, 1,
     2 + 1 * (7.5625 * (1 - 0.9545454545454546) * (1 - 0.9545454545454546) + 0.984375)},
};

// EXPECT_EQ with no tolerance. In expo, t = 0 returns b exactly, while in-expo at t = d gives 1 -
// 0.001 = 0.999 and never reaches b + c.
TEST_F(EquationsTest, ExactEndPoints) {
    for (const auto& c : kExactCases) EXPECT_EQ(c.fn(c.t, c.b, c.c, c.d, nullptr), c.expected) << c.label;
}

// Default elastic: period p = 0.3 * d = 150, amplitude a = c, and s = p/4 = 37.5. At t = 50: 0.1 *
// 2^-1 * sin((50 - 37.5) * 2pi / 150) + 1.1 = 0.05 * 0.5 + 1.1 = 1.125.
TEST_F(EquationsTest, ElasticRollOverOfTheButtonBounce) {
    // Scale 1 to 1.1 over 500 ms, no parameters.
    EXPECT_EQ(Equations::easeOutElastic(0, 1, 0.1, 500), 1);
    // At t = 100 the factor is 0.1 * 2^-2 times sin(5pi/6) = 0.5, giving 1.1125. At t = 150 it is
    // 0.1 * 2^-3 times sin(3pi/2) = -1, giving 1.0875.
    EXPECT_NEAR(Equations::easeOutElastic(50, 1, 0.1, 500), 1.125, 1e-12);
    EXPECT_NEAR(Equations::easeOutElastic(100, 1, 0.1, 500), 1.1125, 1e-12);
    EXPECT_NEAR(Equations::easeOutElastic(150, 1, 0.1, 500), 1.0875, 1e-12);
    EXPECT_EQ(Equations::easeOutElastic(500, 1, 0.1, 500), 1.1);
}

TEST_F(EquationsTest, ElasticParameters) {
    // Wraps a record of named parameters in a Value, the form the equations take as their fifth
    // argument.
    auto params = [](std::initializer_list<std::pair<std::string, Value>> init) { return Value(Record::make(init)); };
    const double plain = Equations::easeOutElastic(50, 1, 0.1, 500);
    // An amplitude below |c|, or 0, is ignored.
    EXPECT_EQ(Equations::easeOutElastic(50, 1, 0.1, 500, params({{"amplitude", 0.05}})), plain);
    EXPECT_EQ(Equations::easeOutElastic(50, 1, 0.1, 500, params({{"amplitude", 0}})), plain);
    // An amplitude that is not a number is treated like one that is too small, and the default
    // curve is kept.
    EXPECT_EQ(Equations::easeOutElastic(50, 1, 0.1, 500, params({{"amplitude", "lots"}})), plain);
    // A larger amplitude is used: s = p/(2 pi) * asin(c/a) = 12.5 here, so the sine is at its peak.
    EXPECT_NEAR(Equations::easeOutElastic(50, 1, 0.1, 500, params({{"amplitude", 0.2}})), 1.2, 1e-12);
    // A period without amplitude: a = c, s = p/4.
    EXPECT_NEAR(Equations::easeOutElastic(50, 1, 0.1, 500, params({{"period", 100}})), 1.15, 1e-12);
    // A negative change keeps its sign in the amplitude.
    EXPECT_NEAR(Equations::easeOutElastic(50, 1, -0.1, 500), 0.875, 1e-12);
    // Parameters that test false count as absent.
    EXPECT_EQ(Equations::easeOutElastic(50, 1, 0.1, 500, Value(0)), plain);
    // Zero and the empty string both test false, so the whole parameter argument counts as absent.
    EXPECT_EQ(Equations::easeOutElastic(50, 1, 0.1, 500, Value("")), plain);
    // InOut's own default period is d * (0.3 * 1.5) as computed in doubles.
    // The two periods differ in the last bit only, which shows at some points of the curve.
    int differing = 0;
    // 0.44999999999999996 is what 0.3 * 1.5 gives in doubles, so it must reproduce the default at
    // all 99 points. The literal 0.45 is one bit higher and must change at least one point.
    for (int i = 1; i < 100; ++i) {
        const double t = i / 100.0;
        const double inOutPlain = Equations::easeInOutElastic(t, 0, 1, 1);
        EXPECT_EQ(Equations::easeInOutElastic(t, 0, 1, 1, params({{"period", 0.44999999999999996}})), inOutPlain);
        if (Equations::easeInOutElastic(t, 0, 1, 1, params({{"period", 0.45}})) != inOutPlain) ++differing;
    }
    EXPECT_GT(differing, 0);
}

// With the default overshoot of 1.70158, in-back at 0.5 gives 0.25 * (2.70158 * 0.5 - 1.70158) =
// -0.0876975. An empty record or a non-numeric overshoot keeps that default.
TEST_F(EquationsTest, BackOvershoot) {
    auto params = [](const Value& v) { return Value(Record::make({{"overshoot", v}})); };
    const double plain = Equations::easeInBack(0.5, 0, 1, 1);
    EXPECT_EQ(Equations::easeInBack(0.5, 0, 1, 1, Value(Record::make())), plain);
    EXPECT_EQ(Equations::easeInBack(0.5, 0, 1, 1, params("abc")), plain);
    // No overshoot turns In into a cubic.
    EXPECT_NEAR(Equations::easeInBack(0.5, 0, 1, 1, params(0)), 0.125, 1e-15);
    EXPECT_EQ(Equations::easeInOutBack(0.25, 0, 1, 1, params("abc")), Equations::easeInOutBack(0.25, 0, 1, 1));
}

// Each arc is 7.5625 * (t - centre)^2 + lift, scaled by c = 3 here. At t = 1/2.75 the second arc's
// centre and lift must be used, not the first's.
TEST_F(EquationsTest, BounceBranchBoundaries) {
    // At each boundary the next arc's formula applies (strict comparisons).
    const double boundaries[] = {1 / 2.75, 2 / 2.75, 2.5 / 2.75};
    const double centres[] = {1.5 / 2.75, 2.25 / 2.75, 2.625 / 2.75};
    const double lifts[] = {0.75, 0.9375, 0.984375};
    for (int i = 0; i < 3; ++i) {
        // Each boundary is measured from the next arc's centre, which proves the comparisons are
        // strict.
        const double x = boundaries[i] - centres[i];
        EXPECT_EQ(Equations::easeOutBounce(boundaries[i], 0, 3, 1), 3 * (7.5625 * x * x + lifts[i])) << i;
    }
    // Pins the double values of the boundary literals, so that 0.9545454545454546 in the exact
    // "outBounce end" case equals 2.625/2.75.
    EXPECT_EQ(1 / 2.75, 0.36363636363636365);
    EXPECT_EQ(2.625 / 2.75, 0.9545454545454546);
}

// Each out-in equation reaches b + c/2 = 10 + 4/2 = 12 at half the duration.
TEST_F(EquationsTest, OutInEquationsReachHalfWayAtHalfTime) {
    const EquationFn outIn[] = {&Equations::easeOutInQuad,  &Equations::easeOutInCubic,   &Equations::easeOutInQuart,
                                &Equations::easeOutInQuint, &Equations::easeOutInSine,    &Equations::easeOutInCirc,
                                &Equations::easeOutInExpo,  &Equations::easeOutInElastic, &Equations::easeOutInBack,
                                &Equations::easeOutInBounce};
    // fn is a plain function pointer, so the parameter argument must be passed explicitly, here as
    // nullptr.
    for (auto fn : outIn) EXPECT_NEAR(fn(5, 10, 4, 10, nullptr), 12, 1e-12);
    // The second half is the In form over the whole duration from b + c/2.
    EXPECT_EQ(Equations::easeOutInQuad(7.5, 10, 4, 10), Equations::easeInQuad(5, 12, 2, 10));
    // The first half is the Out form with t doubled and c halved: t = 2 becomes t = 4 with change
    // 2.
    EXPECT_EQ(Equations::easeOutInElastic(2, 10, 4, 10), Equations::easeOutElastic(4, 10, 2, 10));
}

TEST_F(EquationsTest, NoArgumentChecks) {
    // At t = 2, in-circ takes the square root of 1 - 4, which yields NaN instead of being clamped.
    EXPECT_TRUE(std::isnan(Equations::easeInCirc(2, 0, 1, 1)));
    EXPECT_TRUE(std::isnan(Equations::easeOutQuad(kNaN, 0, 1, 1)));
    EXPECT_TRUE(std::isnan(Equations::easeOutBounce(kNaN, 0, 1, 1)));
}

}  // namespace
}  // namespace velmora::transitions
