#include "velmora/transitions/TweenListObj.h"

#include <algorithm>

#include "velmora/transitions/AuxFunctions.h"
#include "velmora/transitions/Tweens.h"

namespace velmora::transitions {

using platform::Value;

// --- PropertyMap ---

PropertyInfoObj* PropertyMap::find(std::string_view name) {
    for (auto& e : entries_)
        if (e.name == name) return &e.info;
    return nullptr;
}

const PropertyInfoObj* PropertyMap::find(std::string_view name) const {
    return const_cast<PropertyMap*>(this)->find(name);
}

PropertyMap::Entry* PropertyMap::findId(uint32_t id) {
    for (auto& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

void PropertyMap::set(std::string_view name, PropertyInfoObj info) {
    for (auto& e : entries_) {
        if (e.name == name) {
            e.info = std::move(info);
            e.id = nextId_++;
            return;
        }
    }
    entries_.push_back(Entry{kUnresolved, nextId_++, std::move(info), std::string(name)});
}

bool PropertyMap::remove(std::string_view name) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

void PropertyMap::resetSlots() {
    for (auto& e : entries_) e.slot = kUnresolved;
}

// --- TweenListObj ---

TweenListObj::TweenListObj(Value scope, double timeStart, double timeComplete, bool useFrames,
                           std::shared_ptr<platform::Function> transition, Value transitionParams)
    : timeStart(timeStart),
      timeComplete(timeComplete),
      useFrames(useFrames),
      scope_(std::move(scope)),
      transition(std::move(transition)),
      transitionParams(std::move(transitionParams)) {}

TweenListObj::~TweenListObj() = default;

void TweenListObj::setScope(Value scope) {
    Value old = std::move(scope_);
    scope_ = std::move(scope);
    properties.resetSlots();
    Tweens::scopeChanged(*this, old);
}

EquationFn TweenListObj::resolveNativeTransition() const {
    cachedTransition_ = transition.get();
    auto* easing = dynamic_cast<const EasingFunction*>(cachedTransition_);
    cachedEquation_ = easing ? easing->equation() : nullptr;
    return cachedEquation_;
}

std::shared_ptr<TweenListObj> TweenListObj::clone(bool omitCallbacks) const {
    auto copy = std::make_shared<TweenListObj>(scope_, timeStart, timeComplete, useFrames, transition, transitionParams);
    copy->properties.reserve(properties.size());
    for (const auto& e : properties) {
        copy->properties.set(e.name, e.info.duplicate());
        copy->properties.at(copy->properties.size() - 1).slot = e.slot;
    }
    copy->skipUpdates = skipUpdates;
    copy->updatesSkipped = updatesSkipped;
    if (!omitCallbacks) {
        copy->onStart = onStart;
        copy->onUpdate = onUpdate;
        copy->onComplete = onComplete;
        copy->onOverwrite = onOverwrite;
        copy->onError = onError;
        copy->onStartParams = onStartParams;
        copy->onUpdateParams = onUpdateParams;
        copy->onCompleteParams = onCompleteParams;
        copy->onOverwriteParams = onOverwriteParams;
        copy->onStartScope = onStartScope;
        copy->onUpdateScope = onUpdateScope;
        copy->onCompleteScope = onCompleteScope;
        copy->onOverwriteScope = onOverwriteScope;
        copy->onErrorScope = onErrorScope;
    }
    copy->rounded = rounded;
    copy->isPaused = isPaused;
    copy->timePaused = timePaused;
    copy->isCaller = isCaller;
    copy->count = count;
    copy->timesCalled = timesCalled;
    copy->waitFrames = waitFrames;
    copy->hasStarted = hasStarted;
    return copy;
}

std::string TweenListObj::toString() const {
    auto num = [](double d) { return platform::numberToString(d); };
    std::string text = "\n[TweenListObj scope:" + scope_.toString() + ", properties:";
    bool first = true;
    for (const auto& e : properties) {
        if (!first) text += ",";
        first = false;
        text += "[name:" + e.name + ",valueStart:" + num(e.info.valueStart) + ",valueComplete:" + num(e.info.valueComplete) + "]";
    }
    text += ", timeStart:" + num(timeStart) + ", timeComplete:" + num(timeComplete) +
            ", useFrames:" + (useFrames ? "true" : "false") + ", transition:" + Value(transition).toString() +
            ", transitionParams:" + transitionParams.toString();
    // The remaining fields appear only when they test true.
    auto optional = [&](const char* name, const Value& v) {
        if (v.truthy()) text += std::string(", ") + name + ":" + v.toString();
    };
    optional("skipUpdates", skipUpdates);
    optional("updatesSkipped", updatesSkipped);
    optional("onStart", onStart);
    optional("onUpdate", onUpdate);
    optional("onComplete", onComplete);
    optional("onOverwrite", onOverwrite);
    optional("onError", onError);
    optional("onStartParams", onStartParams);
    optional("onUpdateParams", onUpdateParams);
    optional("onCompleteParams", onCompleteParams);
    optional("onOverwriteParams", onOverwriteParams);
    optional("onStartScope", onStartScope);
    optional("onUpdateScope", onUpdateScope);
    optional("onCompleteScope", onCompleteScope);
    optional("onOverwriteScope", onOverwriteScope);
    optional("onErrorScope", onErrorScope);
    optional("rounded", rounded);
    optional("isPaused", isPaused);
    optional("timePaused", timePaused);
    optional("isCaller", isCaller);
    optional("count", count);
    optional("timesCalled", timesCalled);
    optional("waitFrames", waitFrames);
    optional("hasStarted", hasStarted);
    return text + "]\n";
}

namespace {

// Resolves the "base" chain of one parameter object. `path` holds the objects being resolved, so
// that a base that refers back to one of them is skipped instead of recursing forever.
platform::ObjectPtr resolveChain(const platform::ObjectPtr& parameters, std::vector<const platform::Object*>& path) {
    Value base = parameters->get("base");
    if (!base.truthy()) return parameters;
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
        if (std::find(path.begin(), path.end(), object.get()) != path.end()) continue;
        // A base with a base of its own contributes itself merged over its resolved chain.
        Value contribution = object->get("base").truthy() ? Value(resolveChain(object, path)) : element;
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
