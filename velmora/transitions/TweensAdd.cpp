// Adding tweens and callers, and the overwrite step by which a new tween takes properties from
// older ones.
#include <algorithm>
#include <cmath>
#include <memory>

#include "velmora/transitions/TweenEngine.h"

namespace velmora::transitions {

using namespace internal;

namespace {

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

ParameterField reservedField(std::string_view key) {
    for (const auto& k : kReservedKeys)
        if (k.name == key) return k.field;
    return nullptr;
}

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

Value nullIfUndefined(const Value& v) { return v.isUndefined() ? Value(nullptr) : v; }

// A number read from the parameters; NaN counts as 0.
double timeValue(const Value& v) {
    double n = v.toNumber();
    return std::isnan(n) ? 0 : n;
}

// The easing a tween asks for: a transition name in any letter case, or a function. A name that
// is not registered, and no transition (null or undefined), give easeOutExpo; a value of another
// kind fails.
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
        throw platform::ScriptError("TypeError: the value of \"transition\", " + requested.toString() +
                                    ", is neither a transition name nor a function.");
    }
    if (!easing) easing = lookup(e.transitions, "easeoutexpo");
    return easing;
}

// Copies the callbacks, their argument lists and their scopes from the parameters; a tween
// given none of them gets no extras for them.
void copyCallbacks(TweenListObj& tween, const TweenParameters& p) {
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
// the add runs), or the one target, which the add holds as its own argument.
class TargetList {
public:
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

void setPending(std::vector<PendingProperty>& pending, std::string_view name, Value valueComplete, Value arrayIndex) {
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

// What an add reads from its parameters before it makes the records. It lives apart from the add's
// stack frame: users' code that an add runs (an immediate entry's callbacks, onOverwrite, a
// splitter, a parameter record's get) may add again, and every level of such a chain would
// otherwise carry all of it on the stack.
struct AddWork {
    TweenParameters params;
    std::vector<PendingProperty> pending;
    struct ModifierUse {
        uint32_t nameId;
        Value parameters;
        FunctionPtr function;
    };
    std::vector<ModifierUse> modifierUses;
    Value count, waitFrames;  // a caller's
    // Read from the parameters once for all targets.
    FunctionPtr easing;
    double time = 0, delay = 0;
    bool useFrames = false, immediate = false;
    Value transitionParams;

    // Lets go of what the parameters held, keeping the vectors' capacity.
    void clear() {
        std::destroy_at(&params);
        std::construct_at(&params);
        pending.clear();
        modifierUses.clear();
        count = waitFrames = transitionParams = Value();
        easing = nullptr;
    }

    void readTiming() {
        easing = resolveTransition(params.transition);
        time = timeValue(params.time);
        delay = timeValue(params.delay);
        immediate = time == 0 && delay == 0;
        useFrames = Value(true).looseEquals(params.useFrames);
        transitionParams = nullIfUndefined(params.transitionParams);
    }
};

// The work of one add. One spare is kept with its capacity, so that an add that is not nested in
// another allocates none of it.
class AddWorkSpace {
public:
    AddWorkSpace() : work_(spare() ? std::move(spare()) : std::make_unique<AddWork>()) {}
    ~AddWorkSpace() {
        work_->clear();
        if (!spare()) spare() = std::move(work_);
    }
    AddWorkSpace(const AddWorkSpace&) = delete;
    AddWorkSpace& operator=(const AddWorkSpace&) = delete;
    AddWork& operator*() const { return *work_; }

private:
    static std::unique_ptr<AddWork>& spare() {
        static std::unique_ptr<AddWork> work;
        return work;
    }
    std::unique_ptr<AddWork> work_;
};

}  // namespace

ListPtr internal::callForList(const FunctionPtr& fn, const Value& receiver, std::initializer_list<Value> args, const char* what) {
    if (!fn) throw platform::ScriptError(std::string("TypeError: ") + what + " is not a function.");
    Value result = FunctionPtr(fn)->call(receiver, std::span<const Value>(args.begin(), args.size()));
    auto list = result.as<platform::List>();
    if (!list) throw platform::ScriptError(std::string("TypeError: ") + what + " did not return a list.");
    return list;
}

// --- Adding ---

// What addTween and addCaller share: the start, and the records made for the targets. The steps
// that run users' code while they hold much stack are out of line, so that their frames are gone
// when an immediate entry gets its update.
struct Tweens::Adding {
    // Without a parameter object the add fails as a read of null fails.
    static void requireParameters(const Value& parameters, const char* call) {
        if (parameters.isNullish())
            throw platform::ScriptError(std::string("TypeError: ") + call + " cannot read its parameters, which are null.");
    }
    static void startEngine() {
        auto& e = engine();
        if (!e.inited) init();
        if (!e.engineExists || !e.controller) Tweens::startEngine();
    }
    [[gnu::noinline]] static void collectTween(AddWork& work, const TargetList& targets, const Value& parameters);
    [[gnu::noinline]] static void collectCaller(AddWork& work, const Value& parameters);
    // Makes the record for one target, sets it up with `setUp` and appends it.
    template <class SetUp>
    [[gnu::noinline]] static std::shared_ptr<TweenListObj> appendRecord(const Value& target, const AddWork& work,
                                                                      const SetUp& setUp) {
        const Times times = tweenTimes(work.useFrames, work.time, work.delay);
        auto record = TweenListObj::make(target, times.start, times.end, work.useFrames, work.easing, work.transitionParams);
        copyCallbacks(*record, work.params);
        setUp(*record);
        appendTween(record);
        return record;
    }
    // Appends a record for every target; a record without time or delay is applied at once and
    // its slot emptied.
    template <class SetUp>
    static void appendForEachTarget(const TargetList& targets, AddWork& work, const SetUp& setUp) {
        work.readTiming();
        for (size_t ti = 0; ti < targets.size(); ++ti) {
            const std::shared_ptr<TweenListObj> record = appendRecord(targets[ti], work, setUp);
            if (!work.immediate) continue;
            updateTweenByIndex(static_cast<double>(engine().list.length() - 1));
            // Its slot counts as empty from now on, and the next pass takes it out. (Its callbacks
            // may have raised frame events whose passes moved it to another slot, or stopped the
            // engine.)
            unlist(*record);
        }
    }
};

namespace {

// Adds the parts that a splitter makes of the value. A part that another splitter names is split
// by that one in turn: two levels deep, no further.
[[gnu::noinline]] void splitInto(std::vector<PendingProperty>& pending, const std::shared_ptr<SpecialPropertySplitter>& splitter,
                                 const Value& value, bool splitParts) {
    ListPtr parts = callForList(splitter->splitValues, Value(splitter), {value, Value(splitter->parameters)},
                                "a splitter's splitValues");
    for (const Value& part : std::vector<Value>(parts->items)) {
        const Value partName = readByName(part, "name");
        auto inner = splitParts && partName.isString() ? lookup(engine().splitters, partName.asString()) : nullptr;
        if (inner)
            splitInto(pending, inner, readByName(part, "value"), false);
        else
            setPending(pending, partName.toString(), readByName(part, "value"), readByName(part, "arrayIndex"));
    }
}

// Notes the properties that a modifier modifies; a later use of a name replaces an earlier one.
[[gnu::noinline]] void modifyInto(AddWork& work, const std::shared_ptr<SpecialPropertyModifier>& modifier, const Value& value) {
    ListPtr uses = callForList(modifier->modifyValues, Value(modifier), {value}, "a modifier's modifyValues");
    for (const Value& use : std::vector<Value>(uses->items)) {
        const uint32_t nameId = PropertyNames::intern(readByName(use, "name").toString());
        auto it = std::find_if(work.modifierUses.begin(), work.modifierUses.end(),
                               [&](const AddWork::ModifierUse& m) { return m.nameId == nameId; });
        AddWork::ModifierUse entry{nameId, readByName(use, "parameters"), modifier->getValue};
        if (it != work.modifierUses.end())
            *it = std::move(entry);
        else
            work.modifierUses.push_back(std::move(entry));
    }
}

// A property that the first target does not have is reported, and tweened all the same. With no
// first target to read (a null or undefined first element, or an empty list) the add fails as a
// read of null fails, after the engine has started, and adds nothing. Then the modifiers go to the
// properties they name.
[[gnu::noinline]] void checkProperties(AddWork& work, const TargetList& targets) {
    auto& e = engine();
    for (auto& property : work.pending) {
        if (!e.specialProperties.empty() && lookup(e.specialProperties, property.name())) {
            property.isSpecialProperty = true;
            continue;
        }
        if (targets.empty() || targets.front().isNullish())
            throw platform::ScriptError("TypeError: the property '" + property.name() +
                                        "' cannot be read from the first target, which is null.");
        if (readByName(targets.front(), property.name()).isNullish())
            Tweens::printError("The property '" + property.name() + "' doesn't seem to be a normal object property of " +
                               targets.front().toString() + " or a registered special property.");
    }
    for (const auto& use : work.modifierUses) {
        for (auto& property : work.pending) {
            if (property.nameId != use.nameId) continue;
            property.modifierParameters = use.parameters;
            property.modifierFunction = use.function;
        }
    }
}

}  // namespace

// The "base" chain, the start of the engine, and one walk over the keys: reserved ones configure
// the tween, the others name properties.
void Tweens::Adding::collectTween(AddWork& work, const TargetList& targets, const Value& parameters) {
    platform::ObjectPtr p = parameters.isObject() ? TweenListObj::makePropertiesChain(parameters.asObject())
                                                  : platform::Record::make();
    auto& e = engine();
    startEngine();
    for (const std::string& key : p->keys()) {
        Value value = p->get(key);
        if (ParameterField field = reservedField(key)) {
            work.params.*field = std::move(value);
            continue;
        }
        if (key == "base") continue;  // resolved by the chain; never a property
        if (auto splitter = e.splitters.empty() ? nullptr : lookup(e.splitters, key))
            splitInto(work.pending, splitter, value, true);
        else if (auto modifier = e.modifiers.empty() ? nullptr : lookup(e.modifiers, key))
            modifyInto(work, modifier, value);
        else
            setPending(work.pending, key, std::move(value), Value());
    }
    checkProperties(work, targets);
}

void Tweens::Adding::collectCaller(AddWork& work, const Value& parameters) {
    platform::ObjectPtr p = parameters.isObject() ? parameters.asObject() : platform::Record::make();
    for (const auto& k : kReservedKeys) work.params.*(k.field) = p->get(k.name);
    work.count = p->get("count");
    work.waitFrames = p->get("waitFrames");
}

bool Tweens::addTween(Value target, Value parameters) {
    [[maybe_unused]] const CheckListOnExit check;
    if (!target.truthy()) return false;
    const Nesting nesting;
    Adding::requireParameters(parameters, "addTween");  // before anything changes
    const TargetList targets(target);
    const AddWorkSpace space;
    AddWork& work = *space;
    Adding::collectTween(work, targets, parameters);
    Adding::appendForEachTarget(targets, work, [&work](TweenListObj& tween) {
        const TweenParameters& params = work.params;
        for (const auto& property : work.pending)
            tween.properties.set(property.nameId, kNaN, property.valueComplete.toNumber(), property.valueComplete,
                                 property.arrayIndex.toNumber(), property.isSpecialProperty, property.modifierFunction,
                                 property.modifierParameters);
        tween.rounded = params.rounded.truthy();
        tween.skipUpdates = params.skipUpdates.toNumber();
        const bool overwrite = params.overwrite.isNullish() ? autoOverwrite : params.overwrite.truthy();
        if (overwrite) removeTweensByTime(tween.scope(), tween.properties, tween.timeStart, tween.timeComplete);
    });
    return true;
}

bool Tweens::addCaller(Value target, Value parameters) {
    [[maybe_unused]] const CheckListOnExit check;
    if (!target.truthy()) return false;
    const Nesting nesting;
    const TargetList targets(target);
    Adding::startEngine();
    Adding::requireParameters(parameters, "addCaller");  // at its first read, the engine started
    const AddWorkSpace space;
    AddWork& work = *space;
    Adding::collectCaller(work, parameters);
    Adding::appendForEachTarget(targets, work, [&work](TweenListObj& caller) {
        caller.isCaller = true;
        caller.extrasForWrite().count = work.count.toNumber();
        caller.waitFrames = work.waitFrames.truthy();
    });
    return true;
}

// --- Overwrite ---

bool Tweens::removeTweensByTime(Value scope, const PropertyMap& properties, double timeStart, double timeComplete) {
    [[maybe_unused]] const CheckListOnExit check;
    const Nesting nesting;
    auto& e = engine();
    if (!e.listExists) throw platform::ScriptError("TypeError: the overwrite step reads the tween list, which is null while the engine is stopped.");

    // The target's tweens in list order, through its chain in the index. Tweens appended during
    // the step (by onOverwrite) are not examined. A callback may move a tween to another target
    // or this one: the walk then goes on from the first of the target's tweens after the last one
    // visited, as a walk over the whole list would.
    const void* key = TweenIndex::keyOf(scope);
    const uint64_t end = e.nextListOrder;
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
        std::shared_ptr<TweenListObj> keep;  // for as long as o is read: its onOverwrite may remove it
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
            keep = std::static_pointer_cast<TweenListObj>(o.shared_from_this());
            std::vector<uint32_t> names;
            for (const auto& property : o.properties) names.push_back(property.nameId);
            for (const uint32_t name : names) {
                if (!properties.findName(name)) continue;
                // Called once per property taken, before it goes.
                fire(o, o.extras().onOverwrite, o.extras().onOverwriteParams, o.extras().onOverwriteScope, o.scope(), "onOverwrite");
                if (TweenProperty* taken = o.properties.findName(name)) o.properties.removeAt(static_cast<size_t>(taken - o.properties.begin()));
                removedLocally = removed = true;
            }
            next = nextAfter(o);
        }
        if (removedLocally && o.properties.empty()) unlist(o);  // its slot now counts as empty
    }
    return removed;
}

}  // namespace velmora::transitions
