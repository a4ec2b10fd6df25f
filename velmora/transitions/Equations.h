// The easing equations: pure functions that turn the time elapsed in a tween into the value of
// one tweened property. Every equation takes (t, b, c, d, params): the time elapsed, the begin
// value, the total change, the duration (in the same unit as t) and the tween's transition
// parameters ("period", "amplitude" for Elastic, "overshoot" for Back; a value that tests false
// means none).
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "platform/core/value.h"

namespace velmora::transitions {

using EquationFn = double (*)(double t, double b, double c, double d, const platform::Value& params);

// An easing equation as a callable runtime value. The engine recognises it and calls the native
// equation directly; anything else that calls it goes through the generic call with
// (t, b, c, d[, params]).
class EasingFunction : public platform::Function {
public:
    EasingFunction(EquationFn equation, std::string name);
    static std::shared_ptr<EasingFunction> make(EquationFn equation, std::string name) {
        return std::make_shared<EasingFunction>(equation, std::move(name));
    }
    EquationFn equation() const { return equation_; }

private:
    EquationFn equation_;
};

// Out-expo's formula: the Out side scales up to meet the end, which is caught exactly by an
// equality test of t. Equations::easeOutExpo is this; the engine's frame pass inlines it, since
// out-expo is the default easing and the common one.
inline double outExpoFormula(double t, double b, double c, double d) {
    if (t == d) return b + c;
    return c * 1.001 * (-std::pow(2.0, -10 * t / d) + 1) + b;
}

class Equations {
public:
    // Nothing uses an instance; constructing one only says so on the debug trace.
    Equations();

    // Registers the 42 transition names with Tweens::registerTransition.
    static void init();

    static double easeNone(double t, double b, double c, double d, const platform::Value& p = nullptr);

    static double easeInQuad(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutQuad(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeInOutQuad(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutInQuad(double t, double b, double c, double d, const platform::Value& p = nullptr);

    static double easeInCubic(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutCubic(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeInOutCubic(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutInCubic(double t, double b, double c, double d, const platform::Value& p = nullptr);

    static double easeInQuart(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutQuart(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeInOutQuart(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutInQuart(double t, double b, double c, double d, const platform::Value& p = nullptr);

    static double easeInQuint(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutQuint(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeInOutQuint(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutInQuint(double t, double b, double c, double d, const platform::Value& p = nullptr);

    static double easeInSine(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutSine(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeInOutSine(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutInSine(double t, double b, double c, double d, const platform::Value& p = nullptr);

    static double easeInCirc(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutCirc(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeInOutCirc(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutInCirc(double t, double b, double c, double d, const platform::Value& p = nullptr);

    static double easeInExpo(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutExpo(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeInOutExpo(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutInExpo(double t, double b, double c, double d, const platform::Value& p = nullptr);

    static double easeInElastic(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutElastic(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeInOutElastic(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutInElastic(double t, double b, double c, double d, const platform::Value& p = nullptr);

    static double easeInBack(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutBack(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeInOutBack(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutInBack(double t, double b, double c, double d, const platform::Value& p = nullptr);

    static double easeInBounce(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutBounce(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeInOutBounce(double t, double b, double c, double d, const platform::Value& p = nullptr);
    static double easeOutInBounce(double t, double b, double c, double d, const platform::Value& p = nullptr);
};

}  // namespace velmora::transitions
