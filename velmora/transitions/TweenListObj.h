// One entry of the engine's tween list: a tween (a target, its tweened properties, times,
// easing, callbacks and run state) or a caller (no properties; its onUpdate is called `count`
// times over its duration).
#pragma once

#include <cstdint>
#include <cstddef>
#include <limits>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"
#include "velmora/transitions/Equations.h"
#include "velmora/transitions/PropertyInfoObj.h"
#include "velmora/transitions/SpecialProperty.h"

namespace velmora::transitions {

// The tweened properties of a tween by name, enumerated in the order they were added. The
// records sit inline: the first two in a buffer inside the map itself, and so inside the tween
// record, more in one block beside it. A running tween thus reads its properties from its own
// memory. Each entry also remembers the target's numeric slot for its name once resolved, so
// that a running tween reads and writes without looking the name up again.
class PropertyMap {
public:
    static constexpr int kUnresolved = -2;
    struct Entry {
        int slot = kUnresolved;
        // Tells this record apart from a later one stored under the same name.
        uint32_t id = 0;
        PropertyInfoObj info;
        std::string name;
    };

    PropertyMap() { entries_.reserve(kInline); }
    // The entries may live inside the map: it stays where it was made.
    PropertyMap(const PropertyMap&) = delete;
    PropertyMap& operator=(const PropertyMap&) = delete;

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Entry& at(size_t i) const { return entries_[i]; }
    Entry& at(size_t i) { return entries_[i]; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }

    // The record under the name, or null. The pointer is valid until the map changes.
    PropertyInfoObj* find(std::string_view name);
    const PropertyInfoObj* find(std::string_view name) const;
    // The entry holding the record with this id, or null once that record has gone.
    Entry* findId(uint32_t id);
    bool has(std::string_view name) const { return find(name) != nullptr; }
    // Stores the record under the name; an existing name keeps its place.
    void set(std::string_view name, PropertyInfoObj info);
    bool remove(std::string_view name);
    void removeAt(size_t i) { entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i)); }
    void clear() { entries_.clear(); }
    void reserve(size_t n) { entries_.reserve(n); }
    // Forgets the resolved slots (the target changed).
    void resetSlots();

    // Where the first entries live, whether or not they are in use: lets the engine fetch them
    // into cache ahead of their turn without reading the map first.
    static constexpr size_t kInline = 2;
    const std::byte* inlineEntries() const { return inline_; }

private:
    // Declared in this order so that the entries are destroyed before the storage they use.
    std::pmr::monotonic_buffer_resource storage_{inline_, sizeof inline_, std::pmr::new_delete_resource()};
    std::pmr::vector<Entry> entries_{&storage_};
    uint32_t nextId_ = 0;
    alignas(Entry) std::byte inline_[kInline * sizeof(Entry)];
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
    EquationFn nativeTransition() const {
        return transition.get() == cachedTransition_ ? cachedEquation_ : resolveNativeTransition();
    }

    // The fields a running tween reads on every frame come first, to share cache lines; its
    // property records follow.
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
    EquationFn resolveNativeTransition() const;

public:
    std::shared_ptr<platform::Function> transition;
    FunctionPtr onUpdate;
    platform::Value transitionParams;
    PropertyMap properties;  // empty for a caller
    FunctionPtr onStart, onComplete;
    FunctionPtr onOverwrite, onError;
    ListPtr onStartParams, onUpdateParams, onCompleteParams, onOverwriteParams;
    platform::Value onStartScope, onUpdateScope, onCompleteScope, onOverwriteScope, onErrorScope;
    double timePaused = std::numeric_limits<double>::quiet_NaN();
    double count = std::numeric_limits<double>::quiet_NaN();
    double timesCalled = 0;

private:
    // Links in the per-target chain that lets the overwrite step find a target's tweens quickly.
    // The chain keeps list order: `listOrder_` grows with every append, and the list never
    // reorders its slots.
    uint64_t listOrder_ = 0;
    const void* indexKey_ = nullptr;
    TweenListObj* indexPrev_ = nullptr;
    TweenListObj* indexNext_ = nullptr;
};

}  // namespace velmora::transitions
