// The engine loop: starting and stopping, the frame pass over the tween list, and the update of
// one tween (a caller's calls are in TweensCallers.cpp).
#include <algorithm>
#include <cmath>
#include <span>
#include <type_traits>

#include "platform/core/runtime.h"
#include "velmora/transitions/TweenEngine.h"

namespace velmora::transitions {

using namespace internal;

namespace internal {

void writeNumberByName(const TweenListObj& tween, platform::Object* target, TweenProperty& property, double value) {
    if (!target) return;
    const int8_t slot = slotFor(tween, *target, property);
    if (slot >= 0)
        target->setSlot(slot, value);
    else
        target->set(property.name(), Value(value));
}

}  // namespace internal

void Tweens::unlist(TweenListObj& tween) {
    if (!tween.listed_) return;
    engine().index.unlink(tween);
    tween.listed_ = false;
}

void Tweens::appendTween(const std::shared_ptr<TweenListObj>& tween) {
    auto& e = engine();
    // The engine stopped since the add started it (a callback raised frame events that found
    // the list empty): there is no list to append to.
    if (!e.listExists) throw platform::ScriptError("TypeError: the tween list is null: the engine stopped during the add.");
    tween->listed_ = true;
    tween->listOrder_ = e.nextListOrder++;
    e.index.link(*tween);
    e.list.append(tween);
}

void Tweens::dropList() {
    auto& e = engine();
    // Move the slots out and unlist them all first: releasing a tween may release its target,
    // whose destruction must find the engine in a consistent state.
    std::vector<std::shared_ptr<TweenListObj>> slots;
    slots.swap(e.list.physical());
    e.list.clear();
    e.index.clear();
    e.listExists = false;
    for (auto& t : slots) {
        if (!t) continue;
        t->listed_ = false;
        t->indexPrev_ = t->indexNext_ = nullptr;
    }
    for (auto& t : slots) letGo(std::move(t));
    slots.clear();
    // Hand the capacity back so that a restarted engine does not allocate its list again (unless
    // a released target's destruction has started it again already).
    if (e.list.physical().empty() && e.list.physical().capacity() < slots.capacity()) e.list.physical().swap(slots);
}

void Tweens::startEngine() {
    auto& e = engine();
    e.engineExists = true;
    if (e.listExists) dropList();
    e.list.clear();
    e.listExists = true;
    e.controller = std::make_shared<platform::MovieClip>();
    e.controller->addEventListener(platform::event_type::ENTER_FRAME, platform::EventListener::function(&Tweens::onEnterFrame));
    e.currentTimeFrame = 0;
    updateTime();
}

void Tweens::stopEngine() {
    auto& e = engine();
    e.engineExists = false;
    dropList();
    e.currentTime = 0;
    e.currentTimeFrame = 0;
    if (e.controller)
        e.controller->removeEventListener(platform::event_type::ENTER_FRAME, platform::EventListener::function(&Tweens::onEnterFrame));
    e.controller = nullptr;
}

void Tweens::onEnterFrame(platform::Event&) {
    [[maybe_unused]] const CheckListOnExit check;
    const Nesting nesting;
    updateTime();
    updateFrame();
    // A frame event raised from inside a pass (by a callback) never stops the engine under it.
    if (!updateTweens() && engine().passDepth == 0) stopEngine();
}

void Tweens::updateTime() { engine().currentTime = static_cast<double>(platform::getTimer()); }

void Tweens::updateFrame() { engine().currentTimeFrame = engine().currentTimeFrame + 1; }

double Tweens::getCurrentTweeningTime(const TweenListObj& tween) {
    return tween.useFrames ? engine().currentTimeFrame : engine().currentTime;
}

namespace {

// The values of the given ordinary properties of a tween at time t of duration d, written with a
// native easing. The pass's lean update and the full update both write through writeEasedValues.
// It runs none of its users' code but a C++ target's setter, which may change the property map:
// the records are walked as the map holds them when the walk reaches each (PropertyMap::Walk).
template <bool Rounded, class Equation>
inline void writeEasedValue(const TweenListObj& tween, TweenProperty& p, platform::Object* target, Equation equation,
                            const Value& params, double t, double d) {
    double nv = equation(t, p.valueStart, p.valueComplete - p.valueStart, d, params);
    if constexpr (Rounded) nv = std::floor(nv + 0.5);
    writeNumber(tween, target, p, nv);
}

// The rest of a walk over the records inside a tween that a write threw off by changing the map:
// the records other than the one written.
template <bool Rounded, class Equation>
[[gnu::noinline]] void writeTheRest(TweenListObj& tween, uint32_t written, platform::Object* target, Equation equation,
                                    const Value& params, double t, double d) {
    PropertyMap::Walk walk(tween.properties);
    while (TweenProperty* p = walk.next())
        if (p->nameId != written) writeEasedValue<Rounded>(tween, *p, target, equation, params, t, d);
}

template <bool Rounded, class Records, class Equation>
inline void writeEasedValuesWith(TweenListObj& tween, Records& records, platform::Object* target, Equation equation,
                                 const Value& params, double t, double d) {
    if constexpr (std::is_same_v<Records, PropertyMap>) {
        PropertyMap::Walk walk(records);
        while (TweenProperty* p = walk.next()) writeEasedValue<Rounded>(tween, *p, target, equation, params, t, d);
    } else {
        // The one or two records inside the tween are written by position, unless the first write
        // changes the map: then the rest is walked as the map holds it.
        static_assert(PropertyMap::kInline == 2, "a tween holds one or two records inside itself");
        if (records.empty()) return;
        const uint32_t version = tween.properties.version(), first = records[0].nameId;
        writeEasedValue<Rounded>(tween, records[0], target, equation, params, t, d);
        if (tween.properties.version() != version) [[unlikely]]
            return writeTheRest<Rounded>(tween, first, target, equation, params, t, d);
        if (records.size() == 2) writeEasedValue<Rounded>(tween, records[1], target, equation, params, t, d);
    }
}

template <class Records>
inline void writeEasedValues(TweenListObj& tween, Records& records, platform::Object* target, EquationFn equation,
                             const Value& params, double t, double d) {
    // Out-expo, the default easing and the common one, is inlined rather than called through the
    // pointer.
    constexpr auto outExpo = [](double t, double b, double c, double d, const Value&) { return outExpoFormula(t, b, c, d); };
    if (equation == &Equations::easeOutExpo) {
        if (tween.rounded)
            writeEasedValuesWith<true>(tween, records, target, outExpo, params, t, d);
        else
            writeEasedValuesWith<false>(tween, records, target, outExpo, params, t, d);
    } else {
        if (tween.rounded)
            writeEasedValuesWith<true>(tween, records, target, equation, params, t, d);
        else
            writeEasedValuesWith<false>(tween, records, target, equation, params, t, d);
    }
}

// The registry's record of a special property that a tween's update reads. One that has left the
// registry fails as a read of null fails, and a function that it lacks as a call of null fails:
// the error leaves the update, and no ordinary property of that name is written instead.
std::shared_ptr<SpecialProperty> registeredSpecialProperty(const std::string& name) {
    auto special = lookup(engine().specialProperties, name);
    if (!special)
        throw platform::ScriptError("TypeError: the special property '" + name + "' is no longer registered: its record is null.");
    return special;
}

FunctionPtr specialPropertyFunction(const FunctionPtr& function, const std::string& name, const char* which) {
    if (!function)
        throw platform::ScriptError(std::string("TypeError: the ") + which + " of the special property '" + name +
                                    "' is not a function.");
    return function;
}

inline bool onlyOrdinaryProperties(const PropertyMap& properties) {
    for (const TweenProperty& p : properties)
        if (p.isSpecialProperty || p.hasModifier) return false;
    return true;
}

// The update of a running tween that runs none of its users' code (but a C++ target's setter): it
// has started, does not end in this update, writes in every frame, has no onUpdate, eases with a
// native equation and tweens ordinary properties of an object. It does what the full update does
// for such a tween. Returns false, having changed nothing, for any other tween, which then takes
// the full update.
inline bool updateRunningTween(TweenListObj& tween, double cTime) {
    if (tween.isCaller || !tween.hasStarted || tween.skipUpdates >= 1) return false;
    if (!(cTime >= tween.timeStart && cTime < tween.timeComplete)) return false;
    platform::Object* target = tween.scopeObject();
    const EquationFn equation = tween.nativeTransition();
    const TweenExtras& extras = tween.extras();
    if (!target || !equation || extras.onUpdate) return false;
    // The target's fields are written after the easing's arithmetic: start fetching them now, so
    // that the fetch overlaps that arithmetic rather than following it.
    __builtin_prefetch(target);
    const double t = cTime - tween.timeStart, d = tween.timeComplete - tween.timeStart;
    // The common tween keeps its few plain records inside itself: write them without a look at
    // each record's flags.
    if (std::span<TweenProperty> records = tween.properties.plainInlineRecords(); records.data())
        writeEasedValues(tween, records, target, equation, extras.transitionParams, t, d);
    else if (onlyOrdinaryProperties(tween.properties))
        writeEasedValues(tween, tween.properties, target, equation, extras.transitionParams, t, d);
    else
        return false;
    if (tween.updatesSkipped != 0) tween.updatesSkipped = 0;  // a line left clean when it is already
    return true;
}

}  // namespace

bool Tweens::updateTweens() {
    auto& e = engine();
    if (!e.listExists || e.list.length() == 0) return false;
    const KeepUntilIdle keep;
    struct PassScope {
        EngineState& e;
        explicit PassScope(EngineState& e) : e(e) { ++e.passDepth; }
        ~PassScope() {
            if (--e.passDepth == 0 && e.listExists) e.list.compact();
        }
    } pass(e);
    for (size_t i = 0; e.listExists && i < e.list.length(); ++i) {
        // A run of tweens that take the lean update. It runs none of its users' code but a C++
        // target's setter, which may add entries or take some out: the run walks the list's
        // storage, which does not shrink while a pass runs, up to where it ended when the run
        // began. The clock is this frame's.
        const double time = e.currentTime, frameTime = e.currentTimeFrame;
        const size_t end = e.list.positions();
        size_t position = e.list.positionOf(i);
        for (; position < end; ++position) {
            TweenListObj* tween = e.list.atPosition(position);
            if (!tween || !tween->listed_) break;
            if (tween->isPaused) continue;  // left alone
            if (!updateRunningTween(*tween, tween->useFrames ? frameTime : time)) break;
        }
        i = e.list.indexAt(position);
        if (i >= e.list.length()) break;
        if (!updateTweenAt(i)) removeTweenByIndex(static_cast<double>(i));
        if (!e.listExists || i >= e.list.length()) continue;
        TweenListObj* now = e.list.slot(i).get();
        if (!now || !now->listed_) {
            removeTweenByIndex(static_cast<double>(i), true);
            --i;  // the next entry has moved into this slot (wraps to visit slot 0 again)
        }
    }
    return true;
}

bool Tweens::updateTweenByIndex(double index) {
    size_t i;
    if (!slotIndex(index, i)) return false;
    const KeepUntilIdle keep;
    return updateTweenAt(i, /*immediate=*/true);
}

void Tweens::Update::readStartValues() {
    PropertyMap::Walk walk(tween.properties);
    while (TweenProperty* current = walk.next()) {
        TweenProperty& property = *current;
        if (!property.isSpecialProperty) {
            // A C++ target's getter may change the map: the record is found again after the read.
            const uint32_t nameId = property.nameId;
            const double pv = readNumber(tween, target, property);
            if (TweenProperty* r = tween.properties.findName(nameId)) r->valueStart = std::isnan(pv) ? r->valueComplete : pv;
            continue;
        }
        arm();
        // The calls below may change the property map: take what they need first, and write the
        // results to the record only if it is still there.
        const PropertyExtras* x = tween.properties.extrasOf(property);
        const uint32_t nameId = property.nameId, recordId = x ? x->recordId : 0;
        const Value extra = x ? x->extraRecord() : Value(platform::Record::make());
        const Value originalValueComplete = x ? x->originalValueComplete : Value(property.valueComplete);
        auto record = [&]() { return x ? tween.properties.findRecord(recordId) : tween.properties.findName(nameId); };
        const std::string& name = property.name();
        const std::shared_ptr<SpecialProperty> special = registeredSpecialProperty(name);
        const Value receiver(special);
        if (special->preProcess) {
            const double valueComplete =
                callNumber(special->preProcess, receiver, {keepTarget, Value(special->parameters), originalValueComplete, extra});
            if (auto* r = record()) r->valueComplete = valueComplete;
        }
        const FunctionPtr getValue = specialPropertyFunction(special->getValue, name, "getValue");
        const double pv = callNumber(getValue, receiver, {keepTarget, Value(special->parameters), extra});
        if (auto* r = record()) r->valueStart = std::isnan(pv) ? r->valueComplete : pv;
    }
}

void Tweens::Update::writeValues(bool isOver) {
    const EquationFn equation = tween.nativeTransition();
    if (!onlyOrdinaryProperties(tween.properties) || (!equation && !isOver)) return writeScriptedValues(isOver);
    if (!isOver)
        return writeEasedValues(tween, tween.properties, target, equation, tween.transitionParams(), cTime - tween.timeStart,
                                tween.timeComplete - tween.timeStart);
    PropertyMap::Walk walk(tween.properties);
    while (TweenProperty* p = walk.next())
        writeNumber(tween, target, *p, tween.rounded ? std::floor(p->valueComplete + 0.5) : p->valueComplete);
}

// Users' code runs for some property: each record is read from a copy, since that code may change
// the map.
void Tweens::Update::writeScriptedValues(bool isOver) {
    arm();
    PropertyMap::Walk walk(tween.properties);
    while (const TweenProperty* record = walk.next()) {
        TweenProperty p = *record;
        const PropertyExtras* x = tween.properties.extrasOf(p);
        const Value params = tween.transitionParams();
        const double t = cTime - tween.timeStart;
        const double d = tween.timeComplete - tween.timeStart;
        double nv;
        if (isOver) {
            nv = p.valueComplete;
        } else if (p.hasModifier && x && x->modifierFunction) {
            const FunctionPtr modifier = x->modifierFunction;
            const Value modifierParameters = x->modifierParameters;
            // The modifier is called on a copy of its record, made once and refreshed here.
            std::shared_ptr<PropertyInfoObj> receiver = x->modifierReceiver;
            if (!receiver) {
                receiver = std::make_shared<PropertyInfoObj>(tween.properties.record(p));
                tween.properties.extrasOf(p)->modifierReceiver = receiver;
            }
            receiver->valueStart = p.valueStart;
            receiver->valueComplete = p.valueComplete;
            receiver->isSpecialProperty = p.isSpecialProperty;
            receiver->hasModifier = p.hasModifier;
            nv = ease(t, 0, 1, d, &params);
            nv = callNumber(modifier, Value(receiver), {p.valueStart, p.valueComplete, nv, modifierParameters});
        } else {
            nv = ease(t, p.valueStart, p.valueComplete - p.valueStart, d, &params);
        }
        if (tween.rounded) nv = std::floor(nv + 0.5);
        if (p.isSpecialProperty) {
            const std::shared_ptr<SpecialProperty> special = registeredSpecialProperty(p.name());
            const FunctionPtr setValue = specialPropertyFunction(special->setValue, p.name(), "setValue");
            x = tween.properties.extrasOf(p);
            const Value args[] = {keepTarget, nv, Value(special->parameters), x ? x->extraRecord() : Value(platform::Record::make())};
            setValue->call(Value(special), args);
        } else {
            writeNumber(tween, target, p, nv);
            if (target == tween.scopeObject() && tween.keepsSlots())  // keep the slot found for it
                if (auto* r = tween.properties.findName(p.nameId)) r->slot = p.slot;
        }
    }
}

bool Tweens::updateTweenAt(size_t i, bool immediate) {
    TweenListObj* raw = engine().list.slot(i).get();
    if (!raw || !raw->listed_ || !(raw->scopeObject() || raw->extras().scope.truthy())) return false;
    const double cTime = getCurrentTweeningTime(*raw);
    if (!(cTime >= raw->timeStart)) return true;  // still waiting for its start

    Update update(*raw, cTime, immediate);
    TweenListObj& tween = *raw;
    bool isOver = false;
    if (tween.isCaller) {
        isOver = updateCaller(update);
    } else {
        bool mustUpdate = !(tween.skipUpdates >= 1) || tween.updatesSkipped >= tween.skipUpdates;
        if (cTime >= tween.timeComplete) {
            isOver = true;
            mustUpdate = true;
        }
        if (!tween.hasStarted) {
            update.fire(&TweenExtras::onStart, &TweenExtras::onStartParams, &TweenExtras::onStartScope, "onStart");
            update.readStartValues();
            mustUpdate = true;
            tween.hasStarted = true;
        }
        if (mustUpdate) {
            update.writeValues(isOver);
            tween.updatesSkipped = 0;
            update.fire(&TweenExtras::onUpdate, &TweenExtras::onUpdateParams, &TweenExtras::onUpdateScope, "onUpdate");
        } else {
            tween.updatesSkipped += 1;
        }
    }
    if (isOver) update.fire(&TweenExtras::onComplete, &TweenExtras::onCompleteParams, &TweenExtras::onCompleteScope, "onComplete");
    return !isOver;
}

}  // namespace velmora::transitions
