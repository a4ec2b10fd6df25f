// What the parts of the tween engine share: its state, registry lookups, property reads and
// writes, the calls into users' code, and one update of an entry. Internal to the engine; users
// include Tweens.h.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/movie_clip.h"
#include "velmora/transitions/TweenList.h"
#include "velmora/transitions/Tweens.h"

namespace velmora::transitions::internal {

using platform::Value;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <class T>
using Registry = std::map<std::string, std::shared_ptr<T>, std::less<>>;

// The static state of Tweens.
struct EngineState {
    std::shared_ptr<platform::MovieClip> controller;
    bool engineExists = false;
    bool inited = false;
    double currentTime = kNaN;
    double currentTimeFrame = kNaN;
    bool listExists = false;
    TweenList list;
    TweenIndex index;
    double timeScale = 1;
    Registry<platform::Function> transitions;
    Registry<SpecialProperty> specialProperties;
    Registry<SpecialPropertyModifier> modifiers;
    Registry<SpecialPropertySplitter> splitters;
    int passDepth = 0;  // frame passes under way (a callback may raise another frame event)
    uint64_t nextListOrder = 0;
    // Records and targets that the engine let go of while it held plain pointers to them, and
    // records whose target changed meanwhile (see Tweens::KeepUntilIdle).
    int keepDepth = 0;
    std::vector<platform::ObjectPtr> kept;
    std::vector<std::shared_ptr<TweenListObj>> unsettled;
    int nesting = 0;  // levels taken by Nesting
};

EngineState& engine();

// Users' code that the engine runs may call the engine again, which runs users' code again, and so
// on without end. Every public operation that runs users' code takes one level on its way in;
// beyond kMax levels it fails instead, before it changes anything, as a stack overflow fails: the
// error reaches the callback's onError or the trace like any other, and the thread's stack is never
// exhausted. A level of the deepest chain costs at most a few KB of stack in the sanitizer build
// (the engine's README has the figures): 1,000 of them stay well inside the default 8 MB.
struct Nesting {
    static constexpr int kMax = 1000;
    Nesting() {
        if (engine().nesting >= kMax) overflow();
        ++engine().nesting;
    }
    ~Nesting() { --engine().nesting; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    [[noreturn]] static void overflow();
};

// Releases the object now, or at the end of the outermost Tweens::KeepUntilIdle under way.
void letGo(platform::ObjectPtr object);

// Every public operation that changes the engine checks the list's invariant
// (Tweens::listInvariantBreach) on its way out, in builds with assertions.
#ifdef NDEBUG
struct CheckListOnExit {};
#else
struct CheckListOnExit {
    CheckListOnExit() = default;
    ~CheckListOnExit();
};
#endif

template <class T>
std::shared_ptr<T> lookup(const Registry<T>& registry, std::string_view name) {
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second;
}

// The logical slot for an index given as a number: false without a list, or for a negative,
// fractional or too large index.
inline bool slotIndex(double index, size_t& out) {
    auto& e = engine();
    if (!e.listExists) return false;
    if (!(index >= 0) || index != std::floor(index) || index >= static_cast<double>(e.list.length())) return false;
    out = static_cast<size_t>(index);
    return true;
}

inline Value readByName(const Value& target, std::string_view name) {
    return target.isObject() ? target.asObject()->get(name) : Value();
}

// The target's numeric slot for the property's name; -1 for a name read and written by name. A
// tween's records keep the slots of its present target, found once (numericSlot is a lookup that
// runs no users' code), unless the target changed while an update may still write to the former
// one (see Tweens::KeepUntilIdle): a kept slot is then always one of the target being written.
inline int8_t slotFor(const TweenListObj& tween, const platform::Object& target, TweenProperty& property) {
    if (property.slot != TweenProperty::kUnresolved) return property.slot;
    const int found = target.numericSlot(property.name());
    const int8_t slot = found >= 0 && found <= INT8_MAX ? static_cast<int8_t>(found) : int8_t{-1};
    if (&target == tween.scopeObject() && tween.keepsSlots()) property.slot = slot;
    return slot;
}

// A target that is not an object (null here) reads as NaN and takes no writes.
inline double readNumber(const TweenListObj& tween, platform::Object* target, TweenProperty& property) {
    if (!target) return kNaN;
    const int8_t slot = slotFor(tween, *target, property);
    return slot >= 0 ? target->getSlot(slot) : target->get(property.name()).toNumber();
}

void writeNumberByName(const TweenListObj& tween, platform::Object* target, TweenProperty& property, double value);

inline void writeNumber(const TweenListObj& tween, platform::Object* target, TweenProperty& property, double value) {
    if (property.slot >= 0 && target) [[likely]]
        target->setSlot(property.slot, value);
    else
        writeNumberByName(tween, target, property, value);
}

// Calls of users' code.
double callNumber(const FunctionPtr& fn, const Value& receiver, std::initializer_list<Value> args);
// A function that must return a list (a splitter's or a modifier's); anything else fails.
ListPtr callForList(const FunctionPtr& fn, const Value& receiver, std::initializer_list<Value> args, const char* what);
// Calls one of a tween's callbacks on its scope (the target when the scope tests false); an error
// it raises goes to handleError and the caller goes on as if it had returned.
void fire(TweenListObj& tween, const FunctionPtr& callback, const ListPtr& params, const Value& scope, const Value& target,
          const char* name);
// The tween's easing at (t, b, c, d). A script easing is called on the record, with the easing's
// parameters as a fifth argument, or with four arguments when `params` is null (a caller).
double ease(const TweenListObj& tween, EquationFn equation, double t, double b, double c, double d, const Value* params,
            const Value& self);

}  // namespace velmora::transitions::internal

namespace velmora::transitions {

// While a frame pass or an update runs, it holds plain pointers to records and targets, and
// users' code that it calls (a callback, a script easing, a C++ target's getter or setter) may
// remove the very tween being updated or give it another target. So until the outermost such
// scope ends, what the engine lets go of is kept alive (letGo), and a record given a new target
// keeps no slots (Tweens::reindex): an update still writing to the former target must not find
// the new one's there.
struct Tweens::KeepUntilIdle {
    KeepUntilIdle() { ++internal::engine().keepDepth; }
    ~KeepUntilIdle();
    KeepUntilIdle(const KeepUntilIdle&) = delete;
    KeepUntilIdle& operator=(const KeepUntilIdle&) = delete;
};

// One update of an entry. Code of the tween's users (callbacks, script easings, special
// properties, modifiers, a C++ target's getters and setters) may remove the tween, change its
// properties or give it another target; the tween and the target that the update started with
// stay alive until it is over (KeepUntilIdle). Before the first call of script code the update
// takes the tween as a value (a script easing's receiver) and its target as it was (the
// callbacks' receiver); an update that runs only engine code needs neither.
struct Tweens::Update {
    TweenListObj& tween;
    double cTime;
    platform::Object* target;  // the target as an object, or null
    bool immediate;            // the add's one update of an entry without time or delay
    platform::Value keepTarget;
    platform::Value self;  // the record, as a script easing's receiver
    bool armed = false;

    Update(TweenListObj& tween, double cTime, bool immediate)
        : tween(tween), cTime(cTime), target(tween.scopeObject()), immediate(immediate) {}
    void arm() {
        if (armed) return;
        armed = true;
        keepTarget = target ? platform::Value(target->shared_from_this()) : tween.scope();
        self = platform::Value(tween.shared_from_this());
    }
    // Fires onStart, onUpdate or onComplete.
    void fire(FunctionPtr TweenExtras::*callback, ListPtr TweenExtras::*params, platform::Value TweenExtras::*scope,
              const char* name) {
        const TweenExtras& x = tween.extras();
        if (!(x.*callback)) return;
        arm();
        internal::fire(tween, x.*callback, x.*params, x.*scope, keepTarget, name);
    }
    double ease(double t, double b, double c, double d, const platform::Value* params) {
        const EquationFn equation = tween.nativeTransition();
        if (!equation) arm();
        return internal::ease(tween, equation, t, b, c, d, params, self);
    }
    void readStartValues();
    void writeValues(bool isOver);
    void writeScriptedValues(bool isOver);
};

}  // namespace velmora::transitions
