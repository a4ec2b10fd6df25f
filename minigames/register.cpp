#include "minigames/register.h"

namespace minigames {

void registerClasses(platform::ClassRegistry&) {}

}  // namespace minigames
