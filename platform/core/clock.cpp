/*
 * Counts milliseconds from construction: the steady clock's epoch is unspecified, so only the
 * difference from the start reading is meaningful.
 */
#include "platform/core/clock.h"

#include <chrono>

namespace platform {

SteadyClock::SteadyClock()
    : start_(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                 .count()) {}

int64_t SteadyClock::nowMs() const {
    auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return now - start_;
}

}  // namespace platform
