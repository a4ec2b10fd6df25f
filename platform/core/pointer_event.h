// Pointer input as the runtime takes it: events in stage coordinates, and the one mapping from
// window pixels to the stage.
#pragma once

#include "platform/core/geom.h"

namespace platform {

// Maps a window pixel to the 800 x 600 stage by the exact-fit rule: the stage is stretched to
// the whole window, each axis on its own (the aspect ratio is not kept).
inline Point windowToStage(double windowX, double windowY, int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {0, 0};
    return {windowX * 800.0 / windowWidth, windowY * 600.0 / windowHeight};
}

struct PointerEvent {
    enum class Kind { Move, Down, Up } kind;
    double x, y;  // stage coordinates
};

}  // namespace platform
