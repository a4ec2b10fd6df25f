/*
 * Runs one global tweening engine. addTween and addCaller turn parameter objects into TweenListObj
 * records, append them to a slot list and to an index of per-target chains, and start the engine
 * if it is not running. A controller clip's enter-frame event then runs updateTweens, which eases
 * each tween's properties toward their end values and fires its callbacks. All of this shares one
 * EngineState: the list, the index, the clocks, the time scale and the registries of transitions,
 * special properties, modifiers and splitters. Removal during a pass only empties a slot, the list
 * is compacted when the outermost pass ends, and the engine stops when a pass finds the list
 * empty.
 */
#include "velmora/transitions/Tweens.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory_resource>

#include "platform/core/display.h"
#include "platform/core/runtime.h"
#include "velmora/transitions/AuxFunctions.h"
#include "velmora/transitions/Equations.h"
#include "velmora/transitions/TweenList.h"

namespace velmora::transitions {

using platform::Value;

namespace {

// Marks values not known yet: the clocks before the engine first starts, and each property's start
// value until its tween starts.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// std::less<> makes the map transparent, so find takes a string_view without building a
// std::string.
template <class T>
using Registry = std::map<std::string, std::shared_ptr<T>, std::less<>>;

// The engine's whole state. Clocks, list, index and registries are read and written by every
// Tweens method through engine().
struct EngineState {
    // The clip whose ENTER_FRAME event drives onEnterFrame. A new one is made by each startEngine.
    std::shared_ptr<platform::MovieClip> controller;
    bool engineExists = false;
    bool inited = false;
    // Milliseconds from platform::getTimer, refreshed once per frame event and at startEngine.
    double currentTime = kNaN;
    // Counts frame events since startEngine. Tweens with useFrames are timed against it.
    double currentTimeFrame = kNaN;
    // False while the list is dropped. Every walker over the list checks it first, because a
    // callback can drop the list in the middle of a walk.
    bool listExists = false;
    TweenList list;
    // Chains of listed tweens by target. removeTweensByTime walks these chains instead of the
    // whole list.
    TweenIndex index;
    double timeScale = 1;
    Registry<platform::Function> transitions;
    Registry<SpecialProperty> specialProperties;
    Registry<SpecialPropertyModifier> modifiers;
    Registry<SpecialPropertySplitter> splitters;
    // How many updateTweens passes are running, counting ones nested inside callbacks. Compaction
    // and engine stop wait until it returns to 0.
    int passDepth = 0;
    // Stamps each appended tween with a rising order number, so a walk can tell which tweens were
    // added after it began.
    uint64_t nextListOrder = 0;
};

// A function-local static, so the state is built on the first call and shared by every caller
// after that.
EngineState& engine() {
    static EngineState state;
    return state;
}

template <class T>
std::shared_ptr<T> lookup(const Registry<T>& registry, std::string_view name) {
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second;
}

// The logical slot for an index given as a number: false without a list, or for a negative,
// fractional or too large index.
bool slotIndex(double index, size_t& out) {
    auto& e = engine();
    if (!e.listExists) return false;
    // !(index >= 0) also rejects NaN. With a list of length 3: 2.0 gives slot 2, while 2.5, 3 and
    // -1 are rejected.
    if (!(index >= 0) || index != std::floor(index) || index >= static_cast<double>(e.list.length())) return false;
    out = static_cast<size_t>(index);
    return true;
}


// Calls fn and converts its result with toNumber. The local copy keeps the function alive even if
// the call drops every other reference to it.
double callNumber(const FunctionPtr& fn, const Value& receiver, std::initializer_list<Value> args) {
    FunctionPtr keep = fn;
    return keep->call(receiver, std::span<const Value>(args.begin(), args.size())).toNumber();
}

// The target's numeric slot for the property's name, once; -1 for a name read and written by name.
int8_t resolveSlot(const platform::Object& target, TweenProperty& property) {
    // The slot is looked up only once per property and cached in it. A slot outside 0..INT8_MAX is
    // stored as -1, so a lookup returning 200 means reads and writes by name from then on.
    if (property.slot == TweenProperty::kUnresolved) {
        const int slot = target.numericSlot(property.name());
        property.slot = slot >= 0 && slot <= INT8_MAX ? static_cast<int8_t>(slot) : -1;
    }
    return property.slot;
}

// A target that is not an object reads as NaN and takes no writes.
double readNumber(platform::Object* target, TweenProperty& property) {
    if (!target) return kNaN;
    const int8_t slot = resolveSlot(*target, property);
    return slot >= 0 ? target->getSlot(slot) : target->get(property.name()).toNumber();
}

// The slow path of writeNumber, kept out of line so that the inlined fast path stays small. It
// resolves the slot on first use, or falls back to a write by name.
[[gnu::noinline]] void writeNumberByName(platform::Object* target, TweenProperty& property, double value) {
    if (!target) return;
    const int8_t slot = resolveSlot(*target, property);
    if (slot >= 0)
        target->setSlot(slot, value);
    else
        target->set(property.name(), Value(value));
}

// Only a property whose slot is already a non-negative number, on a non-null target, takes the
// direct slot write. Every other case goes through writeNumberByName.
inline void writeNumber(platform::Object* target, TweenProperty& property, double value) {
    if (property.slot >= 0 && target) [[likely]]
        target->setSlot(property.slot, value);
    else
        writeNumberByName(target, property, value);
}

// Reads a field of an object. Any other value gives an empty Value, so a part or use record that
// is not an object yields empty names and values.
Value readByName(const Value& target, std::string_view name) {
    return target.isObject() ? target.asObject()->get(name) : Value();
}

// Calls one of a tween's callbacks; an error it raises goes to handleError and the caller goes
// on as if it had returned.
void fire(TweenListObj& tween, const FunctionPtr& callback, const ListPtr& params, const Value& scope,
          const Value& target, const char* name) {
    if (!callback) return;
    // The argument list is copied as well, so a callback that edits its own params list does not
    // change the arguments of the call already made. Only platform::ScriptError is caught; any
    // other exception leaves fire.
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

// A script easing gets the parameter object as a fifth argument; a caller's gets four arguments.
double ease(const TweenListObj& tween, EquationFn equation, double t, double b, double c, double d, const Value* params,
            const Value& self) {
    // Passes a null Value when no parameters are given. A native equation always receives five
    // arguments. The script path sends four arguments exactly when params is null, which is how
    // updateCaller calls it. With neither a native nor a script transition the result is NaN.
    static const Value noParams(nullptr);
    if (equation) return equation(t, b, c, d, params ? *params : noParams);
    if (!tween.transition()) return kNaN;
    FunctionPtr fn = tween.transition();
    Value args[] = {t, b, c, d, params ? *params : noParams};
    return fn->call(self, std::span<const Value>(args, params ? 5 : 4)).toNumber();
}

// The keys of an addTween parameter record that configure the tween instead of naming a
// property.
struct TweenParameters {
    Value overwrite, time, delay, useFrames, skipUpdates, transition, transitionParams;
    Value onStart, onUpdate, onComplete, onOverwrite, onError, rounded;
    Value onStartParams, onUpdateParams, onCompleteParams, onOverwriteParams;
    Value onStartScope, onUpdateScope, onCompleteScope, onOverwriteScope, onErrorScope;
};
using ParameterField = Value TweenParameters::*;
struct ReservedKey {
    std::string_view name;
    ParameterField field;
};
// This one table decides what counts as a reserved key, both for addTween's key walk and for
// readCommonKeys in addCaller. A key listed here can never be tweened as a property.
constexpr ReservedKey kReservedKeys[] = {
    {"overwrite", &TweenParameters::overwrite},
    {"time", &TweenParameters::time},
    {"delay", &TweenParameters::delay},
    {"useFrames", &TweenParameters::useFrames},
    {"skipUpdates", &TweenParameters::skipUpdates},
    {"transition", &TweenParameters::transition},
    {"transitionParams", &TweenParameters::transitionParams},
    {"onStart", &TweenParameters::onStart},
    {"onUpdate", &TweenParameters::onUpdate},
    {"onComplete", &TweenParameters::onComplete},
    {"onOverwrite", &TweenParameters::onOverwrite},
    {"onError", &TweenParameters::onError},
    {"rounded", &TweenParameters::rounded},
    {"onStartParams", &TweenParameters::onStartParams},
    {"onUpdateParams", &TweenParameters::onUpdateParams},
    {"onCompleteParams", &TweenParameters::onCompleteParams},
    {"onOverwriteParams", &TweenParameters::onOverwriteParams},
    {"onStartScope", &TweenParameters::onStartScope},
    {"onUpdateScope", &TweenParameters::onUpdateScope},
    {"onCompleteScope", &TweenParameters::onCompleteScope},
    {"onOverwriteScope", &TweenParameters::onOverwriteScope},
    {"onErrorScope", &TweenParameters::onErrorScope},
};

// Linear search over the table. Returns null for a key that names a property.
ParameterField reservedField(std::string_view key) {
    for (const auto& k : kReservedKeys)
        if (k.name == key) return k.field;
    return nullptr;
}

// Reads the keys that addTween and addCaller share from a parameter object.
void readCommonKeys(const platform::Object& p, TweenParameters& out) {
    // Copies every reserved key from p, whether addCaller uses it or not.
    for (const auto& k : kReservedKeys) out.*(k.field) = p.get(k.name);
}

// Nullish gives null and a function gives itself. Any other value throws a TypeError naming the
// key. In an add, that error leaves the call before the current target's tween is appended.
FunctionPtr toFunction(const Value& v, const char* key) {
    if (v.isNullish()) return nullptr;
    if (auto fn = v.as<platform::Function>()) return fn;
    throw platform::ScriptError(std::string("TypeError: the value of \"") + key + "\" is not a function.");
}

ListPtr toList(const Value& v, const char* key) {
    if (v.isNullish()) return nullptr;
    if (auto list = v.as<platform::List>()) return list;
    throw platform::ScriptError(std::string("TypeError: the value of \"") + key + "\" is not a list.");
}

// Only undefined becomes null. Null, false and every other value are kept as they are.
Value nullIfUndefined(const Value& v) { return v.isUndefined() ? Value(nullptr) : v; }

// A number read from the parameters; NaN counts as 0.
double timeValue(const Value& v) {
    double n = v.toNumber();
    return std::isnan(n) ? 0 : n;
}

// The easing a tween asks for: a transition name in any letter case, or a function. Anything
// else, and a name that is not registered, gives easeOutExpo.
FunctionPtr resolveTransition(const Value& requested) {
    auto& e = engine();
    FunctionPtr easing;
    if (requested.isString()) {
        std::string lower = requested.asString();
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        easing = lookup(e.transitions, lower);
    } else if (auto fn = requested.as<platform::Function>()) {
        easing = fn;
    } else if (!requested.isNullish()) {
        Tweens::printError("The transition " + requested.toString() +
                           " is neither a transition name nor a function; easeOutExpo is used instead.");
    }
    if (!easing) easing = lookup(e.transitions, "easeoutexpo");
    return easing;
}

// Copies the callbacks, their argument lists and their scopes from the parameters; a tween
// given none of them gets no extras for them.
void copyCallbacks(TweenListObj& tween, const TweenParameters& p) {
    // Every conversion runs before the tween is touched, so a TypeError leaves it unchanged. A
    // tween with no callbacks, params or scopes, and no existing extras, returns early and never
    // allocates extras. Otherwise each undefined scope is stored as null.
    TweenExtras x;
    x.onStart = toFunction(p.onStart, "onStart");
    x.onUpdate = toFunction(p.onUpdate, "onUpdate");
    x.onComplete = toFunction(p.onComplete, "onComplete");
    x.onOverwrite = toFunction(p.onOverwrite, "onOverwrite");
    x.onError = toFunction(p.onError, "onError");
    x.onStartParams = toList(p.onStartParams, "onStartParams");
    x.onUpdateParams = toList(p.onUpdateParams, "onUpdateParams");
    x.onCompleteParams = toList(p.onCompleteParams, "onCompleteParams");
    x.onOverwriteParams = toList(p.onOverwriteParams, "onOverwriteParams");
    const Value* scopes[] = {&p.onStartScope, &p.onUpdateScope, &p.onCompleteScope, &p.onOverwriteScope, &p.onErrorScope};
    const bool anyScope = std::any_of(std::begin(scopes), std::end(scopes), [](const Value* v) { return !v->isNullish(); });
    if (!anyScope && !x.onStart && !x.onUpdate && !x.onComplete && !x.onOverwrite && !x.onError && !x.onStartParams &&
        !x.onUpdateParams && !x.onCompleteParams && !x.onOverwriteParams && !tween.hasExtras())
        return;
    x.onStartScope = nullIfUndefined(p.onStartScope);
    x.onUpdateScope = nullIfUndefined(p.onUpdateScope);
    x.onCompleteScope = nullIfUndefined(p.onCompleteScope);
    x.onOverwriteScope = nullIfUndefined(p.onOverwriteScope);
    x.onErrorScope = nullIfUndefined(p.onErrorScope);
    tween.extrasForWrite().copyCallbacks(x);
}

// The targets of an add: a copy of the elements of a list (callbacks may change the list while
// the add runs), or the one target itself, without a copy.
class TargetList {
public:
    // all_ starts as a span over the caller's single Value, so that Value must outlive the list.
    // For a list target, all_ points into copy_, so a TargetList must not be copied or moved.
    explicit TargetList(const Value& target) : all_(&target, 1) {
        if (auto list = target.as<platform::List>()) {
            copy_ = list->items;
            all_ = copy_;
        }
    }
    size_t size() const { return all_.size(); }
    bool empty() const { return all_.empty(); }
    const Value& operator[](size_t i) const { return all_[i]; }
    const Value& front() const { return all_.front(); }

private:
    std::vector<Value> copy_;
    std::span<const Value> all_;
};

struct Times {
    double start, end;
};
// For seconds: with currentTime 1000, delay 0.5, time 2 and scale 2, the result is start
// 1000+500/2=1250 and end 1000+2500/2=2250. For frames: with frame 5, delay 3, time 10 and scale
// 1, it is start 8 and end 18.
Times tweenTimes(bool useFrames, double time, double delay) {
    auto& e = engine();
    const double scale = e.timeScale;
    if (useFrames) return {e.currentTimeFrame + delay / scale, e.currentTimeFrame + (delay + time) / scale};
    return {e.currentTime + (delay * 1000) / scale, e.currentTime + (delay * 1000 + time * 1000) / scale};
}

// A property collected from the parameters, before a tween record exists for it.
struct PendingProperty {
    uint32_t nameId;
    Value valueComplete;
    Value arrayIndex;
    bool isSpecialProperty = false;
    FunctionPtr modifierFunction;
    Value modifierParameters;
    const std::string& name() const { return PropertyNames::name(nameId); }
};
using PendingProperties = std::pmr::vector<PendingProperty>;

// A name given again replaces the earlier value and index and clears the special flag, but keeps
// the position where the name first appeared. The modifier fields are left as they were.
void setPending(PendingProperties& pending, std::string_view name, Value valueComplete, Value arrayIndex) {
    const uint32_t nameId = PropertyNames::intern(name);
    for (auto& p : pending) {
        if (p.nameId == nameId) {
            p.valueComplete = std::move(valueComplete);
            p.arrayIndex = std::move(arrayIndex);
            p.isSpecialProperty = false;
            return;
        }
    }
    PendingProperty property;
    property.nameId = nameId;
    property.valueComplete = std::move(valueComplete);
    property.arrayIndex = std::move(arrayIndex);
    pending.push_back(std::move(property));
}

// Throws a TypeError when fn is null or its result is not a List. The temporary FunctionPtr keeps
// the function alive through the call.
ListPtr callForList(const FunctionPtr& fn, const Value& receiver, std::initializer_list<Value> args, const char* what) {
    if (!fn) throw platform::ScriptError(std::string("TypeError: ") + what + " is not a function.");
    Value result = FunctionPtr(fn)->call(receiver, std::span<const Value>(args.begin(), args.size()));
    auto list = result.as<platform::List>();
    if (!list) throw platform::ScriptError(std::string("TypeError: ") + what + " did not return a list.");
    return list;
}

}  // namespace

// --- CallbackError ---

Value CallbackError::get(std::string_view name) const {
    // Gives scripts the wrapped error's text under "message". Every other name falls through to
    // Object::get.
    if (name == "message") return Value(std::string(error_.what()));
    return Object::get(name);
}

// --- State ---

bool Tweens::autoOverwrite = true;

// Tweens is used through its static members only. Building one just prints a warning.
Tweens::Tweens() { platform::trace("Tweens is a static class and should not be instantiated."); }

void Tweens::init() {
    auto& e = engine();
    // inited is set before Equations::init runs, so any register call made during it does not
    // re-enter init and clear the registries again.
    e.inited = true;
    e.transitions.clear();
    Equations::init();
    e.specialProperties.clear();
    e.modifiers.clear();
    e.splitters.clear();
}

// A name that is already registered is replaced. The name is stored exactly as given.
void Tweens::registerTransition(const std::string& name, std::shared_ptr<platform::Function> equation) {
    if (!engine().inited) init();
    engine().transitions[name] = std::move(equation);
}

// Like every register call, this runs init first if it has not run. A later registration under the
// same name replaces the earlier one.
void Tweens::registerSpecialProperty(const std::string& name, FunctionPtr getValue, FunctionPtr setValue,
                                     ListPtr parameters, FunctionPtr preProcess) {
    if (!engine().inited) init();
    engine().specialProperties[name] =
        std::make_shared<SpecialProperty>(std::move(getValue), std::move(setValue), std::move(parameters), std::move(preProcess));
}

void Tweens::registerSpecialPropertyModifier(const std::string& name, FunctionPtr modifyValues, FunctionPtr getValue) {
    if (!engine().inited) init();
    engine().modifiers[name] = std::make_shared<SpecialPropertyModifier>(std::move(modifyValues), std::move(getValue));
}

void Tweens::registerSpecialPropertySplitter(const std::string& name, FunctionPtr splitValues, ListPtr parameters) {
    if (!engine().inited) init();
    engine().splitters[name] = std::make_shared<SpecialPropertySplitter>(std::move(splitValues), std::move(parameters));
}

// Always returns true, including for an index that is invalid or has no list. With final false,
// the slot is left empty for compaction or for the pass's own removal. With final true, it is
// taken out of the list as well.
bool Tweens::removeTweenByIndex(double index, bool final) {
    size_t i;
    if (!slotIndex(index, i)) return true;
    auto& e = engine();
    // Released at the end of the call, after the list is consistent again.
    std::shared_ptr<TweenListObj> removed = std::move(e.list.slot(i));
    if (removed) unlist(*removed);
    if (final) e.list.takeOut(i);
    return true;
}

// --- Errors ---

void Tweens::printError(const std::string& message) { platform::trace("## [Tweens] Error: " + message); }

namespace {
std::string stackText(const platform::ScriptError& error) {
    // Gives "null" in place of an empty stack trace.
    return error.stackTrace().empty() ? "null" : error.stackTrace();
}
}  // namespace

// With onError set, it is called on onErrorScope when that is truthy, and on the target otherwise,
// with the target and a CallbackError as its arguments. An error raised inside onError is printed
// together with the original error. Without onError, the original error is printed.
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

// --- Engine loop ---

void Tweens::unlist(TweenListObj& tween) {
    // Unlisting twice does nothing. The tween stays in its slot, but with listed_ false every
    // walker treats that slot as empty.
    if (!tween.listed_) return;
    engine().index.unlink(tween);
    tween.listed_ = false;
}

// Stamps the order, links the tween into its target's chain, then appends it. removeTweensByTime
// relies on the order stamp to skip tweens added after its walk began.
void Tweens::appendTween(const std::shared_ptr<TweenListObj>& tween) {
    auto& e = engine();
    tween->listed_ = true;
    tween->listOrder_ = e.nextListOrder++;
    e.index.link(*tween);
    e.list.append(tween);
}

// Marks the list as absent and removes every tween from the index. Each tween's listed_ flag and
// chain links are cleared, so a tween that something else still holds is left unlisted.
void Tweens::dropList() {
    auto& e = engine();
    // Move the slots out first: releasing a tween may release its target, whose destruction
    // must find the engine in a consistent state.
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
    slots.clear();
    // Hand the capacity back so that a restarted engine does not allocate its list again.
    if (e.list.physical().capacity() < slots.capacity()) e.list.physical().swap(slots);
}

// Any existing list is dropped and a new one started. The frame clock restarts at 0, and the
// millisecond clock is read from the timer.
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

// The clocks are set to 0 here, while resetForTests sets them back to NaN.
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
    // The clocks advance before the pass, so every tween in a pass sees the same time.
    updateTime();
    updateFrame();
    // A frame event raised from inside a pass (by a callback) never stops the engine under it.
    if (!updateTweens() && engine().passDepth == 0) stopEngine();
}

void Tweens::updateTime() { engine().currentTime = static_cast<double>(platform::getTimer()); }

void Tweens::updateFrame() { engine().currentTimeFrame = engine().currentTimeFrame + 1; }

// Returns the frame counter for tweens with useFrames and the millisecond clock for all others.
double Tweens::getCurrentTweeningTime(const TweenListObj& tween) {
    return tween.useFrames ? engine().currentTimeFrame : engine().currentTime;
}

namespace {

// A pass over many tweens waits on memory more than it computes: fetch what a running tween reads
// (its times, target, easing and first property records, all inside its record) a few entries
// ahead, so that it is in cache at its turn.
constexpr size_t kPrefetchDistance = 8;

// Rounds the address of timeStart down to a 64-byte line and touches each line up to the end of
// the inline property records. This assumes those fields are laid out in that order inside the
// record. It is only a cache hint, and it is skipped for empty slots and near the end of the list.
inline void prefetchAhead(TweenList& list, size_t i, size_t length) {
    if (i + kPrefetchDistance >= length) return;
    const TweenListObj* t = list.slot(i + kPrefetchDistance).get();
    if (!t) return;
    for (uintptr_t line = reinterpret_cast<uintptr_t>(&t->timeStart) & ~uintptr_t(63);
         line < reinterpret_cast<uintptr_t>(t->properties.inlineEnd()); line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// The values of a tween's ordinary properties at time t of duration d, written with a native
// easing. Runs none of its users' code: the pass's lean update and the full update both write
// through here.
inline void writeEasedValues(TweenListObj& tween, platform::Object* target, EquationFn equation, double t, double d) {
    const Value& params = tween.transitionParams();
    for (TweenProperty& p : tween.properties) {
        double nv = equation(t, p.valueStart, p.valueComplete - p.valueStart, d, params);
        if (tween.rounded) nv = std::floor(nv + 0.5);
        writeNumber(target, p, nv);
    }
}

// True for an empty map as well.
inline bool onlyOrdinaryProperties(const PropertyMap& properties) {
    for (const TweenProperty& p : properties)
        if (p.isSpecialProperty || p.hasModifier) return false;
    return true;
}

// The update of a running tween that runs none of its users' code: it has started, does not end
// in this update, writes in every frame, has no onUpdate, eases with a native equation and
// tweens ordinary properties of an object. It does what the full update does for such a tween.
// Returns false, having changed nothing, for any other tween, which then takes the full update.
inline bool updateRunningTween(TweenListObj& tween, double cTime) {
    // A tween that skips updates needs its counter kept, so it takes the full update. A NaN
    // skipUpdates fails the test and stays here.
    if (tween.isCaller || !tween.hasStarted || tween.skipUpdates >= 1) return false;
    // The window is half-open: an update at or after timeComplete must write the end values and
    // fire onComplete, so it leaves this path.
    if (!(cTime >= tween.timeStart && cTime < tween.timeComplete)) return false;
    platform::Object* target = tween.scopeObject();
    const EquationFn equation = tween.nativeTransition();
    if (!target || !equation || (tween.hasExtras() && tween.extras().onUpdate) || !onlyOrdinaryProperties(tween.properties))
        return false;
    writeEasedValues(tween, target, equation, cTime - tween.timeStart, tween.timeComplete - tween.timeStart);
    if (tween.updatesSkipped != 0) tween.updatesSkipped = 0;  // a line left clean when it is already
    return true;
}

}  // namespace

// Returns false only when there is no list or it is empty, which lets onEnterFrame stop the
// engine.
bool Tweens::updateTweens() {
    auto& e = engine();
    if (!e.listExists || e.list.length() == 0) return false;
    // Counts this pass for its whole length. On leaving the outermost pass, the slots emptied
    // during all passes are compacted away.
    struct PassScope {
        EngineState& e;
        explicit PassScope(EngineState& e) : e(e) { ++e.passDepth; }
        ~PassScope() {
            if (--e.passDepth == 0 && e.listExists) e.list.compact();
        }
    } pass(e);
    // The loop re-reads listExists and length on every round, because callbacks in a full update
    // may drop the list or append tweens.
    for (size_t i = 0; e.listExists && i < e.list.length(); ++i) {
        // A run of tweens that take the lean update: no user code runs in it, so the list stays as
        // it is until the run ends.
        const size_t length = e.list.length();
        for (; i < length; ++i) {
            prefetchAhead(e.list, i, length);
            TweenListObj* tween = e.list.slot(i).get();
            if (!tween || !tween->listed_) break;
            if (tween->isPaused) continue;  // left alone
            // The first tween that needs more than the lean update ends the run, and slot i then
            // takes the full update below.
            if (!updateRunningTween(*tween, tween->useFrames ? e.currentTimeFrame : e.currentTime)) break;
        }
        if (i == length) break;
        // A tween that is over, or whose target is gone, has its slot emptied here.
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

// Returns false for an index that is invalid or has no list, and otherwise returns what
// updateTweenAt returns.
bool Tweens::updateTweenByIndex(double index) {
    size_t i;
    return slotIndex(index, i) && updateTweenAt(i);
}

// One update of an entry. Code of the tween's users (callbacks, script easings, special
// properties, modifiers) may remove the tween, change its properties or drop its target. Before
// the first such call the update takes its own references to the tween and its target, and keeps
// that target to the end; an update that runs only engine code needs none of this.
struct Tweens::Update {
    // The record being updated. Its references are taken by arm.
    TweenListObj& tween;
    double cTime;
    platform::Object* target;  // the target as an object, or null
    // Only arm sets keepTween, keepTarget and self. Until then they are empty, and self is an
    // empty receiver.
    std::shared_ptr<TweenListObj> keepTween;
    Value keepTarget;
    Value self;  // the record, as a script easing's receiver
    bool armed = false;

    Update(TweenListObj& tween, double cTime) : tween(tween), cTime(cTime), target(tween.scopeObject()) {}
    // Idempotent. It must run before the first call into users' code, since that code can release
    // the last other reference to the tween or its target.
    void arm() {
        if (armed) return;
        armed = true;
        keepTween = std::static_pointer_cast<TweenListObj>(tween.shared_from_this());
        keepTarget = tween.scope();
        self = Value(keepTween);
    }
    Value targetValue() const { return armed ? keepTarget : tween.scope(); }
    // Fires onStart, onUpdate or onComplete.
    void fire(FunctionPtr TweenExtras::*callback, ListPtr TweenExtras::*params, Value TweenExtras::*scope, const char* name) {
        const TweenExtras& x = tween.extras();
        if (!(x.*callback)) return;
        arm();
        velmora::transitions::fire(tween, x.*callback, x.*params, x.*scope, keepTarget, name);
    }
    // Only a script easing arms, because a native equation runs no user code and ignores self.
    double ease(double t, double b, double c, double d, const Value* params) {
        const EquationFn equation = tween.nativeTransition();
        if (!equation) arm();
        return velmora::transitions::ease(tween, equation, t, b, c, d, params, self);
    }
    void readStartValues();
    void writeValues(bool isOver);
    void writeScriptedValues(bool isOver);
};

// An ordinary property whose read gives NaN, because it is missing or the target is not an object,
// starts at its end value and so does not move.
void Tweens::Update::readStartValues() {
    auto& e = engine();
    for (size_t k = 0; k < tween.properties.size(); ++k) {
        TweenProperty& property = tween.properties.at(k);
        if (!property.isSpecialProperty) {
            const double pv = readNumber(target, property);
            property.valueStart = std::isnan(pv) ? property.valueComplete : pv;
            continue;
        }
        arm();
        // The calls below may change the property map: take what they need first, and write the
        // results to the record only if it is still there.
        const PropertyExtras* x = tween.properties.extrasOf(property);
        // These are copied before any user code runs, because preProcess and getValue may remove
        // or replace the property record.
        const uint32_t nameId = property.nameId, recordId = x ? x->recordId : 0;
        const Value extra = x ? x->extraRecord() : Value(platform::Record::make());
        const Value originalValueComplete = x ? x->originalValueComplete : Value(property.valueComplete);
        // Finds the record again after a call: by recordId when the property has extras, and by
        // name otherwise. It is null once the record is gone.
        auto record = [&]() { return x ? tween.properties.findRecord(recordId) : tween.properties.findName(nameId); };
        std::shared_ptr<SpecialProperty> special = lookup(e.specialProperties, property.name());
        // A property flagged special whose name is no longer registered is read by name, like an
        // ordinary one.
        double pv = special ? kNaN : readNumber(target, property);
        if (special) {
            Value receiver(special);
            if (special->preProcess) {
                // preProcess may replace the end value before the start value is read. Its result
                // is stored on the record only.
                const double valueComplete =
                    callNumber(special->preProcess, receiver, {keepTarget, Value(special->parameters), originalValueComplete, extra});
                if (auto* r = record()) r->valueComplete = valueComplete;
            }
            if (special->getValue) pv = callNumber(special->getValue, receiver, {keepTarget, Value(special->parameters), extra});
        }
        // A NaN from getValue, or from the read, makes the start equal to the record's end value.
        if (auto* r = record()) r->valueStart = std::isnan(pv) ? r->valueComplete : pv;
    }
}

// Ordinary properties with a native equation take the same write as the lean path. Special or
// modified properties, or a script easing before the end, take writeScriptedValues. At the end
// with only ordinary properties, end values are written directly: with rounding, 7.6 is written as
// 8.
void Tweens::Update::writeValues(bool isOver) {
    const EquationFn equation = tween.nativeTransition();
    if (!onlyOrdinaryProperties(tween.properties) || (!equation && !isOver)) return writeScriptedValues(isOver);
    if (!isOver) return writeEasedValues(tween, target, equation, cTime - tween.timeStart, tween.timeComplete - tween.timeStart);
    for (TweenProperty& p : tween.properties) writeNumber(target, p, tween.rounded ? std::floor(p.valueComplete + 0.5) : p.valueComplete);
}

// Users' code runs for some property: each record is read from a copy, since that code may change
// the map.
void Tweens::Update::writeScriptedValues(bool isOver) {
    arm();
    auto& e = engine();
    static const Value noParams(nullptr);
    for (size_t k = 0; k < tween.properties.size(); ++k) {
        TweenProperty p = tween.properties.at(k);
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
        std::shared_ptr<SpecialProperty> special = p.isSpecialProperty ? lookup(e.specialProperties, p.name()) : nullptr;
        // A special property's value goes only through its setter. If the property is no longer
        // registered, the value is written to the target as an ordinary one.
        if (special) {
            if (special->setValue) {
                x = tween.properties.extrasOf(p);
                const Value args[] = {keepTarget, nv, Value(special->parameters), x ? x->extraRecord() : Value(platform::Record::make())};
                FunctionPtr(special->setValue)->call(Value(special), args);
            }
        } else {
            writeNumber(target, p, nv);
            if (auto* r = tween.properties.findName(p.nameId)) r->slot = p.slot;  // keep the resolved slot
        }
    }
}

// Returns false when the entry should be removed: the slot is empty or unlisted, or the tween has
// neither a target object nor a truthy scope in its extras. Otherwise it returns whether the tween
// goes on.
bool Tweens::updateTweenAt(size_t i) {
    TweenListObj* raw = engine().list.slot(i).get();
    if (!raw || !raw->listed_ || !(raw->scopeObject() || raw->extras().scope.truthy())) return false;
    const double cTime = getCurrentTweeningTime(*raw);
    // The comparison fails for a NaN start as well, so such a tween keeps waiting.
    if (!(cTime >= raw->timeStart)) return true;  // still waiting for its start

    Update update(*raw, cTime);
    TweenListObj& tween = *raw;
    bool isOver = false;
    if (tween.isCaller) {
        isOver = updateCaller(update);
    } else {
        // With skipUpdates 2, the counter goes 0, 1, 2, and the third update writes and resets it
        // to 0. That is one write in every three updates.
        bool mustUpdate = !(tween.skipUpdates >= 1) || tween.updatesSkipped >= tween.skipUpdates;
        if (cTime >= tween.timeComplete) {
            isOver = true;
            mustUpdate = true;
        }
        if (!tween.hasStarted) {
            // onStart fires before the start values are read, so any changes it makes to the
            // target become the start values.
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
    // onComplete fires after the final write and onUpdate. Returning false then removes the tween.
    if (isOver) update.fire(&TweenExtras::onComplete, &TweenExtras::onCompleteParams, &TweenExtras::onCompleteScope, "onComplete");
    return !isOver;
}

// A caller's calls that are due at the update's time. Returns whether it is over.
bool Tweens::updateCaller(Update& update) {
    TweenListObj& tween = update.tween;
    TweenExtras& x = tween.extrasForWrite();
    const double cTime = update.cTime;
    // x.count is read from the extras for writing, so each caller keeps its own count and times
    // called.
    if (x.count == std::numeric_limits<double>::infinity() && !tween.waitFrames) {
        // Every one of endless calls would be due at once, and catching up would never end:
        // the caller makes no call and ends when its time is up.
        return cTime >= tween.timeComplete;
    }
    double nv;
    do {
        const double span = tween.timeComplete - tween.timeStart;
        const double t = (span / x.count) * (x.timesCalled + 1);
        nv = update.ease(t, tween.timeStart, span, span, nullptr);
        if (cTime >= nv) {
            update.fire(&TweenExtras::onUpdate, &TweenExtras::onUpdateParams, &TweenExtras::onUpdateScope, "onUpdate");
            x.timesCalled += 1;
            if (x.timesCalled >= x.count) return true;
            if (tween.waitFrames) break;
        }
    } while (cTime >= nv);
    // A next moment that never comes (not a number, or infinitely far: a count of 0 or none with
    // most easings) would keep the caller for ever: it ends when its time is up.
    return !(nv < std::numeric_limits<double>::infinity()) && cTime >= tween.timeComplete;
}

// --- Adding ---

bool Tweens::addTween(const Value& target, const Value& parameters) {
    if (!target.truthy()) return false;
    if (parameters.isNullish()) {
        printError("addTween was called without a parameter object; no tween was added.");
        return false;
    }
    const TargetList targets(target);
    platform::ObjectPtr p = parameters.isObject() ? TweenListObj::makePropertiesChain(parameters.asObject())
                                                  : platform::Record::make();
    auto& e = engine();
    if (!e.inited) init();
    if (!e.engineExists || !e.controller) startEngine();

    // One walk over the keys: reserved ones configure the tween, the others name properties.
    TweenParameters params;
    // The usual few properties are collected without an allocation.
    std::byte buffer[1024];
    std::pmr::monotonic_buffer_resource arena(buffer, sizeof buffer);
    PendingProperties pending(&arena);
    struct ModifierUse {
        uint32_t nameId;
        Value parameters;
        FunctionPtr function;
    };
    std::pmr::vector<ModifierUse> modifierUses(&arena);
    for (const std::string& key : p->keys()) {
        Value value = p->get(key);
        if (ParameterField field = reservedField(key)) {
            params.*field = std::move(value);
            continue;
        }
        if (key == "base") continue;  // resolved by the chain; never a property
        // A splitter's parts are records with name, value and arrayIndex. A part whose name is
        // itself a registered splitter is split once more, and that second split is final.
        if (auto splitter = e.splitters.empty() ? nullptr : lookup(e.splitters, key)) {
            ListPtr parts = callForList(splitter->splitValues, Value(splitter), {value, Value(splitter->parameters)},
                                        "a splitter's splitValues");
            // Iterates over a copy of the items, because further splitter calls may change the
            // returned list.
            for (const Value& part : std::vector<Value>(parts->items)) {
                Value partName = readByName(part, "name");
                auto inner = lookup(e.splitters, partName.toString());
                if (inner && partName.isString()) {
                    ListPtr innerParts = callForList(inner->splitValues, Value(inner),
                                                     {readByName(part, "value"), Value(inner->parameters)},
                                                     "a splitter's splitValues");
                    for (const Value& innerPart : std::vector<Value>(innerParts->items))
                        setPending(pending, readByName(innerPart, "name").toString(), readByName(innerPart, "value"),
                                   readByName(innerPart, "arrayIndex"));
                } else {
                    setPending(pending, partName.toString(), readByName(part, "value"), readByName(part, "arrayIndex"));
                }
            }
        } else if (auto modifier = e.modifiers.empty() ? nullptr : lookup(e.modifiers, key)) {
            // A modifier's uses name a property and its parameters. A later use for the same name
            // replaces the earlier one, and they are attached to the pending properties after
            // every key is read.
            ListPtr uses = callForList(modifier->modifyValues, Value(modifier), {value}, "a modifier's modifyValues");
            for (const Value& use : std::vector<Value>(uses->items)) {
                const uint32_t nameId = PropertyNames::intern(readByName(use, "name").toString());
                auto it = std::find_if(modifierUses.begin(), modifierUses.end(), [&](const ModifierUse& m) { return m.nameId == nameId; });
                ModifierUse entry{nameId, readByName(use, "parameters"), modifier->getValue};
                if (it != modifierUses.end())
                    *it = std::move(entry);
                else
                    modifierUses.push_back(std::move(entry));
            }
        } else {
            setPending(pending, key, std::move(value), Value());
        }
    }

    // A property that the first target does not have is reported, and tweened all the same. With
    // no first target to read (a null first element, or an empty list) the add fails as a read of
    // null fails, and adds nothing.
    for (auto& property : pending) {
        // A special property is exempt from the first-target check.
        if (!e.specialProperties.empty() && lookup(e.specialProperties, property.name())) {
            property.isSpecialProperty = true;
            continue;
        }
        if (targets.empty() || targets.front().isNullish()) {
            platform::Runtime::current().reportUncaught(
                "Tweens.addTween", platform::ScriptError("TypeError: the property '" + property.name() +
                                                         "' cannot be read from the first target, which is null."));
            return false;
        }
        if (readByName(targets.front(), property.name()).isNullish())
            printError("The property '" + property.name() + "' doesn't seem to be a normal object property of " +
                       targets.front().toString() + " or a registered special property.");
    }
    for (const auto& use : modifierUses) {
        for (auto& property : pending) {
            if (property.nameId != use.nameId) continue;
            property.modifierParameters = use.parameters;
            property.modifierFunction = use.function;
        }
    }

    // Every target of this add shares the easing, times and transition parameters computed here.
    FunctionPtr easing = resolveTransition(params.transition);
    const double time = timeValue(params.time);
    const double delay = timeValue(params.delay);
    // Both values are taken after NaN has become 0, so missing time and delay also make the add
    // immediate.
    const bool immediate = time == 0 && delay == 0;
    // Frame timing is on for true and for any value the runtime counts as loosely equal to true.
    const bool useFrames = Value(true).looseEquals(params.useFrames);
    const Value transitionParams = nullIfUndefined(params.transitionParams);

    for (size_t ti = 0; ti < targets.size(); ++ti) {
        const Times times = tweenTimes(useFrames, time, delay);
        // Each target gets its own record. Start values stay NaN until the tween starts.
        auto tween = TweenListObj::make(targets[ti], times.start, times.end, useFrames, easing, transitionParams);
        for (const auto& property : pending)
            tween->properties.set(property.nameId, kNaN, property.valueComplete.toNumber(), property.valueComplete,
                                  property.arrayIndex.toNumber(), property.isSpecialProperty, property.modifierFunction,
                                  property.modifierParameters);
        copyCallbacks(*tween, params);
        tween->rounded = params.rounded.truthy();
        tween->skipUpdates = params.skipUpdates.toNumber();

        // The check runs before the append, so the new tween is never among those examined.
        const bool overwrite = params.overwrite.isNullish() ? autoOverwrite : params.overwrite.truthy();
        if (overwrite) removeTweensByTime(tween->scope(), tween->properties, tween->timeStart, tween->timeComplete);

        appendTween(tween);
        // An immediate tween has start equal to end, so a single update writes the end values and
        // fires onStart, onUpdate and onComplete. Its slot is then emptied.
        if (immediate) {
            const double last = static_cast<double>(e.list.length() - 1);
            updateTweenByIndex(last);
            removeTweenByIndex(last);
        }
    }
    return true;
}

// A caller has no properties to tween, only onUpdate calls spread over its time, as updateCaller
// computes them. The parameters are read directly, without addTween's chain, and count and
// waitFrames are read in addition to the reserved keys.
bool Tweens::addCaller(const Value& target, const Value& parameters) {
    if (!target.truthy()) return false;
    if (parameters.isNullish()) {
        printError("addCaller was called without a parameter object; no caller was added.");
        return false;
    }
    const TargetList targets(target);
    auto& e = engine();
    if (!e.inited) init();
    if (!e.engineExists || !e.controller) startEngine();

    platform::ObjectPtr p = parameters.isObject() ? parameters.asObject() : platform::Record::make();
    TweenParameters params;
    readCommonKeys(*p, params);
    const Value count = p->get("count");
    const Value waitFrames = p->get("waitFrames");

    FunctionPtr easing = resolveTransition(params.transition);
    const double time = timeValue(params.time);
    const double delay = timeValue(params.delay);
    const bool immediate = time == 0 && delay == 0;
    const bool useFrames = Value(true).looseEquals(params.useFrames);
    const Value transitionParams = nullIfUndefined(params.transitionParams);

    for (size_t ti = 0; ti < targets.size(); ++ti) {
        const Times times = tweenTimes(useFrames, time, delay);
        auto caller = TweenListObj::make(targets[ti], times.start, times.end, useFrames, easing, transitionParams);
        copyCallbacks(*caller, params);
        caller->isCaller = true;
        // A count that is missing converts to NaN. A count of infinity without waitFrames makes no
        // calls at all.
        caller->extrasForWrite().count = count.toNumber();
        caller->waitFrames = waitFrames.truthy();
        appendTween(caller);
        if (immediate) {
            const double last = static_cast<double>(e.list.length() - 1);
            updateTweenByIndex(last);
            removeTweenByIndex(last);
        }
    }
    return true;
}

// --- Overwrite ---

bool Tweens::removeTweensByTime(const Value& scope, const PropertyMap& properties, double timeStart, double timeComplete) {
    auto& e = engine();
    // Overwrite needs the list, so an add on a stopped engine surfaces this as a TypeError.
    if (!e.listExists) throw platform::ScriptError("TypeError: the overwrite step reads the tween list, which is null while the engine is stopped.");

    // The target's tweens in list order, through its chain in the index. Tweens appended during
    // the step (by onOverwrite) are not examined. A callback may move a tween to another target
    // or this one: the walk then goes on from the first of the target's tweens after the last one
    // visited, as a walk over the whole list would.
    const void* key = TweenIndex::keyOf(scope);
    const uint64_t end = e.nextListOrder;
    // Finds the next tween to visit after a callback ran. If the visited tween is still listed on
    // this target, its own link is used. Otherwise the chain is walked again from its head, past
    // everything up to the visited tween's order number.
    auto nextAfter = [&](TweenListObj& visited) -> TweenListObj* {
        if (visited.listed_ && visited.scopeObject() == key) return visited.indexNext_;
        TweenListObj* t = e.index.head(key);
        while (t && t->listOrder_ <= visited.listOrder_) t = t->indexNext_;
        return t;
    };
    bool removed = false;
    for (TweenListObj* next = e.index.head(key); next && next->listOrder_ < end;) {
        TweenListObj& o = *next;
        if (!o.listed_ || !o.scopeIs(scope) || !(o.timeStart < timeComplete && timeStart < o.timeComplete)) {
            next = o.indexNext_;
            continue;
        }
        bool removedLocally = false;
        // Without onOverwrite, no user code runs, so the tween's properties can be removed in
        // place and its next link followed directly.
        if (!o.extras().onOverwrite) {
            for (size_t k = 0; k < o.properties.size();) {
                if (properties.findName(o.properties.at(k).nameId)) {
                    o.properties.removeAt(k);
                    removedLocally = removed = true;
                } else {
                    ++k;
                }
            }
            next = o.indexNext_;
        } else {
            // Keeps the tween alive while its callbacks run. The names are copied first, because
            // the callbacks may change the property map.
            const auto keep = std::static_pointer_cast<TweenListObj>(o.shared_from_this());
            std::vector<uint32_t> names;
            for (const auto& property : o.properties) names.push_back(property.nameId);
            for (const uint32_t name : names) {
                if (!properties.findName(name)) continue;
                // Called once per property taken, before it goes.
                fire(o, o.extras().onOverwrite, o.extras().onOverwriteParams, o.extras().onOverwriteScope, o.scope(), "onOverwrite");
                // The property is looked up again, because onOverwrite may already have removed or
                // moved it.
                if (TweenProperty* taken = o.properties.findName(name)) o.properties.removeAt(static_cast<size_t>(taken - o.properties.begin()));
                removedLocally = removed = true;
            }
            next = nextAfter(o);
        }
        if (removedLocally && o.properties.empty()) unlist(o);  // its slot now counts as empty
    }
    return removed;
}

// --- Control ---

namespace {

// Keeps only strings, drops repeats, and keeps the order in which names first appear.
std::vector<std::string> nameList(std::span<const Value> names) {
    std::vector<std::string> out;
    for (const Value& n : names) {
        if (!n.isString()) continue;
        if (std::find(out.begin(), out.end(), n.asString()) == out.end()) out.push_back(n.asString());
    }
    return out;
}

// Wraps removeTweenByIndex with final false so that it fits the bool(*)(double) signature.
bool removeByIndex(double index) { return Tweens::removeTweenByIndex(index); }

}  // namespace

// With no names, the operation applies to every tween of the target. A tween whose named
// properties are all of its properties is affected whole. Otherwise the named ones are split into
// a new tween at the end of the list and only that one is affected: a tween with x, y and alpha,
// given x, keeps y and alpha, and the copy with x is affected.
bool Tweens::affectTweens(bool (*operation)(double), const Value& target, const std::vector<std::string>& names) {
    auto& e = engine();
    if (!e.listExists) return false;
    bool affected = false;
    // The length is re-read on each round, so copies appended by splits are visited as well.
    for (size_t i = 0; e.listExists && i < e.list.length(); ++i) {
        TweenListObj* tween = e.list.slot(i).get();
        if (!tween || !tween->listed_ || !tween->scopeIs(target)) continue;
        if (names.empty()) {
            operation(static_cast<double>(i));
            affected = true;
            continue;
        }
        std::vector<std::string> found;
        for (const auto& name : names)
            if (tween->properties.has(name)) found.push_back(name);
        if (found.empty()) continue;
        if (found.size() == AuxFunctions::getObjectLength(tween->properties))
            operation(static_cast<double>(i));
        else
            operation(static_cast<double>(splitTweens(static_cast<double>(i), found)));
        affected = true;
    }
    return affected;
}

// A name registered as a splitter stands for the part names its splitValues returns when given the
// target and null parameters. That split happens only once init has run.
bool Tweens::removeTweensIn(const Value& target, std::span<const Value> names) {
    auto& e = engine();
    std::vector<std::string> list;
    for (const Value& n : names) {
        if (!n.isString() || std::find(list.begin(), list.end(), n.asString()) != list.end()) continue;
        // A split property stands for its parts.
        auto splitter = e.inited ? lookup(e.splitters, n.asString()) : nullptr;
        if (splitter) {
            ListPtr parts = callForList(splitter->splitValues, Value(splitter), {target, Value(nullptr)}, "a splitter's splitValues");
            for (const Value& part : std::vector<Value>(parts->items)) list.push_back(readByName(part, "name").toString());
        } else {
            list.push_back(n.asString());
        }
    }
    return affectTweens(&removeByIndex, target, list);
}

bool Tweens::pauseTweensIn(const Value& target, std::span<const Value> names) {
    return affectTweens(&Tweens::pauseTweenByIndex, target, nameList(names));
}

bool Tweens::resumeTweensIn(const Value& target, std::span<const Value> names) {
    return affectTweens(&Tweens::resumeTweenByIndex, target, nameList(names));
}

namespace {
// The length is taken once, before the loop. The result tells whether the list had any slots,
// whatever the operation returned for each one.
bool forEverySlot(bool (*operation)(double)) {
    auto& e = engine();
    if (!e.listExists) return false;
    const size_t length = e.list.length();
    for (size_t i = 0; i < length && e.listExists; ++i) operation(static_cast<double>(i));
    return length > 0;
}
}  // namespace

bool Tweens::removeAllTweens() { return forEverySlot(&removeByIndex); }
bool Tweens::pauseAllTweens() { return forEverySlot(&Tweens::pauseTweenByIndex); }
bool Tweens::resumeAllTweens() { return forEverySlot(&Tweens::resumeTweenByIndex); }

// Records the tween's own clock at the pause. Returns false for an empty slot or a tween that is
// already paused.
bool Tweens::pauseTweenByIndex(double index) {
    size_t i;
    if (!slotIndex(index, i)) return false;
    TweenListObj* tween = engine().list.slot(i).get();
    if (!tween || !tween->listed_ || tween->isPaused) return false;
    tween->extrasForWrite().timePaused = getCurrentTweeningTime(*tween);
    tween->isPaused = true;
    return true;
}

// Shifts both ends by the time spent paused. Paused at 3000 and resumed at 4500, start and end
// move by 1500.
bool Tweens::resumeTweenByIndex(double index) {
    size_t i;
    if (!slotIndex(index, i)) return false;
    TweenListObj* tween = engine().list.slot(i).get();
    if (!tween || !tween->listed_ || !tween->isPaused) return false;
    const double pausedFor = getCurrentTweeningTime(*tween) - tween->extras().timePaused;
    tween->timeStart += pausedFor;
    tween->timeComplete += pausedFor;
    if (tween->hasExtras()) tween->extrasForWrite().timePaused = kNaN;
    tween->isPaused = false;
    return true;
}

// The source keeps the properties that are not named, and the copy keeps only the named ones. The
// copy is appended, and its index, the last slot, is returned. kNoIndex is returned for an invalid
// or empty slot.
uint32_t Tweens::splitTweens(double index, const std::vector<std::string>& names) {
    size_t i;
    if (!slotIndex(index, i)) return kNoIndex;
    TweenListObj* source = engine().list.slot(i).get();
    if (!source || !source->listed_) return kNoIndex;
    auto copy = source->clone(false);
    for (const auto& name : names) source->properties.remove(name);
    for (size_t k = 0; k < copy->properties.size();) {
        const auto& name = copy->properties.at(k).name();
        if (std::find(names.begin(), names.end(), name) == names.end())
            copy->properties.removeAt(k);
        else
            ++k;
    }
    appendTween(copy);
    return static_cast<uint32_t>(engine().list.length() - 1);
}

// NaN becomes 1, and any scale below 0.00001, including 0 and negative values, is raised to
// 0.00001.
void Tweens::setTimeScale(double scale) {
    auto& e = engine();
    if (std::isnan(scale)) scale = 1;
    if (scale < 0.00001) scale = 0.00001;
    if (scale == e.timeScale) return;
    if (e.listExists) {
        const double old = e.timeScale;
        for (size_t i = 0; i < e.list.length(); ++i) {
            TweenListObj* tween = e.list.slot(i).get();
            if (!tween || !tween->listed_) continue;
            const double now = getCurrentTweeningTime(*tween);
            // Elapsed and remaining times are rescaled around now. With now 2000, start 1000, end
            // 3000, old scale 1 and new scale 2, the start becomes 1500 and the end 2500.
            tween->timeStart = now - (now - tween->timeStart) * old / scale;
            tween->timeComplete = now - (now - tween->timeComplete) * old / scale;
            if (tween->hasExtras()) {  // a tween without extras is not paused
                double& timePaused = tween->extrasForWrite().timePaused;
                // A NaN pause time, the state of a tween that is not paused, stays NaN.
                timePaused = now - (now - timePaused) * old / scale;
            }
        }
    }
    e.timeScale = scale;
}

// True as soon as one listed tween has this target.
bool Tweens::isTweening(const Value& target) {
    auto& e = engine();
    if (!e.listExists) return false;
    for (size_t i = 0; i < e.list.length(); ++i) {
        TweenListObj* tween = e.list.slot(i).get();
        if (tween && tween->listed_ && tween->scopeIs(target)) return true;
    }
    return false;
}

// Lists the property names of every listed tween of the target. A name tweened by two tweens
// appears twice.
std::vector<std::string> Tweens::getTweens(const Value& target) {
    std::vector<std::string> names;
    auto& e = engine();
    if (!e.listExists) return names;
    for (size_t i = 0; i < e.list.length(); ++i) {
        TweenListObj* tween = e.list.slot(i).get();
        if (!tween || !tween->listed_ || !tween->scopeIs(target)) continue;
        for (const auto& property : tween->properties) names.push_back(property.name());
    }
    return names;
}

// Counts properties, not tweens: two tweens of two properties each give 4.
double Tweens::getTweenCount(const Value& target) {
    auto& e = engine();
    if (!e.listExists) return 0;
    double count = 0;
    for (size_t i = 0; i < e.list.length(); ++i) {
        TweenListObj* tween = e.list.slot(i).get();
        if (tween && tween->listed_ && tween->scopeIs(target))
            count += AuxFunctions::getObjectLength(tween->properties);
    }
    return count;
}

std::string Tweens::getVersion() { return "native 1.33.74"; }

// --- Bookkeeping, inspection, test support ---

void Tweens::unindex(TweenListObj& tween) {
    if (tween.listed_) engine().index.unlink(tween);
}

void Tweens::reindex(TweenListObj& tween) {
    if (tween.listed_) engine().index.link(tween);
}

bool Tweens::inited() { return engine().inited; }
bool Tweens::engineExists() { return engine().engineExists; }
std::shared_ptr<platform::MovieClip> Tweens::controller() { return engine().controller; }
double Tweens::currentTime() { return engine().currentTime; }
double Tweens::currentTimeFrame() { return engine().currentTimeFrame; }
double Tweens::timeScale() { return engine().timeScale; }
bool Tweens::hasTweenList() { return engine().listExists; }
size_t Tweens::tweenListLength() { return engine().listExists ? engine().list.length() : 0; }

// An empty or unlisted slot gives null, the same as an index past the end.
std::shared_ptr<TweenListObj> Tweens::tweenAt(size_t index) {
    auto& e = engine();
    if (!e.listExists || index >= e.list.length()) return nullptr;
    const auto& tween = e.list.slot(index);
    return tween && tween->listed_ ? tween : nullptr;
}

std::shared_ptr<platform::Function> Tweens::transitionFor(std::string_view name) { return lookup(engine().transitions, name); }

std::vector<std::string> Tweens::transitionNames() {
    std::vector<std::string> names;
    for (const auto& [name, fn] : engine().transitions) names.push_back(name);
    return names;
}

std::shared_ptr<SpecialProperty> Tweens::specialProperty(std::string_view name) {
    return lookup(engine().specialProperties, name);
}
std::shared_ptr<SpecialPropertyModifier> Tweens::specialPropertyModifier(std::string_view name) {
    return lookup(engine().modifiers, name);
}
std::shared_ptr<SpecialPropertySplitter> Tweens::specialPropertySplitter(std::string_view name) {
    return lookup(engine().splitters, name);
}

// Unlike stopEngine, it also clears every registry, brings inited, timeScale, passDepth and
// autoOverwrite back to their starting values, and sets the clocks back to NaN.
void Tweens::resetForTests() {
    auto& e = engine();
    if (e.controller)
        e.controller->removeEventListener(platform::event_type::ENTER_FRAME, platform::EventListener::function(&Tweens::onEnterFrame));
    e.controller = nullptr;
    dropList();
    e.engineExists = false;
    e.inited = false;
    e.currentTime = kNaN;
    e.currentTimeFrame = kNaN;
    e.timeScale = 1;
    e.transitions.clear();
    e.specialProperties.clear();
    e.modifiers.clear();
    e.splitters.clear();
    e.passDepth = 0;
    autoOverwrite = true;
}

}  // namespace velmora::transitions
