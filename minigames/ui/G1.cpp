#include "minigames/register.h"

namespace minigames {

// Task 1 is not built yet; its panel frame shows a stand-in drawing.
void registerG1(platform::ClassRegistry&) {}

}  // namespace minigames
