// A container that draws vector content of its own under its children.
#pragma once

#include "platform/core/display_object_container.h"
#include "platform/core/graphics.h"

namespace platform {

// Its own drawing reaches the container through hitOwnContent and ownContentBounds, which test and
// measure only the graphics, not the children.
class Sprite : public DisplayObjectContainer {
public:
    Graphics& graphics() { return graphics_; }
    const Graphics& graphics() const { return graphics_; }
    bool buttonMode() const { return buttonMode_; }
    void setButtonMode(bool v) { buttonMode_ = v; }
    Value get(std::string_view name) const override;
    void set(std::string_view name, const Value& value) override;
    std::string className() const override;
    // The point is already in the sprite's own coordinates; the largest scale of the stage matrix
    // is passed along with it.
    bool hitOwnContent(double x, double y, const Matrix& toStage) const override {
        return graphics_.hitTest(x, y, toStage.maxScale());
    }

protected:
    Rectangle ownContentBounds(bool withStrokes) const override { return graphics_.bounds(withStrokes); }

private:
    Graphics graphics_;
    // Only stored and read in this class; set() can also change it by name.
    bool buttonMode_ = false;
};

}  // namespace platform
