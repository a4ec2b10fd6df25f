// Small static helpers of the tween engine: colour bytes, counting and merging named entries.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>

#include "platform/core/value.h"

namespace velmora::transitions {

class PropertyMap;

class AuxFunctions {
public:
    // The red, green and blue byte of a colour number 0xRRGGBB.
    static double numberToR(double n);
    static double numberToG(double n);
    static double numberToB(double n);

    // The number of named entries an enumeration of the value yields; 0 for null.
    static uint32_t getObjectLength(const platform::Value& o);
    static uint32_t getObjectLength(const PropertyMap& properties);

    // A new record that merges the given ones: later records win, and a null or undefined value
    // removes the name. Values are shared, not copied; the arguments are not changed.
    static std::shared_ptr<platform::Record> concatObjects(std::span<const platform::Value> records);
    static std::shared_ptr<platform::Record> concatObjects(std::initializer_list<platform::Value> records) {
        return concatObjects(std::span<const platform::Value>(records.begin(), records.size()));
    }
};

}  // namespace velmora::transitions
