// One entry of the engine's tween list: a tween (a target, its tweened properties, times,
// easing, callbacks and run state) or a caller (no properties; its onUpdate is called `count`
// times over its duration).
//
// A frame with many live tweens waits on memory more than it computes, so a tween record keeps
// in itself only what a running tween reads on every frame, its first two property records
// included, as numbers; the callbacks, their arguments and scopes, the easing's parameters, the
// pause time and a caller's counters sit in a block of extras that only a tween with one of them
// has.
#pragma once

#include <cstdint>
#include <cstddef>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"
#include "velmora/transitions/Equations.h"
#include "velmora/transitions/PropertyInfoObj.h"
#include "velmora/transitions/SpecialProperty.h"

namespace velmora::transitions {

// Property names, each kept once for the run; a tween's property record holds its name's number.
class PropertyNames {
public:
    static constexpr uint32_t kUnknown = 0xFFFFFFFFu;
    static uint32_t intern(std::string_view name);
    // kUnknown for a name never interned (no tween has ever had it).
    static uint32_t find(std::string_view name);
    static const std::string& name(uint32_t id);
};

// One tweened property as its tween holds it: numbers only. A property that needs more (a special
// property, a modifier, a split part's index, an end value given as something other than a
// number) keeps the rest in the property map's extras.
struct TweenProperty {
    static constexpr int8_t kUnresolved = -2;
    double valueStart;
    double valueComplete;
    uint32_t nameId;
    // The target's numeric slot for the name once resolved; -1 when it has none.
    int8_t slot = kUnresolved;
    bool isSpecialProperty = false;
    bool hasModifier = false;
    bool hasExtras = false;
    const std::string& name() const { return PropertyNames::name(nameId); }
};
static_assert(sizeof(TweenProperty) == 24, "two property records and the tween's own fields share a few cache lines");

// What a property record holds beyond its numbers.
struct PropertyExtras {
    uint32_t nameId;
    // Tells this record apart from a later one stored under the same name.
    uint32_t recordId;
    platform::Value originalValueComplete;
    double arrayIndex = std::numeric_limits<double>::quiet_NaN();
    FunctionPtr modifierFunction;
    platform::Value modifierParameters;
    // The scratch record of special properties; undefined stands for "a new empty record, not
    // made yet", since ordinary properties never touch it.
    mutable platform::Value extra;
    // The record a modifier is called on, made at its first call and refreshed for every call.
    std::shared_ptr<PropertyInfoObj> modifierReceiver;

    const platform::Value& extraRecord() const;
};

// The tweened properties of a tween by name, enumerated in the order they were added. The first
// two records sit inside the map, and so inside the tween record; more, and the extras of any,
// in one block beside it.
class PropertyMap {
public:
    static constexpr size_t kInline = 2;

    PropertyMap() = default;
    // The records may live inside the map: it stays where it was made.
    PropertyMap(const PropertyMap&) = delete;
    PropertyMap& operator=(const PropertyMap&) = delete;

    size_t size() const { return spilled_ ? spill_->records.size() : size_; }
    bool empty() const { return size() == 0; }
    TweenProperty* begin() { return data(); }
    TweenProperty* end() { return data() + size(); }
    const TweenProperty* begin() const { return data(); }
    const TweenProperty* end() const { return data() + size(); }
    TweenProperty& at(size_t i) { return data()[i]; }
    const TweenProperty& at(size_t i) const { return data()[i]; }

    // The record under the name, or null. The pointer is valid until the map changes.
    TweenProperty* find(std::string_view name);
    const TweenProperty* find(std::string_view name) const;
    TweenProperty* findName(uint32_t nameId);
    const TweenProperty* findName(uint32_t nameId) const { return const_cast<PropertyMap*>(this)->findName(nameId); }
    bool has(std::string_view name) const { return find(name) != nullptr; }
    // The record with this id (see PropertyExtras), or null once it has gone.
    TweenProperty* findRecord(uint32_t recordId);

