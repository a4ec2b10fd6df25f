/*
 * Runs each task's registration in turn, G1 through G8, on one class registry.
 */
#include "minigames/register.h"

namespace minigames {

void registerClasses(platform::ClassRegistry& classes) {
    registerG1(classes);
    registerG2(classes);
    registerG3(classes);
    registerG4(classes);
    registerG5(classes);
    registerG6(classes);
    registerG7(classes);
    registerG8(classes);
}

}  // namespace minigames
