/*
 * Scales the runtime's random number across the count of values from min to max, floors it and
 * adds min.
 */
#include "app/com/brunnik/utils/getRandInt.h"

#include <cmath>

#include "platform/core/runtime.h"

namespace com::brunnik::utils {

int getRandInt(int min, int max) {
    double r = platform::mathRandom();
    // With min 2, max 4 and r 0.5: 2 + floor(0.5 × 3) = 3.
    double sum = static_cast<double>(min) + std::floor(r * (static_cast<double>(max) - min + 1));
    return platform::toInt32(sum);
}

}  // namespace com::brunnik::utils
