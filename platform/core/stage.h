// The stage: the root of the display list.
#pragma once

#include <string>
#include <vector>

#include "platform/core/display_object_container.h"

namespace platform {

// The root of the display list: an 800 x 600 logical stage.
class Stage : public DisplayObjectContainer {
public:
    Stage();
    double stageWidth() const { return 800; }
    double stageHeight() const { return 600; }
    // The pointer's position on the stage.
    double pointerX() const { return pointerX_; }
    double pointerY() const { return pointerY_; }
    void setPointer(double x, double y) {
        pointerX_ = x;
        pointerY_ = y;
    }
    std::string scaleMode = "exactFit";
    std::string className() const override { return "flash.display::Stage"; }
    void propagationParents(std::vector<std::shared_ptr<EventDispatcher>>&) override {}

private:
    double pointerX_ = 0, pointerY_ = 0;
};

}  // namespace platform
