/*
 * Keeps the registered reset functions in one list and runs them in three passes, one per
 * ResetOrder, each pass calling its functions in the order they were registered.
 */
#include "platform/core/process_state.h"

#include <utility>
#include <vector>

namespace platform {

namespace {
// A function-local static is built on first call, so registrations from other files' static
// objects always find the list ready.
std::vector<std::pair<ResetOrder, void (*)()>>& resets() {
    static std::vector<std::pair<ResetOrder, void (*)()>> list;
    return list;
}
}  // namespace

ProcessStateReset::ProcessStateReset(ResetOrder order, void (*reset)()) { resets().emplace_back(order, reset); }

void resetProcessState() {
    for (ResetOrder order : {ResetOrder::DisplayList, ResetOrder::StaticState, ResetOrder::Services})
        for (const auto& [when, reset] : resets())
            if (when == order) reset();
}

}  // namespace platform
