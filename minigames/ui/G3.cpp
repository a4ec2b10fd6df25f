#include "minigames/register.h"

namespace minigames {

// Task 3 is not built yet; its panel frame shows a stand-in drawing.
void registerG3(platform::ClassRegistry&) {}

}  // namespace minigames
