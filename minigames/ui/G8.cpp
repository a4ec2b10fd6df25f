#include "minigames/register.h"

namespace minigames {

// Task 8 is not built yet; its panel frame shows a stand-in drawing.
void registerG8(platform::ClassRegistry&) {}

}  // namespace minigames