    // Stores a record under the name; an existing name keeps its place. Only what the record
    // needs beyond its numbers goes to the extras.
    void set(std::string_view name, const PropertyInfoObj& record);
    void set(uint32_t nameId, double valueStart, double valueComplete, const platform::Value& originalValueComplete,
             double arrayIndex, bool isSpecialProperty, FunctionPtr modifierFunction, platform::Value modifierParameters,
             platform::Value extra = platform::Value());
    // The whole record as a value.
    PropertyInfoObj record(const TweenProperty& property) const;
    // The extras of a record that has them, else null.
    PropertyExtras* extrasOf(const TweenProperty& property);
    const PropertyExtras* extrasOf(const TweenProperty& property) const {
        return const_cast<PropertyMap*>(this)->extrasOf(property);
    }

    bool remove(std::string_view name);
    void removeAt(size_t i);
    void clear();
    // Forgets the resolved slots (the target changed).
    void resetSlots();
    // Copies every record of another map, with the same slots.
    void copyFrom(const PropertyMap& other);
    // The records, when they all sit inside the map and none needs more than its numbers: the map
    // has no block beside it (a special property or a modifier always keeps extras there). Lets
    // the engine's frame pass write them without a look at each record's flags. A span without
    // data when the map has a block.
    std::span<TweenProperty> plainInlineRecords() {
        return hasBlock_ ? std::span<TweenProperty>() : std::span<TweenProperty>(inline_, size_);
    }
    // Changes whenever a record is added or removed: a walk that finds it unchanged after a step
    // knows that the records are where they were.
    uint32_t version() const { return version_; }

    // A walk over the records in their order that users' code run during a step (a C++ target's
    // setter, a special property, an easing) cannot throw off when it changes the map: a record
    // removed before the walk reaches it is not visited, every other record is, once, and records
    // added meanwhile come last. The map keeps the walks under way up to date as it removes
    // records; a walk lasts as long as its scope.
    class Walk {
    public:
        explicit Walk(PropertyMap& map) : map_(map), outer_(walks_) { walks_ = this; }
        ~Walk() { walks_ = outer_; }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;
        // The next record, or null after the last. The pointer is valid until the map changes.
        TweenProperty* next() { return next_ < map_.size() ? &map_.at(next_++) : nullptr; }

    private:
        friend class PropertyMap;
        PropertyMap& map_;
        size_t next_ = 0;  // the position of the next record to visit
        Walk* outer_;
    };

private:
    // The walks under way, innermost first (the engine runs on one thread).
    static inline Walk* walks_ = nullptr;

    struct Spill {
        std::vector<TweenProperty> records;  // all of them, once there are more than kInline
        std::vector<PropertyExtras> extras;
        uint32_t nextRecordId = 0;
    };
    TweenProperty* data() { return spilled_ ? spill_->records.data() : inline_; }
    const TweenProperty* data() const { return spilled_ ? spill_->records.data() : inline_; }
    Spill& spill();
    TweenProperty& append(uint32_t nameId);
    void dropExtras(uint32_t nameId);

    TweenProperty inline_[kInline];
    uint32_t version_ = 0;
    uint8_t size_ = 0;  // of the records inside the map
    bool spilled_ = false;
    // Whether spill_ has been made. The frame pass reads this rather than spill_, which lies past
    // the cache lines that it reads of a tween record.
    bool hasBlock_ = false;
    std::unique_ptr<Spill> spill_;
};

// What a tween record holds beyond what a running tween reads on every frame.
struct TweenExtras {
    // A target that is not an object (an object target is held by the record itself).
    platform::Value scope;
    platform::Value transitionParams;
    FunctionPtr onStart, onUpdate, onComplete, onOverwrite, onError;
    ListPtr onStartParams, onUpdateParams, onCompleteParams, onOverwriteParams;
    platform::Value onStartScope, onUpdateScope, onCompleteScope, onOverwriteScope, onErrorScope;
    double timePaused = std::numeric_limits<double>::quiet_NaN();
    double count = std::numeric_limits<double>::quiet_NaN();
    double timesCalled = 0;

