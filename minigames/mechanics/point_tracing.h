// Point tracing, shared by the leg, hair and tooth-brushing tasks: an arrow's points are its
// children pt1, pt2, ... (movie clips, numbered without gaps); a stroke clears every point's
// "hited" flag, each pointer move flags the unflagged points whose drawn shape lies under the
// pointer, and the stroke succeeds on release when every point is flagged, in any order.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/movie_clip.h"

namespace minigames {

using TracePoints = std::vector<std::shared_ptr<platform::MovieClip>>;

// The arrow's points pt1..ptN, looked up by name; the lookup stops at the first missing name or
// a child that is not a movie clip. A null arrow has none.
TracePoints tracePoints(const platform::DisplayObjectContainer* arrow);
// Sets every point's "hited" flag to false: the start of a stroke.
void clearHits(const TracePoints& points);
// Flags, in order, each unflagged point whose drawn shape lies under the stage point.
void markHits(const TracePoints& points, double stageX, double stageY);
// Whether every point is flagged (true for no points).
bool allHit(const TracePoints& points);
// The flag held with one point clip; a point never flagged reads as not set.
bool isHit(const platform::DisplayObject& point);

}  // namespace minigames
