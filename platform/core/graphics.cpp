/*
 * Records the vector drawing API as a list of PathRuns, each a command list drawn with one fill
 * and one line style. Style setters only update fill_ and line_ and raise styleChanged_; the next
 * drawing command goes through current(), which opens a run holding copies of those styles. Each
 * drawing command moves the pen and calls touch(), which bumps the version and empties both bounds
 * caches, so bounds() recomputes lazily. hitTest pairs a rough box test with runsCover from
 * graphics_path.h.
 */
#include "platform/core/graphics.h"

#include <cmath>

#include "platform/core/display_object.h"
#include "platform/core/graphics_path.h"

namespace platform {

namespace {

// The bezier constant for quarter circles.
constexpr double kKappa = 0.5522847498307936;

}  // namespace

// Both cached bounds, with and without strokes, are dropped because any new command can change
// either; bounds() refills them on its next call.
void Graphics::touch() {
    ++version_;
    boundsCache_[0].reset();
    boundsCache_[1].reset();
    markDisplayChanged();
}

// Styles are reset too, so after clear() nothing is filled or stroked until a new beginFill or
// lineStyle; raising styleChanged_ makes the next command open a fresh run.
void Graphics::clear() {
    runs_.clear();
    fill_ = Fill{};
    line_ = LineStyle{};
    styleChanged_ = true;
    penX_ = penY_ = 0;
    touch();
}

// NaN thickness becomes -1, and any negative thickness means no stroke in bounds and runsCover.
// Style setters don't call touch(): version and bounds change only when a later command uses the
// style.
void Graphics::lineStyle(double thickness, uint32_t color, double alpha) {
    line_.thickness = std::isnan(thickness) ? -1 : thickness;
    line_.color = color;
    line_.alpha = alpha;
    styleChanged_ = true;
}

void Graphics::beginFill(uint32_t color, double alpha) {
    // The fill is reset before it is filled in, so a solid fill keeps no gradient stops or matrix
    // from an earlier gradient; beginGradientFill resets the same way.
    fill_ = Fill{};
    fill_.kind = Fill::Kind::Solid;
    fill_.color = color;
    fill_.alpha = alpha;
    styleChanged_ = true;
}

void Graphics::beginGradientFill(Fill::Kind kind, std::vector<GradientStop> stops, const Matrix& box) {
    fill_ = Fill{};
    fill_.kind = kind;
    fill_.stops = std::move(stops);
    fill_.gradientMatrix = box;
    styleChanged_ = true;
}

void Graphics::endFill() {
    // With Kind None, later runs are only stroked, or skipped by hit tests when they have no line
    // either.
    fill_ = Fill{};
    styleChanged_ = true;
}

PathRun& Graphics::current() {
    // A run opens on the first command or after any style call, even one setting the same style.
    // Its seeded move gives bounds() and Cairo a start point; without it bounds would measure the
    // first segment from (0,0).
    if (styleChanged_ || runs_.empty()) {
        runs_.push_back(PathRun{fill_, line_, {}});
        styleChanged_ = false;
        // A new run continues from the pen position.
        runs_.back().commands.push_back({DrawCommand::Op::MoveTo, penX_, penY_});
    }
    return runs_.back();
}

void Graphics::moveTo(double x, double y) {
    // After a style change, the run holds both the seeded move to the old pen and this one;
    // bounds() skips runs holding only moves.
    current().commands.push_back({DrawCommand::Op::MoveTo, x, y});
    penX_ = x;
    penY_ = y;
    touch();
}

void Graphics::lineTo(double x, double y) {
    current().commands.push_back({DrawCommand::Op::LineTo, x, y});
    penX_ = x;
    penY_ = y;
    touch();
}

void Graphics::curveTo(double cx, double cy, double x, double y) {
    current().commands.push_back({DrawCommand::Op::CurveTo, cx, cy, x, y});
    penX_ = x;
    penY_ = y;
    touch();
}

void Graphics::cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y) {
    current().commands.push_back({DrawCommand::Op::CubicTo, c1x, c1y, c2x, c2y, x, y});
    penX_ = x;
    penY_ = y;
    touch();
}

