#include "minigames/register.h"

namespace minigames {

// Task 5 is not built yet; its panel frame shows a stand-in drawing.
void registerG5(platform::ClassRegistry&) {}

}  // namespace minigames
