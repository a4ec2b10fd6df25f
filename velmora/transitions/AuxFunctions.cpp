/*
 * Implements the engine's small static helpers. None keeps state, and concatObjects always builds
 * a new record from its inputs.
 */
#include "velmora/transitions/AuxFunctions.h"

#include "velmora/transitions/TweenListObj.h"

namespace velmora::transitions {

using platform::Value;

// toInt32 wraps the number to 32 bits before the shift, so 0x123456 gives R 18, G 52 and B 86, and
// a negative number yields the bytes of its two's-complement form.
double AuxFunctions::numberToR(double n) { return static_cast<double>((static_cast<uint32_t>(platform::toInt32(n)) >> 16) & 0xFF); }
double AuxFunctions::numberToG(double n) { return static_cast<double>((static_cast<uint32_t>(platform::toInt32(n)) >> 8) & 0xFF); }
double AuxFunctions::numberToB(double n) { return static_cast<double>(static_cast<uint32_t>(platform::toInt32(n)) & 0xFF); }

uint32_t AuxFunctions::getObjectLength(const Value& o) {
    if (!o.isObject()) return 0;
    return static_cast<uint32_t>(o.asObject()->keys().size());
}

uint32_t AuxFunctions::getObjectLength(const PropertyMap& properties) { return static_cast<uint32_t>(properties.size()); }

std::shared_ptr<platform::Record> AuxFunctions::concatObjects(std::span<const Value> records) {
    auto result = platform::Record::make();
    for (const Value& record : records) {
        if (!record.isObject()) continue;
        const auto& object = record.asObject();
        for (const std::string& name : object->keys()) {
            Value value = object->get(name);
            // A later null or undefined removes what an earlier record set; names follow each
            // record's key order.
            if (value.isNullish())
                result->remove(name);
            else
                result->set(name, value);
        }
    }
    return result;
}

}  // namespace velmora::transitions