void Graphics::drawRect(double x, double y, double w, double h) {
    auto& c = current().commands;
    c.push_back({DrawCommand::Op::MoveTo, x, y});
    c.push_back({DrawCommand::Op::LineTo, x + w, y});
    c.push_back({DrawCommand::Op::LineTo, x + w, y + h});
    c.push_back({DrawCommand::Op::LineTo, x, y + h});
    c.push_back({DrawCommand::Op::Close});
    // The pen is left at the rectangle's first corner, where Close returns the path.
    penX_ = x;
    penY_ = y;
    touch();
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
    // A negative or NaN ellipse height copies the width, so one size gives circular corners.
    if (eh < 0 || std::isnan(eh)) eh = ew;
    // Radii are half the ellipse sizes, capped at half the box: w=100, h=40, ew=eh=60 gives rx=30
    // and ry=min(30,20)=20. Zero radii fall back to drawRect.
    double rx = std::min(std::abs(ew) / 2, std::abs(w) / 2), ry = std::min(std::abs(eh) / 2, std::abs(h) / 2);
    if (rx <= 0 || ry <= 0) {
        drawRect(x, y, w, h);
        return;
    }
    // Each corner is a quarter-ellipse cubic whose controls lie kx or ky from the corner's ends;
    // the path starts just right of the top-left corner and runs right, down, left and up.
    double kx = rx * kKappa, ky = ry * kKappa;
    auto& c = current().commands;
    double r = x + w, b = y + h;
    c.push_back({DrawCommand::Op::MoveTo, x + rx, y});
    c.push_back({DrawCommand::Op::LineTo, r - rx, y});
    c.push_back({DrawCommand::Op::CubicTo, r - rx + kx, y, r, y + ry - ky, r, y + ry});
    c.push_back({DrawCommand::Op::LineTo, r, b - ry});
    c.push_back({DrawCommand::Op::CubicTo, r, b - ry + ky, r - rx + kx, b, r - rx, b});
    c.push_back({DrawCommand::Op::LineTo, x + rx, b});
    c.push_back({DrawCommand::Op::CubicTo, x + rx - kx, b, x, b - ry + ky, x, b - ry});
    c.push_back({DrawCommand::Op::LineTo, x, y + ry});
    c.push_back({DrawCommand::Op::CubicTo, x, y + ry - ky, x + rx - kx, y, x + rx, y});
    c.push_back({DrawCommand::Op::Close});
    penX_ = x;
    penY_ = y;
    touch();
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
    // Four cubic quarter arcs from the rightmost point (cx+rx, cy) through the bottom, left and
    // top points; the pen ends back at that start.
    double rx = w / 2, ry = h / 2, cx = x + rx, cy = y + ry;
    double kx = rx * kKappa, ky = ry * kKappa;
    auto& c = current().commands;
    c.push_back({DrawCommand::Op::MoveTo, cx + rx, cy});
    c.push_back({DrawCommand::Op::CubicTo, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry});
    c.push_back({DrawCommand::Op::CubicTo, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy});
    c.push_back({DrawCommand::Op::CubicTo, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry});
    c.push_back({DrawCommand::Op::CubicTo, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy});
    c.push_back({DrawCommand::Op::Close});
    penX_ = cx + rx;
    penY_ = cy;
    touch();
}

// drawCircle(10, 10, 5) draws the ellipse in the box (5, 5, 10, 10).
void Graphics::drawCircle(double x, double y, double r) { drawEllipse(x - r, y - r, 2 * r, 2 * r); }

Rectangle Graphics::bounds(bool withStrokes) const {
    // Index 1 caches bounds with strokes, index 0 without; touch() clears both.
    auto& cache = boundsCache_[withStrokes ? 1 : 0];
    if (cache) return *cache;
    Rectangle total;
    bool any = false;
    for (const auto& run : runs_) {
        double l = 0, t = 0, r = 0, b = 0;
        bool have = false;
        auto add = [&](double x, double y) {
            if (!have) {
                l = r = x;
                t = b = y;
                have = true;
            } else {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
        };
        // A lone move does not draw anything.
        bool drawn = false;
        for (const auto& c : run.commands)
            if (c.op != DrawCommand::Op::MoveTo) drawn = true;
        if (!drawn) continue;
        double lastX = 0, lastY = 0;
        for (const auto& c : run.commands) {
            switch (c.op) {
                case DrawCommand::Op::MoveTo:
                    lastX = c.x1;
                    lastY = c.y1;
                    break;
                case DrawCommand::Op::LineTo:
                    add(lastX, lastY);
                    add(c.x1, c.y1);
                    lastX = c.x1;
                    lastY = c.y1;
                    break;
                // Control points count too, so the box holds each curve's control polygon and can
                // exceed the curve: a quadratic from (0,0) with control (50,100) to (100,0)
                // reaches y=100 here, though the curve peaks at 50.
                case DrawCommand::Op::CurveTo:
                    add(lastX, lastY);
                    add(c.x1, c.y1);
                    add(c.x2, c.y2);
                    lastX = c.x2;
                    lastY = c.y2;
                    break;
                case DrawCommand::Op::CubicTo:
                    add(lastX, lastY);
                    add(c.x1, c.y1);
                    add(c.x2, c.y2);
                    add(c.x3, c.y3);
                    lastX = c.x3;
                    lastY = c.y3;
                    break;
                case DrawCommand::Op::Close: break;
            }
        }
        if (!have) continue;
        // A stroke adds half its width on each side, with widths below 1 counted as 1: thickness 4
        // adds 2, thickness 0 adds 0.5. Unlike hitTest, this ignores deviceScale.
        if (withStrokes && run.line.thickness >= 0) {
            double h = std::max(run.line.thickness, 1.0) / 2;
            l -= h;
            t -= h;
            r += h;
            b += h;
        }
        Rectangle rb{l, t, r - l, b - t};
        if (!any) {
            total = rb;
            any = true;
        } else {
            // The union is taken by hand rather than with Rectangle::united, which drops empty
            // rectangles, so a zero-height run such as one horizontal line still widens the total.
            double nl = std::min(total.left(), rb.left()), nt = std::min(total.top(), rb.top());
            double nr = std::max(total.right(), rb.right()), nb = std::max(total.bottom(), rb.bottom());
            total = {nl, nt, nr - nl, nb - nt};
        }
    }
    // When nothing is drawn, the all-zero default rectangle is cached and returned.
    cache = total;
    return total;
}

bool Graphics::hitTest(double x, double y, double deviceScale) const {
    if (runs_.empty()) return false;
    // Quick refusal outside the drawn bounds widened by the widest stroke as painted.
    double halfStroke = 0;
    // Hairlines are widened by 1/deviceScale here, matching what runsCover strokes; a zero
    // deviceScale makes that infinite, so the box test passes and runsCover then refuses the
    // point.
    for (const PathRun& run : runs_) halfStroke = std::max(halfStroke, strokeWidth(run.line, deviceScale) / 2);
    Rectangle b = bounds(false);
    if (x < b.left() - halfStroke || x > b.right() + halfStroke || y < b.top() - halfStroke ||
        y > b.bottom() + halfStroke)
        return false;
    return runsCover(runs_, x, y, deviceScale);
}

}  // namespace platform
