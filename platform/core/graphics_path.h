// How the runtime's vector drawing becomes Cairo paths and strokes. The renderer paints through
// these functions and hit tests ask them, so a point is hit exactly where the player sees paint.
//
// Rules: runs are filled with the even-odd rule and stroked with round caps and round joins. A
// quadratic curve is raised to a cubic; one that starts without a current point starts at its
// control point, as Cairo starts any curve there. A positive thickness is a width in the run's own
// coordinates; thickness 0 is a hairline, one device pixel wide whatever the scale
// (`deviceScale`: device pixels per unit of the run's coordinates; for hit tests, stage pixels).
#pragma once

#include <vector>

#include "platform/core/graphics.h"

typedef struct _cairo cairo_t;

namespace platform {

// Replaces the context's path with the commands of the run.
void setRunPath(cairo_t* cr, const PathRun& run);

// Width of the run's stroke in its own coordinates (0 when it has no stroke).
double strokeWidth(const LineStyle& line, double deviceScale);

// Sets the even-odd fill rule and the stroke's width, caps and joins.
void setRunStyle(cairo_t* cr, const LineStyle& line, double deviceScale);

// Whether painting the runs covers the point (in the runs' coordinates): on a fill or a stroke.
bool runsCover(const std::vector<PathRun>& runs, double x, double y, double deviceScale);

}  // namespace platform
