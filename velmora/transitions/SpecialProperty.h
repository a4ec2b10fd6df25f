// Entries of the engine's three special-property registries.
#pragma once

#include <memory>
#include <string>

#include "platform/core/value.h"

namespace velmora::transitions {

using FunctionPtr = std::shared_ptr<platform::Function>;
using ListPtr = std::shared_ptr<platform::List>;

// A property that is read and written through functions instead of by name.
class SpecialProperty : public platform::Object {
public:
    SpecialProperty(FunctionPtr getValue, FunctionPtr setValue, ListPtr parameters = nullptr, FunctionPtr preProcess = nullptr)
        : getValue(std::move(getValue)), setValue(std::move(setValue)), parameters(std::move(parameters)),
          preProcess(std::move(preProcess)) {}
    std::string toString() const override;
    std::string className() const override { return "velmora.transitions::SpecialProperty"; }

    FunctionPtr getValue;    // (target, parameters, extra) -> current value
    FunctionPtr setValue;    // (target, value, parameters, extra)
    ListPtr parameters;
    FunctionPtr preProcess;  // (target, parameters, original end value, extra) -> end value
};

// A name whose value modifies how other properties move.
class SpecialPropertyModifier : public platform::Object {
public:
    SpecialPropertyModifier(FunctionPtr modifyValues, FunctionPtr getValue)
        : modifyValues(std::move(modifyValues)), getValue(std::move(getValue)) {}
    std::string toString() const override;
    std::string className() const override { return "velmora.transitions::SpecialPropertyModifier"; }

    FunctionPtr modifyValues;  // (value) -> list of {name, parameters}
    FunctionPtr getValue;      // (start, end, eased progress, parameters) -> value
};

// A name whose value splits into several properties.
class SpecialPropertySplitter : public platform::Object {
public:
    SpecialPropertySplitter(FunctionPtr splitValues, ListPtr parameters)
        : parameters(std::move(parameters)), splitValues(std::move(splitValues)) {}
    std::string toString() const override;
    std::string className() const override { return "velmora.transitions::SpecialPropertySplitter"; }

    ListPtr parameters;
    FunctionPtr splitValues;  // (value, parameters) -> list of {name, value[, arrayIndex]}
};

}  // namespace velmora::transitions
