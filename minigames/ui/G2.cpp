#include "minigames/register.h"

namespace minigames {

// Task 2 is not built yet; its panel frame shows a stand-in drawing.
void registerG2(platform::ClassRegistry&) {}

}  // namespace minigames
