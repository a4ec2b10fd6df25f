// The red line that follows the finger while an arrow is traced (the leg and hair tasks): one
// shape on top of the task's artwork. A stroke starts it at the press, extends it on every move
// and clears it at the release. Positions are in the task clip's own coordinates.
#pragma once

#include <memory>

#include "platform/core/display_object_container.h"
#include "platform/core/shape.h"

namespace minigames {

class TracedLine {
public:
    static constexpr uint32_t kColor = 0xFF0000;

    explicit TracedLine(double width) : width_(width) {}

    // Creates the shape and adds it as the topmost child of the task clip.
    void addTo(platform::DisplayObjectContainer& task);
    // Takes the shape off the task clip and lets it go; harmless when there is none.
    void remove();
    // Opaque red at the line's width, from (x, y).
    void start(double x, double y);
    void extend(double x, double y);
    void clear();

    const std::shared_ptr<platform::Shape>& shape() const { return shape_; }

private:
    double width_;
    std::shared_ptr<platform::Shape> shape_;
};

}  // namespace minigames
