#include "minigames/register.h"

namespace minigames {

// Task 7 is not built yet; its panel frame shows a stand-in drawing.
void registerG7(platform::ClassRegistry&) {}

}  // namespace minigames
