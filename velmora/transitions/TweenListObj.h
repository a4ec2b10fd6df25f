// One entry of the engine's tween list: a tween (a target, its tweened properties, times,
// easing, callbacks and run state) or a caller (no properties; its onUpdate is called `count`
// times over its duration).
#pragma once

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"
#include "velmora/transitions/Equations.h"
#include "velmora/transitions/PropertyInfoObj.h"
#include "velmora/transitions/SpecialProperty.h"

namespace velmora::transitions {

// The tweened properties of a tween by name, enumerated in the order they were added. Each
// entry also remembers the target's numeric slot for its name once resolved, so that a running
// tween reads and writes without looking the name up again.
class PropertyMap {
public:
    static constexpr int kUnresolved = -2;
    struct Entry {
        std::string name;
        std::shared_ptr<PropertyInfoObj> info;
        int slot = kUnresolved;
    };

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Entry& at(size_t i) const { return entries_[i]; }
    Entry& at(size_t i) { return entries_[i]; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

    // The record under the name, or null.
    PropertyInfoObj* find(std::string_view name) const;
    bool has(std::string_view name) const { return find(name) != nullptr; }
    // Stores the record under the name; an existing name keeps its place.
    void set(std::string_view name, std::shared_ptr<PropertyInfoObj> info);
    bool remove(std::string_view name);
    void removeAt(size_t i) { entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i)); }
    void clear() { entries_.clear(); }
    void reserve(size_t n) { entries_.reserve(n); }
    // Forgets the resolved slots (the target changed).
    void resetSlots();

private:
    std::vector<Entry> entries_;
};

class Tweens;

class TweenListObj : public platform::Object {
public:
    TweenListObj(platform::Value scope, double timeStart, double timeComplete, bool useFrames,
                 std::shared_ptr<platform::Function> transition, platform::Value transitionParams);
    ~TweenListObj() override;

    // A copy for splitting a tween: own property records, shared references. With
    // omitCallbacks set the fourteen callback fields stay null.
    std::shared_ptr<TweenListObj> clone(bool omitCallbacks) const;
    std::string toString() const override;
    std::string className() const override { return "velmora.transitions::TweenListObj"; }

    // The parameter object merged with the records its "base" names (a record or a list of
    // them; a base's own base first). Returns the object itself when it has no base.
    static platform::ObjectPtr makePropertiesChain(const platform::ObjectPtr& parameters);

    // The target. Setting it to null (or anything that tests false) makes the engine drop the
    // tween on its next pass.
    const platform::Value& scope() const { return scope_; }
    void setScope(platform::Value scope);

    // The native equation behind `transition`, or null when it is another function.
    EquationFn nativeTransition() const;

    // The fields a running tween reads on every frame come first, to share cache lines.
    PropertyMap properties;  // empty for a caller
    double timeStart;
    double timeComplete;
    double skipUpdates = 0;
    double updatesSkipped = 0;
    bool useFrames;
    bool rounded = false;
    bool isPaused = false;
    bool isCaller = false;
    bool hasStarted = false;
    bool waitFrames = false;

private:
    friend class Tweens;
    friend class TweenIndex;
    bool listed_ = false;  // occupies a slot of the tween list
    platform::Value scope_;
    mutable const platform::Function* cachedTransition_ = nullptr;
    mutable EquationFn cachedEquation_ = nullptr;

public:
    platform::Value transitionParams;
    FunctionPtr onStart, onUpdate, onComplete;
    std::shared_ptr<platform::Function> transition;
    FunctionPtr onOverwrite, onError;
    ListPtr onStartParams, onUpdateParams, onCompleteParams, onOverwriteParams;
    platform::Value onStartScope, onUpdateScope, onCompleteScope, onOverwriteScope, onErrorScope;
    double timePaused = std::numeric_limits<double>::quiet_NaN();
    double count = std::numeric_limits<double>::quiet_NaN();
    double timesCalled = 0;

private:
    // Links in the per-target chain that lets the overwrite step find a target's tweens quickly.
    const void* indexKey_ = nullptr;
    TweenListObj* indexPrev_ = nullptr;
    TweenListObj* indexNext_ = nullptr;
};

}  // namespace velmora::transitions
