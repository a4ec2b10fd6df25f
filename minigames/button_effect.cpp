/*
 * Holds one process-wide button effect in a function-local static. The static state reset empties
 * it, and applying does nothing while it is empty.
 */
#include "minigames/button_effect.h"

#include "platform/core/process_state.h"

namespace minigames {

namespace {
ButtonEffect& installed() {
    static ButtonEffect effect;
    return effect;
}
const platform::ProcessStateReset kNoEffect{platform::ResetOrder::StaticState, [] { installed() = nullptr; }};
}  // namespace

void setButtonEffect(ButtonEffect effect) { installed() = std::move(effect); }

void applyButtonEffect(const std::shared_ptr<platform::InteractiveObject>& button) {
    if (button && installed()) installed()(button);
}

}  // namespace minigames
