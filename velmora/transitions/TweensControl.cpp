// The engine's state and registries, control of tweens already added (remove, pause, resume,
// split, time scale) and the queries.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/process_state.h"
#include "platform/core/runtime.h"
#include "velmora/transitions/AuxFunctions.h"
#include "velmora/transitions/TweenEngine.h"

namespace velmora::transitions {

using namespace internal;

namespace internal {

// The engine's state is a function-local static, so it is built on the first call from any Tweens
// member and every member shares that one instance.
EngineState& engine() {
    static EngineState state;
    return state;
}

// While a KeepUntilIdle is open (keepDepth > 0), the object is parked in kept and released later
// by the outermost guard. Otherwise the parameter's reference is dropped when this returns. A null
// object is never stored.
void letGo(platform::ObjectPtr object) {
    auto& e = engine();
    if (object && e.keepDepth > 0) e.kept.push_back(std::move(object));
}

// The overflow surfaces as a platform::ScriptError, the same type the callback wrappers catch and
// pass to handleError.
void Nesting::overflow() {
    // The error's stack-trace text says the same, so that the trace shows it where it shows an
    // error's stack.
    const std::string message =
        "StackOverflowError: calls into the tween engine are nested more than " + std::to_string(kMax) + " deep.";
    throw platform::ScriptError(message, message);
}

#ifndef NDEBUG
// Runs when each guarded operation's scope ends, including during unwinding. Any disagreement
// between the list and its index aborts right there instead of surfacing frames later.
CheckListOnExit::~CheckListOnExit() {
    const std::string breach = Tweens::listInvariantBreach();
    if (breach.empty()) return;
    std::fprintf(stderr, "velmora::transitions: the tween list and its index disagree: %s\n", breach.c_str());
    std::abort();
}
#endif

}  // namespace internal

namespace {
// Registers resetForTests with the platform's process-state resets under the StaticState order.
const platform::ProcessStateReset kEngineAsAtLoad{platform::ResetOrder::StaticState, &Tweens::resetForTests};
}  // namespace

// --- State ---

bool Tweens::autoOverwrite = true;

// Only traces a warning: all state lives in engine(), so an instance holds nothing.
Tweens::Tweens() { platform::trace("Tweens is a static class and should not be instantiated."); }

// inited is set before anything else, so a register call made while Equations::init runs does not
// re-enter init. transitions is cleared before that call, so nothing Equations::init adds is
// wiped.
void Tweens::init() {
    auto& e = engine();
    e.inited = true;
    e.transitions.clear();
    Equations::init();
    e.specialProperties.clear();
    e.modifiers.clear();
    e.splitters.clear();
}

// Initializes the engine on first use. Registering a name again replaces the earlier equation.
void Tweens::registerTransition(const std::string& name, std::shared_ptr<platform::Function> equation) {
    if (!engine().inited) init();
    engine().transitions[name] = std::move(equation);
}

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

// Returns true even when slotIndex rejects the index. Moving out of the slot leaves it holding
// null. The record is unlisted while still alive, and only final takes the slot itself out of the
// list.
bool Tweens::removeTweenByIndex(double index, bool final) {
    size_t i;
    if (!slotIndex(index, i)) return true;
    [[maybe_unused]] const CheckListOnExit check;
    auto& e = engine();
    std::shared_ptr<TweenListObj> removed = std::move(e.list.slot(i));
    if (removed) unlist(*removed);
    if (final) e.list.takeOut(i);
    letGo(std::move(removed));  // once the list is consistent again
    return true;
}

// --- Control ---

namespace {

// Keeps only string names, in first-seen order, dropping repeats: ["x", 3, "y", "x"] gives ["x",
// "y"].
std::vector<std::string> nameList(std::span<const Value> names) {
    std::vector<std::string> out;
    for (const Value& n : names) {
        if (!n.isString()) continue;
        if (std::find(out.begin(), out.end(), n.asString()) == out.end()) out.push_back(n.asString());
    }
    return out;
}

// Wraps the call so it fits the plain function-pointer type that affectTweens and forEverySlot
// take, leaving final at its default.
bool removeByIndex(double index) { return Tweens::removeTweenByIndex(index); }

}  // namespace

// The loop re-reads the length each pass, so tweens that splitTweens appends during the walk are
// visited too. It also stops if an operation drops the list. Returns true when any tween matched,
// whatever the operation returned.
bool Tweens::affectTweens(bool (*operation)(double), const Value& target, const std::vector<std::string>& names) {
    auto& e = engine();
    if (!e.listExists) return false;
    bool affected = false;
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
        // Example: a tween of x, y and alpha asked for [x, y] matches 2 of 3, so x and y are split
        // into a new tween appended at the end. The operation acts on that copy, and the source
        // keeps alpha.
        if (found.size() == AuxFunctions::getObjectLength(tween->properties))
            operation(static_cast<double>(i));
        else
            operation(static_cast<double>(splitTweens(static_cast<double>(i), found)));
        affected = true;
    }
    return affected;
}

