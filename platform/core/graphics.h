// The runtime's vector drawing: fills, line styles and the Graphics command list that sprites
// and shapes draw with.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/geom.h"

namespace platform {

struct GradientStop {
    uint32_t color;  // 0xRRGGBB
    double alpha;    // 0..1
    double ratio;    // 0..255
};

struct Fill {
    enum class Kind { None, Solid, Linear, Radial } kind = Kind::None;
    uint32_t color = 0;
    double alpha = 1;
    std::vector<GradientStop> stops;
    Matrix gradientMatrix;  // maps the unit gradient box (-819.2..819.2) to shape space
};

struct LineStyle {
    double thickness = -1;  // < 0: no stroke (NaN in the runtime's API)
    uint32_t color = 0;
    double alpha = 1;
};

// One drawing command of a Graphics list.
struct DrawCommand {
    enum class Op { MoveTo, LineTo, CurveTo, CubicTo, Close } op;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

// A run of path commands drawn with one fill and one line style.
struct PathRun {
    Fill fill;
    LineStyle line;
    std::vector<DrawCommand> commands;
};

// The runtime's vector drawing API. Commands accumulate into runs; a new fill or line style
// starts a new run.
class Graphics {
public:
    void clear();
    void lineStyle(double thickness = -1, uint32_t color = 0, double alpha = 1);
    void beginFill(uint32_t color, double alpha = 1);
    void beginGradientFill(Fill::Kind kind, std::vector<GradientStop> stops, const Matrix& box);
    void endFill();
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void curveTo(double cx, double cy, double x, double y);
    void cubicCurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void drawRect(double x, double y, double w, double h);
    void drawRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH = -1);
    void drawCircle(double x, double y, double r);
    void drawEllipse(double x, double y, double w, double h);

    const std::vector<PathRun>& runs() const { return runs_; }
    bool empty() const { return runs_.empty(); }
    // Bounds of what is drawn, with or without the strokes' width.
    Rectangle bounds(bool withStrokes) const;
    // Whether a point (in the shape's coordinates) lies on a filled area or a stroke as painted
    // (graphics_path.h); `deviceScale`: stage pixels per unit of the shape's coordinates.
    bool hitTest(double x, double y, double deviceScale) const;
    // Changes whenever the drawing changes (cache key for renderers).
    uint64_t version() const { return version_; }

private:
    PathRun& current();
    void touch();
    std::vector<PathRun> runs_;
    Fill fill_;
    LineStyle line_;
    bool styleChanged_ = true;
    double penX_ = 0, penY_ = 0;
    uint64_t version_ = 1;
    mutable std::optional<Rectangle> boundsCache_[2];
};

}  // namespace platform
