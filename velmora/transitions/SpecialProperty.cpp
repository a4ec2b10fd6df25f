/*
 * Renders the entries of the three special-property registries as bracketed text for tracing. Each
 * function or list field is wrapped in a Value and printed with Value's own toString, so an absent
 * one prints as Value prints null.
 */
#include "velmora/transitions/SpecialProperty.h"

namespace velmora::transitions {

using platform::Value;

std::string SpecialProperty::toString() const {
    return "[SpecialProperty getValue:" + Value(getValue).toString() + ", setValue:" + Value(setValue).toString() +
           ", parameters:" + Value(parameters).toString() + ", preProcess:" + Value(preProcess).toString() + "]";
}

std::string SpecialPropertyModifier::toString() const {
    return "[SpecialPropertyModifier modifyValues:" + Value(modifyValues).toString() +
           ", getValue:" + Value(getValue).toString() + "]";
}

std::string SpecialPropertySplitter::toString() const {
    return "[SpecialPropertySplitter splitValues:" + Value(splitValues).toString() +
           ", parameters:" + Value(parameters).toString() + "]";
}

}  // namespace velmora::transitions
