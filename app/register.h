#pragma once

#include "platform/core/class_registry.h"

namespace app {

// Registers the classes of the game's symbols (screens, round, tasks, timeline clips).
void registerClasses(platform::ClassRegistry& classes);

}  // namespace app
