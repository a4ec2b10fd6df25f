/*
 * Easing equations map a time t within a duration d to a value that starts at b and changes by c,
 * with an optional record of period, amplitude and overshoot parameters. EasingFunction wraps one
 * equation as a platform function that turns script arguments into numbers. init registers one
 * such callable per lowercase name with Tweens, and "easenone" and "linear" share one. The OutIn
 * variants run through outIn, and the Bounce In and InOut forms are built from easeOutBounce. No
 * equation keeps state between calls.
 */
#include "velmora/transitions/Equations.h"

#include <cmath>
#include <limits>

#include "platform/core/runtime.h"
#include "velmora/transitions/Tweens.h"

namespace velmora::transitions {

using platform::Value;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = kPi + kPi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A key of the transition parameters as a number; NaN when the parameters or the key are absent
// or the value is not a number.
double param(const Value& params, const char* key) {
    // A falsy or non-object value stands for absent parameters.
    if (!params.truthy() || !params.isObject()) return kNaN;
    return params.asObject()->get(key).toNumber();
}

double pow2(double e) { return std::pow(2.0, e); }

// The Elastic amplitude a and phase shift s for a period p.
void elasticShape(const Value& params, double c, double p, double& a, double& s) {
    // A NaN or absent amplitude counts as 0.
    double amplitude = param(params, "amplitude");
    if (std::isnan(amplitude)) amplitude = 0;
    // Example: c 10, amplitude 20 and p 0.3 take the else branch, where asin(0.5) is π/6, so s is
    // 0.3/(2π)·π/6 = 0.025. Amplitude 5 instead keeps a at 10 and s at 0.075.
    if (amplitude == 0 || amplitude < std::fabs(c)) {
        a = c;
        s = p / 4;
    } else {
        a = amplitude;
        s = p / kTwoPi * std::asin(c / a);
    }
}

double overshoot(const Value& params) {
    double s = param(params, "overshoot");
    // An absent or non-numeric overshoot falls back to 1.70158.
    return std::isnan(s) ? 1.70158 : s;
}

// Out for the first half, In for the second.
double outIn(EquationFn out, EquationFn in, double t, double b, double c, double d, const Value& p) {
    // Example with d 1 and c 10: t 0.25 runs out(0.5, b, 5, 1), the Out curve at double speed over
    // half the change, and t 0.75 runs in(0.5, b + 5, 5, 1). A t of exactly d/2 takes the In
    // branch.
    if (d / 2 > t) return out(t * 2, b, c / 2, d, p);
    return in(t * 2 - d, b + c / 2, c / 2, d, p);
}

}  // namespace

EasingFunction::EasingFunction(EquationFn equation, std::string name)
    : platform::Function(
          [equation](const Value&, std::span<const Value> args) -> Value {
              // Missing arguments become NaN rather than failing.
              auto arg = [&](size_t i) { return i < args.size() ? args[i].toNumber() : kNaN; };
              // Static, so the reference passed for a missing fifth argument stays valid after the
              // lambda returns.
              static const Value none(nullptr);
              return equation(arg(0), arg(1), arg(2), arg(3), args.size() > 4 ? args[4] : none);
          },
          std::move(name)),
      equation_(equation) {}

// Construction only traces a warning; every equation is static.
Equations::Equations() { platform::trace("Equations is a static class and should not be instantiated."); }

