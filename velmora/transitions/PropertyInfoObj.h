// One tweened property of a tween: its start and end values and what special handling it gets.
#pragma once

#include <memory>
#include <string>

#include "platform/core/value.h"

namespace velmora::transitions {

class PropertyInfoObj : public platform::Object {
public:
    PropertyInfoObj(double valueStart, double valueComplete, platform::Value originalValueComplete, double arrayIndex,
                    platform::Value extra, bool isSpecialProperty, std::shared_ptr<platform::Function> modifierFunction,
                    platform::Value modifierParameters);

    // A new record from the same field values; referenced values are shared.
    std::shared_ptr<PropertyInfoObj> clone() const;
    // The same copy as a value, as a tween's property map holds its records.
    PropertyInfoObj duplicate() const;
    std::string toString() const override;
    std::string className() const override { return "velmora.transitions::PropertyInfoObj"; }

    // The scratch record of special properties. A tween made by addTween gets a new, empty one for
    // each property; it is created on first use, since ordinary properties never touch it.
    const platform::Value& extra() const;
    void setExtra(platform::Value extra) { extra_ = std::move(extra); }
    // The scratch record if it has been made, else undefined.
    const platform::Value& extraIfMade() const { return extra_; }

    // A tween keeps these in a compact form of its own (PropertyMap); this is the record as a value.
    double valueStart;
    double valueComplete;
    bool isSpecialProperty;
    bool hasModifier;
    platform::Value originalValueComplete;
    double arrayIndex;
    std::shared_ptr<platform::Function> modifierFunction;
    platform::Value modifierParameters;

private:
    // Undefined stands for "a new empty record, not made yet".
    mutable platform::Value extra_;
};

}  // namespace velmora::transitions
