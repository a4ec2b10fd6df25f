/*
 * Keeps a hit flag on each of an arrow's numbered point clips, so a stroke can be checked at
 * release whatever order the points were crossed in.
 */
#include "minigames/mechanics/point_tracing.h"

#include <string>

namespace minigames {

namespace {
constexpr const char* kFlag = "hited";
}

TracePoints tracePoints(const platform::DisplayObjectContainer* arrow) {
    TracePoints points;
    if (!arrow) return points;
    for (int k = 1;; ++k) {
        auto pt = arrow->child<platform::MovieClip>("pt" + std::to_string(k));
        if (!pt) break;
        points.push_back(std::move(pt));
    }
    return points;
}

void clearHits(const TracePoints& points) {
    for (const auto& pt : points) pt->set(kFlag, platform::Value(false));
}

void markHits(const TracePoints& points, double stageX, double stageY) {
    for (const auto& pt : points)
        if (!isHit(*pt) && pt->hitTestPoint(stageX, stageY, true)) pt->set(kFlag, platform::Value(true));
}

bool allHit(const TracePoints& points) {
    for (const auto& pt : points)
        if (!isHit(*pt)) return false;
    return true;
}

bool isHit(const platform::DisplayObject& point) { return point.get(kFlag).truthy(); }

}  // namespace minigames
