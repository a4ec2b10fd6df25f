#include "minigames/register.h"

namespace minigames {

// Task 6 is not built yet; its panel frame shows a stand-in drawing.
void registerG6(platform::ClassRegistry&) {}

}  // namespace minigames