    TweenExtras() : scope(nullptr), transitionParams(nullptr), onStartScope(nullptr), onUpdateScope(nullptr),
                    onCompleteScope(nullptr), onOverwriteScope(nullptr), onErrorScope(nullptr) {}
    // Copies the fourteen callback fields.
    void copyCallbacks(const TweenExtras& from);
};

class TweenListObj : public platform::Object {
public:
    TweenListObj(platform::Value scope, double timeStart, double timeComplete, bool useFrames, FunctionPtr transition,
                 platform::Value transitionParams);
    ~TweenListObj() override;
    // A record as the engine makes them: from a pool that keeps records made together side by
    // side, each starting a cache line.
    static std::shared_ptr<TweenListObj> make(platform::Value scope, double timeStart, double timeComplete, bool useFrames,
                                              FunctionPtr transition, platform::Value transitionParams);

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
    platform::Value scope() const;
    void setScope(platform::Value scope);
    // The target when it is an object, else null.
    platform::Object* scopeObject() const { return scopeObject_.get(); }
    // Whether the target is loosely equal to the value.
    bool scopeIs(const platform::Value& value) const;
    // Whether its property records may keep the numeric slots of the target (see
    // Tweens::KeepUntilIdle).
    bool keepsSlots() const { return !slotsUnsettled_; }

    // The easing, and the native equation behind it (null for another function).
    const FunctionPtr& transition() const { return transition_; }
    void setTransition(FunctionPtr transition);
    EquationFn nativeTransition() const { return equation_; }
    const platform::Value& transitionParams() const { return extras().transitionParams; }

    // The extras: the shared empty ones while the record has none of its own.
    const TweenExtras& extras() const { return extras_ ? *extras_ : kNoExtras; }
    TweenExtras& extrasForWrite();
    bool hasExtras() const { return extras_ != nullptr; }

    // What a running tween reads on every frame comes first, in two cache lines when the record
    // starts a line: the times, target, easing, counters and flags; then the extras' address and
    // the first property records.
    double timeStart;
    double timeComplete;

private:
    friend class Tweens;
    friend class TweenIndex;
    platform::ObjectPtr scopeObject_;
    EquationFn equation_ = nullptr;

public:
    double skipUpdates = 0;
    double updatesSkipped = 0;
    bool useFrames;
    bool rounded = false;
    bool isPaused = false;
    bool isCaller = false;
    bool hasStarted = false;
    bool waitFrames = false;

private:
    bool listed_ = false;  // occupies a slot of the tween list
    // Its target changed while an update that writes to the former one may still be under way:
    // its records keep no slots until the engine is idle again.
    bool slotsUnsettled_ = false;
    std::unique_ptr<TweenExtras> extras_;

public:
    PropertyMap properties;  // empty for a caller

private:
    static const TweenExtras kNoExtras;
    FunctionPtr transition_;
    // Links in the per-target chain that lets the overwrite step find a target's tweens quickly.
    // The chain keeps list order: `listOrder_` grows with every append, and the list never
    // reorders its slots. An object target's chain is keyed by its address, others share one.
    uint64_t listOrder_ = 0;
    TweenListObj* indexPrev_ = nullptr;
    TweenListObj* indexNext_ = nullptr;
};

// A tween of one or two properties, together with the two reference counts and the pointer that
// a shared pointer's control block keeps in front of it, takes at most 256 bytes: one block of
// the record pool.
static_assert(sizeof(TweenListObj) + 2 * sizeof(int) + sizeof(void*) <= 256, "a 2-property tween fits in 256 bytes");

}  // namespace velmora::transitions
