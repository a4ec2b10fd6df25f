/*
 * Builds, copies, prints and retargets tween records, and merges parameter objects along their
 * "base" chains. make allocates each record together with its shared-pointer control block from
 * the record pool, through RecordAllocator. An object target lives in scopeObject_ and any other
 * non-nullish target lives in the extras block, which extrasForWrite creates on first write.
 * Readers go through extras(), which falls back to the shared kNoExtras. setScope keeps the
 * per-target index consistent by unindexing under the old target and reindexing under the new one.
 */
#include "velmora/transitions/TweenListObj.h"

#include <algorithm>
#include <memory_resource>

#include "velmora/transitions/AuxFunctions.h"
#include "velmora/transitions/TweenEngine.h"

namespace velmora::transitions {

using platform::Value;

// Default extras shared by every record without its own block. Its scope and transitionParams are
// null, so a record with neither reports null for both.
const TweenExtras TweenListObj::kNoExtras;

void TweenExtras::copyCallbacks(const TweenExtras& from) {
    onStart = from.onStart;
    onUpdate = from.onUpdate;
    onComplete = from.onComplete;
    onOverwrite = from.onOverwrite;
    onError = from.onError;
    onStartParams = from.onStartParams;
    onUpdateParams = from.onUpdateParams;
    onCompleteParams = from.onCompleteParams;
    onOverwriteParams = from.onOverwriteParams;
    onStartScope = from.onStartScope;
    onUpdateScope = from.onUpdateScope;
    onCompleteScope = from.onCompleteScope;
    onOverwriteScope = from.onOverwriteScope;
    onErrorScope = from.onErrorScope;
}

TweenListObj::TweenListObj(Value scope, double timeStart, double timeComplete, bool useFrames, FunctionPtr transition,
                           Value transitionParams)
    : timeStart(timeStart), timeComplete(timeComplete), useFrames(useFrames) {
    // A nullish non-object target is stored nowhere and creates no extras block, so scope() then
    // yields kNoExtras.scope, which is null; an undefined target therefore reads back as null.
    if (scope.isObject())
        scopeObject_ = scope.asObject();
    else if (!scope.isNullish())
        extrasForWrite().scope = std::move(scope);
    setTransition(std::move(transition));
    if (!transitionParams.isNullish()) extrasForWrite().transitionParams = std::move(transitionParams);
}

TweenListObj::~TweenListObj() = default;

namespace {

// AddressSanitizer reports the use of a freed record only when the record's memory goes back to
// the ordinary allocator: under it, records are not pooled.
#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_POOL_RECORDS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_POOL_RECORDS 0
#endif
#endif
#ifndef VELMORA_POOL_RECORDS
// Pooling is on unless one of the sanitizer checks above has already defined the macro as 0.
#define VELMORA_POOL_RECORDS 1
#endif

// Blocks of 256 bytes, the size a record and its control block round up to, each aligned to 256
// and handed out lowest address first.
std::pmr::memory_resource& recordPool() {
#if VELMORA_POOL_RECORDS
    // Never destroyed: a record may be released after the engine's own state at exit.
    static auto* pool = new std::pmr::unsynchronized_pool_resource();
    return *pool;
#else
    return *std::pmr::new_delete_resource();
#endif
}

// Stateless: every instance draws from the same resource, so all instances compare equal. Any
// copy, including the one allocate_shared rebinds to its control-block type, may free what another
// allocated.
template <class T>
struct RecordAllocator {
    using value_type = T;
    RecordAllocator() = default;
    template <class U>
    RecordAllocator(const RecordAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(recordPool().allocate(n * sizeof(T), alignof(T))); }
    void deallocate(T* p, size_t n) { recordPool().deallocate(p, n * sizeof(T), alignof(T)); }
    template <class U>
    bool operator==(const RecordAllocator<U>&) const {
        return true;
    }
};

}  // namespace

std::shared_ptr<TweenListObj> TweenListObj::make(Value scope, double timeStart, double timeComplete, bool useFrames,
                                                 FunctionPtr transition, Value transitionParams) {
    return std::allocate_shared<TweenListObj>(RecordAllocator<TweenListObj>(), std::move(scope), timeStart, timeComplete,
                                              useFrames, std::move(transition), std::move(transitionParams));
}

TweenExtras& TweenListObj::extrasForWrite() {
    // Created on first write only, so a record that never sets a callback, parameter, pause or
    // non-object target keeps a null pointer.
    if (!extras_) extras_ = std::make_unique<TweenExtras>();
    return *extras_;
}

Value TweenListObj::scope() const { return scopeObject_ ? Value(scopeObject_) : extras().scope; }

bool TweenListObj::scopeIs(const Value& value) const {
    // An object target matches only the very same object. A non-object target is compared loosely
    // with the stored scope, which is null when the record has no extras.
    if (scopeObject_) return value.isObject() && value.asObject().get() == scopeObject_.get();
    return value.looseEquals(extras().scope);
}

void TweenListObj::setScope(Value scope) {
    [[maybe_unused]] const internal::CheckListOnExit check;
    // Unindexing must come before the change: keyOf reads scopeObject_, so unlink would otherwise
    // look for the new target's chain.
    Tweens::unindex(*this);
    // The engine may be writing to the previous target right now (this runs from its users' code).
    platform::ObjectPtr previous = std::move(scopeObject_);
    scopeObject_ = nullptr;
    if (scope.isObject()) {
        scopeObject_ = scope.asObject();
        if (extras_) extras_->scope = nullptr;
    } else if (!scope.isNullish() || extras_) {
        // Once extras exist, even a nullish target is written, so a former non-object target does
        // not survive; undefined is stored as null. Without extras no write is needed, since
        // kNoExtras.scope is already null.
        extrasForWrite().scope = scope.isUndefined() ? Value(nullptr) : std::move(scope);
    }
    properties.resetSlots();
    Tweens::reindex(*this);
    // The former object is held until here, after reindexing, so it stays alive through the whole
    // change.
    internal::letGo(std::move(previous));
}

void TweenListObj::setTransition(FunctionPtr transition) {
    transition_ = std::move(transition);
    auto* easing = dynamic_cast<const EasingFunction*>(transition_.get());
    // Any transition that is not an EasingFunction, including a null one, leaves equation_ null.
    equation_ = easing ? easing->equation() : nullptr;
}

std::shared_ptr<TweenListObj> TweenListObj::clone(bool omitCallbacks) const {
    // The new record takes its index links, list order and listed flag from the member defaults,
    // so it starts unlisted.
    auto copy = make(scope(), timeStart, timeComplete, useFrames, transition_, transitionParams());
    copy->properties.copyFrom(properties);
    copy->skipUpdates = skipUpdates;
    copy->updatesSkipped = updatesSkipped;
    // Pause time and caller counters are copied only from a source with extras. Otherwise the copy
    // keeps the defaults: NaN for timePaused and count, and 0 for timesCalled.
    if (extras_) {
        TweenExtras& e = copy->extrasForWrite();
        if (!omitCallbacks) e.copyCallbacks(*extras_);
        e.timePaused = extras_->timePaused;
        e.count = extras_->count;
        e.timesCalled = extras_->timesCalled;
    }
    copy->rounded = rounded;
    copy->isPaused = isPaused;
    copy->isCaller = isCaller;
    copy->waitFrames = waitFrames;
    copy->hasStarted = hasStarted;
    return copy;
}

std::string TweenListObj::toString() const {
    auto num = [](double d) { return platform::numberToString(d); };
    std::string text = "\n[TweenListObj scope:" + scope().toString() + ", properties:";
    bool first = true;
    for (const auto& p : properties) {
        if (!first) text += ",";
        first = false;
        text += "[name:" + p.name() + ",valueStart:" + num(p.valueStart) + ",valueComplete:" + num(p.valueComplete) + "]";
    }
    const TweenExtras& e = extras();
    text += ", timeStart:" + num(timeStart) + ", timeComplete:" + num(timeComplete) +
            ", useFrames:" + (useFrames ? "true" : "false") + ", transition:" + Value(transition_).toString() +
            ", transitionParams:" + e.transitionParams.toString();
    // The remaining fields appear only when they test true.
    auto optional = [&](const char* name, const Value& v) {
        if (v.truthy()) text += std::string(", ") + name + ":" + v.toString();
    };
    optional("skipUpdates", skipUpdates);
    optional("updatesSkipped", updatesSkipped);
    optional("onStart", e.onStart);
    optional("onUpdate", e.onUpdate);
    optional("onComplete", e.onComplete);
    optional("onOverwrite", e.onOverwrite);
    optional("onError", e.onError);
    optional("onStartParams", e.onStartParams);
    optional("onUpdateParams", e.onUpdateParams);
    optional("onCompleteParams", e.onCompleteParams);
    optional("onOverwriteParams", e.onOverwriteParams);
    optional("onStartScope", e.onStartScope);
    optional("onUpdateScope", e.onUpdateScope);
    optional("onCompleteScope", e.onCompleteScope);
    optional("onOverwriteScope", e.onOverwriteScope);
    optional("onErrorScope", e.onErrorScope);
    optional("rounded", rounded);
    optional("isPaused", isPaused);
    optional("timePaused", e.timePaused);
    optional("isCaller", isCaller);
    optional("count", e.count);
    optional("timesCalled", e.timesCalled);
    optional("waitFrames", waitFrames);
    optional("hasStarted", hasStarted);
    return text + "]\n";
}

namespace {

// Resolves the "base" chain of one parameter object. `path` holds the objects being resolved, so
// that a base that refers back to one of them is skipped instead of recursing forever.
platform::ObjectPtr resolveChain(const platform::ObjectPtr& parameters, std::vector<const platform::Object*>& path) {
    Value base = parameters->get("base");
    // Without a base that tests true, the very same object is returned rather than a merge.
    if (!base.truthy()) return parameters;
    // Pushed before the elements are resolved and popped at the end, so path holds exactly the
    // objects whose resolution is still under way.
    path.push_back(parameters.get());

    std::vector<Value> chain;
    if (auto list = base.as<platform::List>())
        chain = list->items;
    else
        chain.push_back(base);

    Value result = platform::Record::make();
    for (const Value& element : chain) {
        if (!element.isObject()) continue;  // nothing to merge
        const auto& object = element.asObject();
        // Skipping an object already on the path breaks cycles. For example, when A has base B and
        // B has base A, resolving A merges B without its base, then A over it.
        if (std::find(path.begin(), path.end(), object.get()) != path.end()) continue;
        // A base with a base of its own contributes itself merged over its resolved chain.
        Value contribution = object->get("base").truthy() ? Value(resolveChain(object, path)) : element;
        // Elements merge in list order over the result so far, with later ones winning, just as
        // the object itself does below. With base [B, C] and C's base D, the layers go B, then D,
        // then C, then the object.
        result = AuxFunctions::concatObjects({result, contribution});
    }
    // The object itself comes last and wins; its own "base" has been resolved above.
    auto merged = AuxFunctions::concatObjects({result, Value(parameters)});
    merged->remove("base");
    path.pop_back();
    return merged;
}

}  // namespace

platform::ObjectPtr TweenListObj::makePropertiesChain(const platform::ObjectPtr& parameters) {
    if (!parameters) return parameters;
    std::vector<const platform::Object*> path;
    return resolveChain(parameters, path);
}

}  // namespace velmora::transitions
