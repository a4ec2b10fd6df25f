#include "app/ui/bounce.h"

namespace ui {

void attachBounce(const std::shared_ptr<platform::InteractiveObject>&) {}

}  // namespace ui
