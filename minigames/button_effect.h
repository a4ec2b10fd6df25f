// The effect the tasks give their buttons (the bounce). The game installs it at start-up; the
// tasks do not depend on how it is made.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/display_object.h"

namespace minigames {

using ButtonEffect = std::function<void(const std::shared_ptr<platform::InteractiveObject>&)>;

void setButtonEffect(ButtonEffect effect);
// Applies the installed effect to the button; nothing when none is installed or it is null.
void applyButtonEffect(const std::shared_ptr<platform::InteractiveObject>& button);

}  // namespace minigames
