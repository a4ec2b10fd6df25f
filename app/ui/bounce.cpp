/*
 * Attaches the bounce effect to a button, and does nothing when the button pointer is null.
 */
#include "app/ui/bounce.h"

#include "app/com/brunnik/effects/BubbleBtns.h"

namespace ui {

void attachBounce(const std::shared_ptr<platform::InteractiveObject>& button) {
    if (button) com::brunnik::effects::BubbleBtns::attach(button);
}

}  // namespace ui
