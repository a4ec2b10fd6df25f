// Which display object the pointer is on.
//
// Hit testing has three parts, each in one place: the drawn geometry (graphics_path.h, shared
// with the renderer, so a point is hit exactly where paint is), each display object's test of its
// own content (`hitsPoint`, in the object's own file), and this search for the pointer's target.
//
// The search goes from the top of the display list down. A simple button is hit by its hit
// area. In a container, the topmost child hit decides: an interactive object in it is the target
// while the container lets the pointer through to its children (`mouseChildren`); otherwise the
// container itself, unless it ignores the pointer (`mouseEnabled` off), in which case the point
// falls through to what lies below. A sprite's own drawing, under its children, makes it the
// target too. Invisible objects are never hit.
#pragma once

#include <memory>

#include "platform/core/geom.h"

namespace platform {

class InteractiveObject;
class Stage;

// The interactive object the pointer at the stage point is on, or null (the stage itself).
std::shared_ptr<InteractiveObject> findPointerTarget(const Stage& stage, const Point& stagePoint);

}  // namespace platform
