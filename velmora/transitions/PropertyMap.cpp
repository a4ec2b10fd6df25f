/*
 * Keeps a tween's properties in compact form. Names are interned into dense process-wide ids, and
 * each property is a TweenProperty record held in a fixed inline array until it fills, then for
 * good in a heap spill vector. Anything a plain number does not need goes into a PropertyExtras
 * entry in the spill, found by name id. Structural changes bump version_ and adjust any Walk over
 * the map, so an iteration in progress stays in step.
 */
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "velmora/transitions/TweenListObj.h"

namespace velmora::transitions {

using platform::Value;

// --- PropertyNames ---

namespace {

// The transparent hash lets ids be searched with a string_view without building a string; names
// points at the map's own keys, which unordered_map never moves on rehash.
struct NameTable {
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>> ids;
    std::vector<const std::string*> names;
};

NameTable& nameTable() {
    static NameTable table;
    return table;
}

}  // namespace

// A new name takes the count of names so far, so ids run 0, 1, 2 in first-seen order and index
// names directly; none is ever removed.
uint32_t PropertyNames::intern(std::string_view name) {
    auto& table = nameTable();
    if (auto it = table.ids.find(name); it != table.ids.end()) return it->second;
    const auto id = static_cast<uint32_t>(table.names.size());
    auto [it, inserted] = table.ids.emplace(std::string(name), id);
    table.names.push_back(&it->first);
    return id;
}

// Adds nothing, so a lookup of an unused name leaves the table unchanged.
uint32_t PropertyNames::find(std::string_view name) {
    auto& table = nameTable();
    auto it = table.ids.find(name);
    return it == table.ids.end() ? kUnknown : it->second;
}

const std::string& PropertyNames::name(uint32_t id) { return *nameTable().names[id]; }

// --- PropertyExtras ---

const Value& PropertyExtras::extraRecord() const {
    if (extra.isUndefined()) extra = platform::Record::make();
    return extra;
}

// --- PropertyMap ---

PropertyMap::Spill& PropertyMap::spill() {
    if (!spill_) {
        spill_ = std::make_unique<Spill>();
        hasBlock_ = true;
    }
    return *spill_;
}

TweenProperty* PropertyMap::find(std::string_view name) {
    const uint32_t id = PropertyNames::find(name);
    return id == PropertyNames::kUnknown ? nullptr : findName(id);
}

const TweenProperty* PropertyMap::find(std::string_view name) const { return const_cast<PropertyMap*>(this)->find(name); }

TweenProperty* PropertyMap::findName(uint32_t nameId) {
    for (auto& p : *this)
        if (p.nameId == nameId) return &p;
    return nullptr;
}

TweenProperty* PropertyMap::findRecord(uint32_t recordId) {
    for (auto& p : *this) {
        const PropertyExtras* extras = extrasOf(p);
        if (extras && extras->recordId == recordId) return &p;
    }
    return nullptr;
}

PropertyExtras* PropertyMap::extrasOf(const TweenProperty& property) {
    if (!property.hasExtras || !spill_) return nullptr;
    for (auto& e : spill_->extras)
        if (e.nameId == property.nameId) return &e;
    return nullptr;
}

TweenProperty& PropertyMap::append(uint32_t nameId) {
    ++version_;
    // Once the inline array is full, all its records move to the spill vector and every later
    // record lives there until clear; a reference returned earlier holds only until the next
    // append.
    if (!spilled_ && size_ == kInline) {
        auto& records = spill().records;
        records.assign(inline_, inline_ + kInline);
        spilled_ = true;
    }
    TweenProperty* record;
    if (spilled_) {
        record = &spill_->records.emplace_back();
    } else {
        // The slot may still hold data left by removeAt's shift, hence the reset that follows.
        record = &inline_[size_++];
        *record = TweenProperty{};
    }
    record->nameId = nameId;
    return *record;
}

void PropertyMap::dropExtras(uint32_t nameId) {
    if (!spill_) return;
    std::erase_if(spill_->extras, [&](const PropertyExtras& e) { return e.nameId == nameId; });
}

void PropertyMap::set(uint32_t nameId, double valueStart, double valueComplete, const Value& originalValueComplete,
                      double arrayIndex, bool isSpecialProperty, FunctionPtr modifierFunction, Value modifierParameters,
                      Value extra) {
    TweenProperty* record = findName(nameId);
    if (record) {
        dropExtras(nameId);
        // The slot depends only on the name and the target, not on the values, so a re-set keeps
        // it.
        const int8_t slot = record->slot;
        *record = TweenProperty{};
        record->nameId = nameId;
        record->slot = slot;
    } else {
        record = &append(nameId);
    }
    record->valueStart = valueStart;
    record->valueComplete = valueComplete;
    record->isSpecialProperty = isSpecialProperty;
    record->hasModifier = modifierFunction != nullptr;
    // A plain number needs nothing but the record's numbers: its original end value is itself.
    const bool plainNumber =
        originalValueComplete.isNumber() && (originalValueComplete.asNumber() == valueComplete ||
                                             (std::isnan(valueComplete) && std::isnan(originalValueComplete.asNumber())));
    // E.g. "x" from 0 to 100 with original end Value(100), a NaN index and nothing else stays
    // compact; a string "100" as original end fails isNumber and takes an extras entry. NaN end
    // values count as equal here.
    if (plainNumber && std::isnan(arrayIndex) && !isSpecialProperty && !modifierFunction && modifierParameters.isNullish() &&
        extra.isUndefined())
        return;
    record->hasExtras = true;
    Spill& s = spill();
    // Each entry takes a fresh record id, so findRecord tells a re-set name's new extras from the
    // dropped ones.
    s.extras.push_back(PropertyExtras{nameId, s.nextRecordId++, originalValueComplete, arrayIndex, std::move(modifierFunction),
                                      std::move(modifierParameters), std::move(extra), nullptr});
}

// extraIfMade passes undefined for a scratch record never made, so such a property does not need
// an extras entry for it.
void PropertyMap::set(std::string_view name, const PropertyInfoObj& r) {
    set(PropertyNames::intern(name), r.valueStart, r.valueComplete, r.originalValueComplete, r.arrayIndex, r.isSpecialProperty,
        r.modifierFunction, r.modifierParameters, r.extraIfMade());
}

PropertyInfoObj PropertyMap::record(const TweenProperty& property) const {
    const PropertyExtras* extras = extrasOf(property);
    // These are the defaults that the plain-number test in set required.
    if (!extras)
        return PropertyInfoObj(property.valueStart, property.valueComplete, Value(property.valueComplete),
                               std::numeric_limits<double>::quiet_NaN(), Value(), property.isSpecialProperty, nullptr, Value(nullptr));
    PropertyInfoObj r(property.valueStart, property.valueComplete, extras->originalValueComplete, extras->arrayIndex, extras->extra,
                      property.isSpecialProperty, extras->modifierFunction, extras->modifierParameters);
    r.hasModifier = property.hasModifier;
    return r;
}

bool PropertyMap::remove(std::string_view name) {
    const TweenProperty* record = find(name);
    if (!record) return false;
    removeAt(static_cast<size_t>(record - data()));
    return true;
}

// E.g. a walk about to visit index 3 when index 1 is removed moves back to 2, where that record
// now sits; removing index 3 or later leaves it. Walks of other maps on the chain are skipped.
void PropertyMap::removeAt(size_t i) {
    ++version_;
    // Copied, since the erase or shift overwrites the slot whose name id and extras flag are used
    // afterwards.
    const TweenProperty removed = at(i);
    if (spilled_) {
        spill_->records.erase(spill_->records.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
        std::copy(inline_ + i + 1, inline_ + size_, inline_ + i);
        --size_;
    }
    // A walk past the record goes on from the record after the one it visited last.
    for (Walk* walk = walks_; walk; walk = walk->outer_)
        if (&walk->map_ == this && i < walk->next_) --walk->next_;
    if (removed.hasExtras) dropExtras(removed.nameId);
}

void PropertyMap::clear() {
    ++version_;
    for (Walk* walk = walks_; walk; walk = walk->outer_)
        if (&walk->map_ == this) walk->next_ = 0;
    size_ = 0;
    spilled_ = false;
    spill_.reset();
    hasBlock_ = false;
}

void PropertyMap::resetSlots() {
    // An unresolved slot is looked up again on the next read through slotFor.
    for (auto& p : *this) p.slot = TweenProperty::kUnresolved;
}

void PropertyMap::copyFrom(const PropertyMap& other) {
    clear();
    for (const auto& p : other) {
        TweenProperty& record = append(p.nameId);
        record = p;
    }
    if (other.spill_) {
        // The copy shares each scratch record: made now where it was not yet.
        for (const auto& e : other.spill_->extras) e.extraRecord();
        // Entries keep their record ids and nextRecordId follows, so an id finds the matching
        // property in either map and new ids do not clash.
        spill().extras = other.spill_->extras;
        spill_->nextRecordId = other.spill_->nextRecordId;
        for (auto& e : spill_->extras) e.modifierReceiver = nullptr;
    }
}

}  // namespace velmora::transitions
