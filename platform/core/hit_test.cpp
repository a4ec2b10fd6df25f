#include "platform/core/hit_test.h"

#include "platform/core/simple_button.h"
#include "platform/core/stage.h"

namespace platform {

namespace {

// Result of the pointer hit search below one object.
struct Hit {
    bool hit = false;
    std::shared_ptr<InteractiveObject> target;  // null when only non-interactive content was hit
};

Hit findHit(const std::shared_ptr<DisplayObject>& obj, const Point& stagePt) {
    if (!obj->visible()) return {};
    Matrix toStage = obj->concatenatedMatrix();
    Point local = toStage.inverted().apply(stagePt);
    if (auto button = std::dynamic_pointer_cast<SimpleButton>(obj)) {
        if (button->mouseEnabled() && button->hitsPoint(local.x, local.y, toStage)) return {true, button};
        return {};
    }
    if (auto container = std::dynamic_pointer_cast<DisplayObjectContainer>(obj)) {
        const auto& kids = container->children();
        for (int i = static_cast<int>(kids.size()) - 1; i >= 0; --i) {
            Hit h = findHit(kids[i], stagePt);
            if (!h.hit) continue;
            if (container->mouseChildren() && h.target) return h;
            // Content of this container was hit: the container is the target, unless it ignores
            // the pointer, in which case the point falls through to what lies below.
            if (container->mouseEnabled()) return {true, container};
        }
        if (container->mouseEnabled() && container->hitOwnContent(local.x, local.y, toStage)) return {true, container};
        return {};
    }
    if (auto io = std::dynamic_pointer_cast<InteractiveObject>(obj)) {
        if (io->mouseEnabled() && io->hitsPoint(local.x, local.y, toStage)) return {true, io};
        return {};
    }
    if (obj->hitsPoint(local.x, local.y, toStage)) return {true, nullptr};
    return {};
}

}  // namespace

std::shared_ptr<InteractiveObject> findPointerTarget(const Stage& stage, const Point& stagePoint) {
    const auto& kids = stage.children();
    for (int i = static_cast<int>(kids.size()) - 1; i >= 0; --i) {
        Hit h = findHit(kids[i], stagePoint);
        if (h.hit && h.target) return h.target;
    }
    return nullptr;
}

}  // namespace platform