void Equations::init() {
    struct Entry {
        const char* name;
        EquationFn fn;
    };
    static const Entry entries[] = {
        {"easenone", &easeNone},
        {"linear", &easeNone},
        {"easeinquad", &easeInQuad},
        {"easeoutquad", &easeOutQuad},
        {"easeinoutquad", &easeInOutQuad},
        {"easeoutinquad", &easeOutInQuad},
        {"easeincubic", &easeInCubic},
        {"easeoutcubic", &easeOutCubic},
        {"easeinoutcubic", &easeInOutCubic},
        {"easeoutincubic", &easeOutInCubic},
        {"easeinquart", &easeInQuart},
        {"easeoutquart", &easeOutQuart},
        {"easeinoutquart", &easeInOutQuart},
        {"easeoutinquart", &easeOutInQuart},
        {"easeinquint", &easeInQuint},
        {"easeoutquint", &easeOutQuint},
        {"easeinoutquint", &easeInOutQuint},
        {"easeoutinquint", &easeOutInQuint},
        {"easeinsine", &easeInSine},
        {"easeoutsine", &easeOutSine},
        {"easeinoutsine", &easeInOutSine},
        {"easeoutinsine", &easeOutInSine},
        {"easeincirc", &easeInCirc},
        {"easeoutcirc", &easeOutCirc},
        {"easeinoutcirc", &easeInOutCirc},
        {"easeoutincirc", &easeOutInCirc},
        {"easeinexpo", &easeInExpo},
        {"easeoutexpo", &easeOutExpo},
        {"easeinoutexpo", &easeInOutExpo},
        {"easeoutinexpo", &easeOutInExpo},
        {"easeinelastic", &easeInElastic},
        {"easeoutelastic", &easeOutElastic},
        {"easeinoutelastic", &easeInOutElastic},
        {"easeoutinelastic", &easeOutInElastic},
        {"easeinback", &easeInBack},
        {"easeoutback", &easeOutBack},
        {"easeinoutback", &easeInOutBack},
        {"easeoutinback", &easeOutInBack},
        {"easeinbounce", &easeInBounce},
        {"easeoutbounce", &easeOutBounce},
        {"easeinoutbounce", &easeInOutBounce},
        {"easeoutinbounce", &easeOutInBounce},
    };
    // One callable per equation, made once and shared by every registration of the run.
    static const std::vector<std::shared_ptr<EasingFunction>> functions = [] {
        std::vector<std::shared_ptr<EasingFunction>> out;
        std::shared_ptr<EasingFunction> none;
        for (const auto& e : entries) {
            // "linear" reuses the callable made for "easenone", which comes before it in entries.
            if (e.fn == &easeNone && none) {
                out.push_back(none);
                continue;
            }
            out.push_back(EasingFunction::make(e.fn, e.name));
            if (e.fn == &easeNone) none = out.back();
        }
        return out;
    }();
    // functions was built in entries order, so index i names the same equation. The callables are
    // made once, but each call of init registers them again.
    for (size_t i = 0; i < functions.size(); ++i) Tweens::registerTransition(entries[i].name, functions[i]);
}

// Example: t 1, b 0, c 10 and d 2 give 5.
double Equations::easeNone(double t, double b, double c, double d, const Value&) { return c * t / d + b; }

// Quad
double Equations::easeInQuad(double t, double b, double c, double d, const Value&) {
    // Example: t 1, d 2 and c 10 give 2.5 here, while easeOutQuad gives 7.5.
    double x = t / d;
    return c * x * x + b;
}
double Equations::easeOutQuad(double t, double b, double c, double d, const Value&) {
    double x = t / d;
    return -c * x * (x - 2) + b;
}
double Equations::easeInOutQuad(double t, double b, double c, double d, const Value&) {
    // y counts half-durations from 0 to 2; y below 1 is the first half.
    double y = t / (d / 2);
    if (y < 1) return c / 2 * y * y + b;
    // At y 2 the product (1)(-1) - 1 is -2, so the result is b + c.
    return -c / 2 * ((y - 1) * (y - 3) - 1) + b;
}
double Equations::easeOutInQuad(double t, double b, double c, double d, const Value& p) {
    return outIn(&easeOutQuad, &easeInQuad, t, b, c, d, p);
}

// Cubic
double Equations::easeInCubic(double t, double b, double c, double d, const Value&) {
    double x = t / d;
    return c * x * x * x + b;
}
double Equations::easeOutCubic(double t, double b, double c, double d, const Value&) {
    // x runs from -1 at t 0 to 0 at t d, so x³ + 1 goes from 0 to 1.
    double x = t / d - 1;
    return c * (x * x * x + 1) + b;
}
double Equations::easeInOutCubic(double t, double b, double c, double d, const Value&) {
    double y = t / (d / 2);
    if (y < 1) return c / 2 * y * y * y + b;
    y -= 2;
    return c / 2 * (y * y * y + 2) + b;
}
double Equations::easeOutInCubic(double t, double b, double c, double d, const Value& p) {
    return outIn(&easeOutCubic, &easeInCubic, t, b, c, d, p);
}

// Quart
double Equations::easeInQuart(double t, double b, double c, double d, const Value&) {
    double x = t / d;
    return c * x * x * x * x + b;
}
double Equations::easeOutQuart(double t, double b, double c, double d, const Value&) {
    double x = t / d - 1;
    return -c * (x * x * x * x - 1) + b;
}
double Equations::easeInOutQuart(double t, double b, double c, double d, const Value&) {
    double y = t / (d / 2);
    if (y < 1) return c / 2 * y * y * y * y + b;
    y -= 2;
    return -c / 2 * (y * y * y * y - 2) + b;
}
double Equations::easeOutInQuart(double t, double b, double c, double d, const Value& p) {
    return outIn(&easeOutQuart, &easeInQuart, t, b, c, d, p);
}

