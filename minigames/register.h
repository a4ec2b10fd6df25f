#pragma once

#include "platform/core/timeline.h"

namespace minigames {

// Registers the task contract's classes: the eight task games and the ring task's clips.
void registerClasses(platform::ClassRegistry& classes);

}  // namespace minigames
