#pragma once

#include "platform/core/class_registry.h"

namespace minigames {

// Registers the eight task games and their clips, with the children each one needs.
void registerClasses(platform::ClassRegistry& classes);

// Each task registers its own classes next to its code (minigames/ui/G<n>.cpp).
void registerG1(platform::ClassRegistry& classes);
void registerG2(platform::ClassRegistry& classes);
void registerG3(platform::ClassRegistry& classes);
void registerG4(platform::ClassRegistry& classes);
void registerG5(platform::ClassRegistry& classes);
void registerG6(platform::ClassRegistry& classes);
void registerG7(platform::ClassRegistry& classes);
void registerG8(platform::ClassRegistry& classes);

}  // namespace minigames
