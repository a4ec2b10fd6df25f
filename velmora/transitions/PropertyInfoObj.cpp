/*
 * Builds, copies and prints the record form of one tweened property. The constructor derives
 * hasModifier from the modifier function it is given, and the scratch record behind extra() is
 * made only when first asked for. clone and duplicate rebuild a record from the same fields.
 */
#include "velmora/transitions/PropertyInfoObj.h"

#include "platform/core/value.h"

namespace velmora::transitions {

using platform::Value;

// hasModifier is declared before modifierFunction, so it tests the parameter before that member's
// initialiser moves it away.
PropertyInfoObj::PropertyInfoObj(double valueStart, double valueComplete, Value originalValueComplete, double arrayIndex,
                                 Value extra, bool isSpecialProperty, std::shared_ptr<platform::Function> modifierFunction,
                                 Value modifierParameters)
    : valueStart(valueStart),
      valueComplete(valueComplete),
      isSpecialProperty(isSpecialProperty),
      hasModifier(modifierFunction != nullptr),
      originalValueComplete(std::move(originalValueComplete)),
      arrayIndex(arrayIndex),
      modifierFunction(std::move(modifierFunction)),
      modifierParameters(std::move(modifierParameters)),
      extra_(std::move(extra)) {}

const Value& PropertyInfoObj::extra() const {
    if (extra_.isUndefined()) extra_ = platform::Record::make();
    return extra_;
}

std::shared_ptr<PropertyInfoObj> PropertyInfoObj::clone() const { return std::make_shared<PropertyInfoObj>(duplicate()); }

// Goes through extra(), so the source's scratch record is made first and both records then hold
// that same one.
PropertyInfoObj PropertyInfoObj::duplicate() const {
    return PropertyInfoObj(valueStart, valueComplete, originalValueComplete, arrayIndex, extra(), isSpecialProperty,
                           modifierFunction, modifierParameters);
}

// Calling extra() here makes the scratch record as a side effect.
std::string PropertyInfoObj::toString() const {
    return "\n[PropertyInfoObj valueStart:" + platform::numberToString(valueStart) +
           ", valueComplete:" + platform::numberToString(valueComplete) +
           ", originalValueComplete:" + originalValueComplete.toString() +
           ", arrayIndex:" + platform::numberToString(arrayIndex) + ", extra:" + extra().toString() +
           ", isSpecialProperty:" + (isSpecialProperty ? "true" : "false") +
           ", hasModifier:" + (hasModifier ? "true" : "false") +
           ", modifierFunction:" + Value(modifierFunction).toString() +
           ", modifierParameters:" + modifierParameters.toString() + "]\n";
}

}  // namespace velmora::transitions