// A Nesting guard bounds re-entry, since splitters run script code.
bool Tweens::removeTweensIn(Value target, std::span<const Value> givenNames) {
    [[maybe_unused]] const CheckListOnExit check;
    const Nesting nesting;
    auto& e = engine();
    const std::vector<Value> names(givenNames.begin(), givenNames.end());  // a splitter may free what the span shows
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
    [[maybe_unused]] const CheckListOnExit check;
    return affectTweens(&Tweens::pauseTweenByIndex, target, nameList(names));
}

bool Tweens::resumeTweensIn(const Value& target, std::span<const Value> names) {
    [[maybe_unused]] const CheckListOnExit check;
    return affectTweens(&Tweens::resumeTweenByIndex, target, nameList(names));
}

namespace {
// The length is read once, so slots appended during the walk are not visited. Returns true
// whenever the list had slots, regardless of what each operation returned.
bool forEverySlot(bool (*operation)(double)) {
    [[maybe_unused]] const CheckListOnExit check;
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

// Returns false for an empty slot, an unlisted record or one already paused. Otherwise it stores
// the tween's current time in timePaused.
bool Tweens::pauseTweenByIndex(double index) {
    [[maybe_unused]] const CheckListOnExit check;
    size_t i;
    if (!slotIndex(index, i)) return false;
    TweenListObj* tween = engine().list.slot(i).get();
    if (!tween || !tween->listed_ || tween->isPaused) return false;
    tween->extrasForWrite().timePaused = getCurrentTweeningTime(*tween);
    tween->isPaused = true;
    return true;
}

// Shifts both ends by the time spent paused, so progress resumes where it stopped. Example: paused
// at 1000 and resumed at 1500, start 200 and complete 1200 become 700 and 1700.
bool Tweens::resumeTweenByIndex(double index) {
    [[maybe_unused]] const CheckListOnExit check;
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

// The source loses the named properties and a clone keeps only them. The clone is appended, so its
// index is the new length minus one. Returns kNoIndex for a bad index or an empty or unlisted
// slot.
uint32_t Tweens::splitTweens(double index, const std::vector<std::string>& names) {
    [[maybe_unused]] const CheckListOnExit check;
    size_t i;
    if (!slotIndex(index, i)) return kNoIndex;
    TweenListObj* source = engine().list.slot(i).get();
    if (!source || !source->listed_) return kNoIndex;
    auto copy = source->clone(false);
    for (const auto& name : names) source->properties.remove(name);
    // k advances only when nothing is removed, since removeAt shifts the next property into
    // position k.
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

// NaN means 1 and scales below 0.00001 are raised to it. Each listed tween's times are rescaled
// around now, so the fraction done is kept. Example: old 1, new 2, now 1000, start 600, complete
// 1400 becomes 800 and 1200, still halfway.
void Tweens::setTimeScale(double scale) {
    [[maybe_unused]] const CheckListOnExit check;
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
            tween->timeStart = now - (now - tween->timeStart) * old / scale;
            tween->timeComplete = now - (now - tween->timeComplete) * old / scale;
            if (tween->hasExtras()) {  // a tween without extras is not paused
                double& timePaused = tween->extrasForWrite().timePaused;
                // A NaN timePaused (not paused) stays NaN through this formula.
                timePaused = now - (now - timePaused) * old / scale;
            }
        }
    }
    e.timeScale = scale;
}

bool Tweens::isTweening(const Value& target) {
    auto& e = engine();
    if (!e.listExists) return false;
    for (size_t i = 0; i < e.list.length(); ++i) {
        TweenListObj* tween = e.list.slot(i).get();
        if (tween && tween->listed_ && tween->scopeIs(target)) return true;
    }
    return false;
}

// Names are not merged across tweens, so a property tweened twice appears twice.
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

// Counts properties, not tweens: two tweens of 2 and 3 properties give 5.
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

// While keepDepth > 0, each re-indexed tween is held once in unsettled, and the flag stops
// duplicates. shared_from_this requires the record to be owned by a shared_ptr.
void Tweens::reindex(TweenListObj& tween) {
    auto& e = engine();
    if (tween.listed_) e.index.link(tween);
    if (e.keepDepth > 0 && !tween.slotsUnsettled_) {
        tween.slotsUnsettled_ = true;
        e.unsettled.push_back(std::static_pointer_cast<TweenListObj>(tween.shared_from_this()));
    }
}

// Nested guards only decrement, and the outermost one settles and releases. Each object is popped
// before its reference dies, so kept is consistent when a destructor runs.
Tweens::KeepUntilIdle::~KeepUntilIdle() {
    auto& e = engine();
    if (--e.keepDepth > 0) return;
    for (const auto& tween : e.unsettled) tween->slotsUnsettled_ = false;
    e.kept.insert(e.kept.end(), std::make_move_iterator(e.unsettled.begin()), std::make_move_iterator(e.unsettled.end()));
    e.unsettled.clear();
    // Releasing may run destructors that call back into the engine and let go of more.
    while (!e.kept.empty()) {
        const platform::ObjectPtr last = std::move(e.kept.back());
        e.kept.pop_back();
    }
}

// Returns an empty string when consistent. The first pass checks every occupied slot, unlisted
// ones included, for strictly rising listOrder_, and links each listed record.
std::string Tweens::listInvariantBreach() {
    // Allocates nothing, and takes time linear in the length of the list, so that it may run after
    // every frame of a build with assertions, and after each tween that pauseTweens pauses.
    auto& e = engine();
    if (!e.listExists && e.list.length() > 0) return "the engine has no list, yet slots hold records";
    size_t listed = 0;
    const TweenListObj* before = nullptr;
    for (size_t i = 0; i < e.list.length(); ++i) {
        const TweenListObj* tween = e.list.slot(i).get();
        if (!tween) continue;
        // Slots keep the order of the appends: a record in two slots breaks it too.
        if (before && !(before->listOrder_ < tween->listOrder_)) return "the slots are out of list order";
        before = tween;
        if (!tween->listed_) continue;
        ++listed;
        // Linked: its neighbours in its target's chain point back at it, and the chain starts with
        // it when it has none before it.
        const TweenListObj *prev = tween->indexPrev_, *next = tween->indexNext_;
        if (!(prev ? prev->indexNext_ == tween : e.index.head(TweenIndex::keyOf(*tween)) == tween) ||
            (next && next->indexPrev_ != tween))
            return "a listed record is not linked under its target";
    }
    // Every chain, from its start: as many records as are listed, each of them listed.
    size_t linked = 0;
    const char* breach = nullptr;
    // The second pass stops at the first breach. Counting linked against listed also ends a chain
    // that loops back on itself instead of walking it forever.
    e.index.forEachChain([&](const void* key, const TweenListObj* head) {
        for (const TweenListObj *t = head, *prev = nullptr; t && !breach; prev = t, t = t->indexNext_) {
            if (++linked > listed) breach = "the index links more records than the list holds listed";
            else if (!t->listed_) breach = "a record linked in the index is not listed";
            else if (TweenIndex::keyOf(*t) != key) breach = "a record is linked under another target";
            else if (t->indexPrev_ != prev) breach = "the links of a target's chain disagree";
            else if (prev && !(prev->listOrder_ < t->listOrder_)) breach = "a target's chain is out of list order";
        }
    });
    if (breach) return breach;
    // Every chain record was listed and counts match, so each listed record is linked exactly
    // once.
    if (linked != listed) return "a listed record is not linked in the index";
    return {};
}

bool Tweens::inited() { return engine().inited; }
bool Tweens::engineExists() { return engine().engineExists; }
std::shared_ptr<platform::MovieClip> Tweens::controller() { return engine().controller; }
double Tweens::currentTime() { return engine().currentTime; }
double Tweens::currentTimeFrame() { return engine().currentTimeFrame; }
double Tweens::timeScale() { return engine().timeScale; }
bool Tweens::hasTweenList() { return engine().listExists; }
size_t Tweens::tweenListLength() { return engine().listExists ? engine().list.length() : 0; }

// Slots holding unlisted records read as empty here, like out-of-range indexes.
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

// The ENTER_FRAME listener is removed before the controller is dropped, because the removal needs
// it. autoOverwrite returns to its static initial value.
void Tweens::resetForTests() {
    [[maybe_unused]] const CheckListOnExit check;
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
