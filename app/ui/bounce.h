// Attaches the button bounce effect to a button.
#pragma once

#include <memory>

#include "platform/core/display_object.h"

namespace ui {

void attachBounce(const std::shared_ptr<platform::InteractiveObject>& button);

}  // namespace ui