// Quint
double Equations::easeInQuint(double t, double b, double c, double d, const Value&) {
    double x = t / d;
    return c * x * x * x * x * x + b;
}
double Equations::easeOutQuint(double t, double b, double c, double d, const Value&) {
    double x = t / d - 1;
    return c * (x * x * x * x * x + 1) + b;
}
double Equations::easeInOutQuint(double t, double b, double c, double d, const Value&) {
    double y = t / (d / 2);
    if (y < 1) return c / 2 * y * y * y * y * y + b;
    y -= 2;
    return c / 2 * (y * y * y * y * y + 2) + b;
}
double Equations::easeOutInQuint(double t, double b, double c, double d, const Value& p) {
    return outIn(&easeOutQuint, &easeInQuint, t, b, c, d, p);
}

// Sine
double Equations::easeInSine(double t, double b, double c, double d, const Value&) {
    // At t 0 the cosine is 1 and the result is b; at t d it is 0 and the result is b + c.
    return -c * std::cos(t / d * (kPi / 2)) + c + b;
}
double Equations::easeOutSine(double t, double b, double c, double d, const Value&) {
    return c * std::sin(t / d * (kPi / 2)) + b;
}
double Equations::easeInOutSine(double t, double b, double c, double d, const Value&) {
    return -c / 2 * (std::cos(kPi * t / d) - 1) + b;
}
double Equations::easeOutInSine(double t, double b, double c, double d, const Value& p) {
    return outIn(&easeOutSine, &easeInSine, t, b, c, d, p);
}

// Circ
double Equations::easeInCirc(double t, double b, double c, double d, const Value&) {
    double x = t / d;
    // For t beyond d in either direction, the root's argument is negative and the result is NaN.
    return -c * (std::sqrt(1 - x * x) - 1) + b;
}
double Equations::easeOutCirc(double t, double b, double c, double d, const Value&) {
    double x = t / d - 1;
    return c * std::sqrt(1 - x * x) + b;
}
double Equations::easeInOutCirc(double t, double b, double c, double d, const Value&) {
    double y = t / (d / 2);
    if (y < 1) return -c / 2 * (std::sqrt(1 - y * y) - 1) + b;
    y -= 2;
    return c / 2 * (std::sqrt(1 - y * y) + 1) + b;
}
double Equations::easeOutInCirc(double t, double b, double c, double d, const Value& p) {
    return outIn(&easeOutCirc, &easeInCirc, t, b, c, d, p);
}

// Expo: the In side lands a thousandth short of the end, the Out side (outExpoFormula) scales up
// to meet it; the exact end points are caught by equality tests of t.
double Equations::easeInExpo(double t, double b, double c, double d, const Value&) {
    // t 0 is caught exactly; at t d this returns b + 0.999c.
    if (t == 0) return b;
    return c * pow2(10 * (t / d - 1)) + b - c * 0.001;
}
double Equations::easeOutExpo(double t, double b, double c, double d, const Value&) { return outExpoFormula(t, b, c, d); }
double Equations::easeInOutExpo(double t, double b, double c, double d, const Value&) {
    // Both ends are caught exactly; between them, the first half approaches b + 0.4995c as y nears
    // 1.
    if (t == 0) return b;
    if (t == d) return b + c;
    double y = t / (d / 2);
    if (y < 1) return c / 2 * pow2(10 * (y - 1)) + b - c * 0.0005;
    return c / 2 * 1.0005 * (-pow2(-10 * (y - 1)) + 2) + b;
}
double Equations::easeOutInExpo(double t, double b, double c, double d, const Value& p) {
    return outIn(&easeOutExpo, &easeInExpo, t, b, c, d, p);
}

