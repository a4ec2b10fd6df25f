// A display object that only draws vector content.
#pragma once

#include "platform/core/display_object.h"
#include "platform/core/graphics.h"

namespace platform {

// Has no children; its bounds and hit tests come from its Graphics alone.
class Shape : public DisplayObject {
public:
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    Rectangle contentBounds(bool withStrokes) const override { return graphics_.bounds(withStrokes); }
    // The point is already in the shape's own coordinates; only the largest scale of the stage
    // matrix goes along with it.
    bool hitsPoint(double x, double y, const Matrix& toStage) const override {
        return graphics_.hitTest(x, y, toStage.maxScale());
    }
    std::string className() const override;

private:
    Graphics graphics_;
};

}  // namespace platform
