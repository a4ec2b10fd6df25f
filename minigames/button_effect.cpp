#include "minigames/button_effect.h"

namespace minigames {

namespace {
ButtonEffect& installed() {
    static ButtonEffect effect;
    return effect;
}
}  // namespace

void setButtonEffect(ButtonEffect effect) { installed() = std::move(effect); }

void applyButtonEffect(const std::shared_ptr<platform::InteractiveObject>& button) {
    if (button && installed()) installed()(button);
}

}  // namespace minigames
