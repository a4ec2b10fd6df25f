// Callers (the calls that a caller makes as its moments come) and the reports of errors that
// users' callbacks raise.
#include <cmath>

#include "platform/core/runtime.h"
#include "velmora/transitions/TweenEngine.h"

namespace velmora::transitions {

using namespace internal;

// --- Calls of users' code ---

namespace internal {

double callNumber(const FunctionPtr& fn, const Value& receiver, std::initializer_list<Value> args) {
    FunctionPtr keep = fn;
    return keep->call(receiver, std::span<const Value>(args.begin(), args.size())).toNumber();
}

void fire(TweenListObj& tween, const FunctionPtr& callback, const ListPtr& params, const Value& scope,
          const Value& target, const char* name) {
    if (!callback) return;
    FunctionPtr fn = callback;  // the callback may replace the field while it runs
    Value receiver = scope.truthy() ? scope : target;
    std::vector<Value> args;
    if (params) args = params->items;
    try {
        fn->call(receiver, args);
    } catch (const platform::ScriptError& error) {
        Tweens::handleError(tween, error, name);
    }
}

double ease(const TweenListObj& tween, EquationFn equation, double t, double b, double c, double d, const Value* params,
            const Value& self) {
    static const Value noParams(nullptr);
    if (equation) return equation(t, b, c, d, params ? *params : noParams);
    if (!tween.transition()) return kNaN;
    FunctionPtr fn = tween.transition();
    Value args[] = {t, b, c, d, params ? *params : noParams};
    return fn->call(self, std::span<const Value>(args, params ? 5 : 4)).toNumber();
}

}  // namespace internal

// --- Callers ---

// A caller's calls that are due at the update's time. Returns whether it is over.
bool Tweens::updateCaller(Update& update) {
    TweenListObj& tween = update.tween;
    TweenExtras& x = tween.extrasForWrite();
    const double cTime = update.cTime;
    // Endless calls (+Infinity) that catch up one after another: each is due at the same moment.
    const bool endless = x.count == std::numeric_limits<double>::infinity() && !tween.waitFrames;
    double nv;
    do {
        const double span = tween.timeComplete - tween.timeStart;
        const double t = (span / x.count) * (x.timesCalled + 1);
        // A moment placed at a time that is not a number (no count, or a count of 0 over no time)
        // never comes, as every built-in easing says; a script easing is not asked, since one
        // that gives a number would make a call due again and again in this one update.
        nv = std::isnan(t) ? kNaN : update.ease(t, tween.timeStart, span, span, nullptr);
        if (cTime >= nv) {
            // Once one of endless calls is due, catching up would never end: the caller makes no
            // call and ends when its time is up.
            if (endless) return cTime >= tween.timeComplete;
            update.fire(&TweenExtras::onUpdate, &TweenExtras::onUpdateParams, &TweenExtras::onUpdateScope, "onUpdate");
            x.timesCalled += 1;
            if (x.timesCalled >= x.count) return true;
            if (tween.waitFrames) break;
        }
    } while (cTime >= nv);
    // A next moment that never comes (not a number, or infinitely far: a count of 0 or none with
    // most easings) would keep the caller for ever: it ends when its time is up. An immediate
    // caller needs no such end: the add drops it after this one update.
    return !update.immediate && !(nv < std::numeric_limits<double>::infinity()) && cTime >= tween.timeComplete;
}

// --- CallbackError ---

Value CallbackError::get(std::string_view name) const {
    if (name == "message") return Value(std::string(error_.what()));
    return Object::get(name);
}

// --- Errors ---

void Tweens::printError(const std::string& message) { platform::trace("## [Tweens] Error: " + message); }

namespace {
std::string stackText(const platform::ScriptError& error) {
    return error.stackTrace().empty() ? "null" : error.stackTrace();
}
}  // namespace

void Tweens::handleError(TweenListObj& tween, const platform::ScriptError& error, const std::string& callbackName) {
    Value target = tween.scope();
    if (tween.extras().onError) {
        FunctionPtr onError = tween.extras().onError;
        Value receiver = tween.extras().onErrorScope.truthy() ? tween.extras().onErrorScope : target;
        Value args[] = {target, Value(std::make_shared<CallbackError>(error))};
        try {
            onError->call(receiver, args);
        } catch (const platform::ScriptError& second) {
            printError(target.toString() + " raised an error while executing the 'onError' handler. Original error:\n " +
                       stackText(error) + "\nonError error: " + stackText(second));
        }
        return;
    }
    printError(target.toString() + " raised an error while executing the '" + callbackName + "'handler. \n" +
               stackText(error));
}

}  // namespace velmora::transitions
