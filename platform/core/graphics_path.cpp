/*
 * Turns each PathRun into a Cairo path and stroke style, and answers hit tests by asking Cairo
 * whether a point lies in a run's fill or stroke. setRunPath replaces the path and setRunStyle
 * sets the rule, width, caps and joins. runsCover calls both for each run in turn on one shared
 * context before testing.
 */
#include "platform/core/graphics_path.h"

#include <cairo.h>

#include <cmath>

namespace platform {

namespace {

// A tiny Cairo context used only for hit tests.
cairo_t* hitContext() {
    // Created on first use and kept; cairo_in_fill and cairo_in_stroke test geometry, not pixels,
    // so a 1x1 surface is enough.
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    static cairo_t* cr = cairo_create(surface);
    return cr;
}

}  // namespace

void setRunPath(cairo_t* cr, const PathRun& run) {
    // The shared context keeps its path between calls, so it is cleared first or the previous
    // run's commands would carry over.
    cairo_new_path(cr);
    for (const DrawCommand& c : run.commands) {
        switch (c.op) {
        case DrawCommand::Op::MoveTo:
            cairo_move_to(cr, c.x1, c.y1);
            break;
        case DrawCommand::Op::LineTo:
            cairo_line_to(cr, c.x1, c.y1);
            break;
        case DrawCommand::Op::CurveTo: {
            // Quadratic (control x1,y1; anchor x2,y2) raised to a cubic.
            double x0 = c.x1, y0 = c.y1;
            if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x0, &y0);
            // The cubic's controls lie two thirds of the way from each end to the quadratic's
            // control: from (0,0) with control (30,60) to (90,0) they are (20,40) and (50,40).
            cairo_curve_to(cr, x0 + 2.0 / 3 * (c.x1 - x0), y0 + 2.0 / 3 * (c.y1 - y0), c.x2 + 2.0 / 3 * (c.x1 - c.x2),
                           c.y2 + 2.0 / 3 * (c.y1 - c.y2), c.x2, c.y2);
            break;
        }
        case DrawCommand::Op::CubicTo:
            cairo_curve_to(cr, c.x1, c.y1, c.x2, c.y2, c.x3, c.y3);
            break;
        case DrawCommand::Op::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

double strokeWidth(const LineStyle& line, double deviceScale) {
    if (line.thickness < 0) return 0;
    // A hairline is one device pixel in the run's units, so deviceScale 4 gives 0.25.
    return line.thickness > 0 ? line.thickness : 1.0 / deviceScale;
}

void setRunStyle(cairo_t* cr, const LineStyle& line, double deviceScale) {
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_width(cr, strokeWidth(line, deviceScale));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

bool runsCover(const std::vector<PathRun>& runs, double x, double y, double deviceScale) {
    // Content squeezed to nothing is not painted (and a hairline's width would be infinite).
    if (!(deviceScale > 1e-6) || !std::isfinite(deviceScale)) return false;
    cairo_t* cr = hitContext();
    // Runs are tested in order, fill before stroke, and the first that contains the point decides;
    // each run's path and style overwrite the last.
    for (const PathRun& run : runs) {
        bool fills = run.fill.kind != Fill::Kind::None;
        bool strokes = run.line.thickness >= 0;
        // A run with neither fill nor stroke paints nothing and is never hit.
        if (!fills && !strokes) continue;
        setRunPath(cr, run);
        setRunStyle(cr, run.line, deviceScale);
        if (fills && cairo_in_fill(cr, x, y)) return true;
        if (strokes && cairo_in_stroke(cr, x, y)) return true;
    }
    return false;
}

}  // namespace platform