// Elastic
double Equations::easeInElastic(double t, double b, double c, double d, const Value& params) {
    if (t == 0) return b;
    double x = t / d;
    if (x == 1) return b + c;
    double p = param(params, "period");
    // The default period is 0.3 of the duration, so d 1 gives p 0.3.
    if (std::isnan(p)) p = d * 0.3;
    double a, s;
    elasticShape(params, c, p, a, s);
    // x now runs from -1 to 0, so 2^(10x) grows from 2^-10 to 1 as the oscillation builds.
    x -= 1;
    return -(a * pow2(10 * x) * std::sin((x * d - s) * kTwoPi / p)) + b;
}
double Equations::easeOutElastic(double t, double b, double c, double d, const Value& params) {
    if (t == 0) return b;
    double x = t / d;
    if (x == 1) return b + c;
    double p = param(params, "period");
    if (std::isnan(p)) p = d * 0.3;
    double a, s;
    elasticShape(params, c, p, a, s);
    // 2^(-10x) falls from 1 toward 2^-10, so the oscillation around b + c dies away.
    return a * pow2(-10 * x) * std::sin((x * d - s) * kTwoPi / p) + c + b;
}
double Equations::easeInOutElastic(double t, double b, double c, double d, const Value& params) {
    if (t == 0) return b;
    double y = t / (d / 2);
    // y 2 means t equals d.
    if (y == 2) return b + c;
    double p = param(params, "period");
    // The default period is 0.45 of the duration, one and a half times the In and Out default.
    if (std::isnan(p)) p = d * (0.3 * 1.5);
    double a, s;
    elasticShape(params, c, p, a, s);
    double z = y - 1;
    // z counts half-durations but is multiplied by the whole d inside the sine.
    if (y < 1) return -0.5 * (a * pow2(10 * z) * std::sin((z * d - s) * kTwoPi / p)) + b;
    return a * pow2(-10 * z) * std::sin((z * d - s) * kTwoPi / p) * 0.5 + c + b;
}
double Equations::easeOutInElastic(double t, double b, double c, double d, const Value& p) {
    return outIn(&easeOutElastic, &easeInElastic, t, b, c, d, p);
}

// Back
double Equations::easeInBack(double t, double b, double c, double d, const Value& params) {
    double s = overshoot(params);
    double x = t / d;
    // The curve dips below b before rising: with s 1.70158 and x 0.5 the bracket is 1.35079 -
    // 1.70158, giving b - 0.0877c.
    return c * x * x * ((s + 1) * x - s) + b;
}
double Equations::easeOutBack(double t, double b, double c, double d, const Value& params) {
    double s = overshoot(params);
    double x = t / d - 1;
    return c * (x * x * ((s + 1) * x + s) + 1) + b;
}
double Equations::easeInOutBack(double t, double b, double c, double d, const Value& params) {
    // The overshoot is scaled by 1.525, so the default becomes about 2.595.
    double s = overshoot(params) * 1.525;
    double y = t / (d / 2);
    if (y < 1) return c / 2 * (y * y * ((s + 1) * y - s)) + b;
    y -= 2;
    return c / 2 * (y * y * ((s + 1) * y + s) + 2) + b;
}
double Equations::easeOutInBack(double t, double b, double c, double d, const Value& p) {
    return outIn(&easeOutBack, &easeInBack, t, b, c, d, p);
}

// Bounce
double Equations::easeOutBounce(double t, double b, double c, double d, const Value&) {
    double x = t / d;
    // 7.5625 is 2.75 squared, so this first parabola reaches c exactly at x = 1/2.75.
    if (x < 1 / 2.75) return c * (7.5625 * x * x) + b;
    if (x < 2 / 2.75) {
        // Each later piece is a parabola centred in its interval that touches 0.75, 0.9375 and
        // 0.984375 of c at its centre and c at both ends.
        x -= 1.5 / 2.75;
        return c * (7.5625 * x * x + 0.75) + b;
    }
    if (x < 2.5 / 2.75) {
        x -= 2.25 / 2.75;
        return c * (7.5625 * x * x + 0.9375) + b;
    }
    x -= 2.625 / 2.75;
    return c * (7.5625 * x * x + 0.984375) + b;
}
double Equations::easeInBounce(double t, double b, double c, double d, const Value&) {
    // Mirrors the Out curve in time and value: t runs through it backwards from d, and subtracting
    // from c flips it.
    return c - easeOutBounce(d - t, 0, c, d) + b;
}
double Equations::easeInOutBounce(double t, double b, double c, double d, const Value&) {
    // The first half plays the In curve at double speed over half the change; the second plays the
    // Out curve likewise, lifted by c/2.
    if (t < d / 2) return easeInBounce(t * 2, 0, c, d) * 0.5 + b;
    return easeOutBounce(t * 2 - d, 0, c, d) * 0.5 + c * 0.5 + b;
}
double Equations::easeOutInBounce(double t, double b, double c, double d, const Value& p) {
    return outIn(&easeOutBounce, &easeInBounce, t, b, c, d, p);
}

}  // namespace velmora::transitions
