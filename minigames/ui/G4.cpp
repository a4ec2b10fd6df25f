#include "minigames/register.h"

namespace minigames {

// Task 4 is not built yet; its panel frame shows a stand-in drawing.
void registerG4(platform::ClassRegistry&) {}

}  // namespace minigames
