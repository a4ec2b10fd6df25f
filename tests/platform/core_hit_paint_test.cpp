// Hit tests against the painted pixels: a point is hit exactly where the renderer paints. Each
// case draws in black on the stage, renders the stage as the program does, and moves the pointer
// over every pixel around the drawing: a pixel painted in full must put the pointer on the drawing
// (and pass its shape hit test), a pixel left white must not. Pixels that an edge crosses are
// skipped.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "platform/core/runtime.h"
#include "platform/render/renderer.h"

namespace platform {
namespace {

struct Case {
    const char* what;
    std::function<void(Graphics&)> draw;
    double parentScale = 1;  // the drawing sits in a parent scaled this much
    double rotation = 0;     // of the drawing itself, in degrees
};

// What the test log shows of a case (the test's name says it already).
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.what << '"'; }

const Case kCases[] = {
    {"a filled rectangle",
     [](Graphics& g) {
         g.beginFill(0);
         g.drawRect(0, 0, 40, 30);
     }},
    {"a ring: the even-odd hole is neither painted nor hit",
     [](Graphics& g) {
         g.beginFill(0);
         g.drawCircle(30, 30, 28);
         g.drawCircle(30, 30, 14);
     }},
    {"a thick stroke: round caps past both ends",
     [](Graphics& g) {
         g.lineStyle(16, 0);
         g.moveTo(10, 20);
         g.lineTo(60, 20);
     }},
    {"a thick stroke: a round join at a corner",
     [](Graphics& g) {
         g.lineStyle(12, 0);
         g.moveTo(10, 50);
         g.lineTo(40, 10);
         g.lineTo(70, 50);
     }},
    {"a fill with a thick stroke reaching outside it",
     [](Graphics& g) {
         g.lineStyle(10, 0);
         g.beginFill(0);
         g.drawRect(10, 10, 40, 30);
     }},
    {"a curve as the first command: it starts at the pen, the origin",
     [](Graphics& g) {
         g.beginFill(0);
         g.curveTo(60, 0, 60, 60);
         g.lineTo(0, 60);
     }},
    {"a curve after a closed path: it starts where the path closed",
     [](Graphics& g) {
         g.lineStyle(6, 0);
         g.drawRect(10, 10, 30, 30);
         g.curveTo(70, 10, 70, 60);
     }},
    {"a hairline in a parent scaled 4 times: one pixel wide",
     [](Graphics& g) {
         g.lineStyle(0, 0);
         g.moveTo(1, 2.625);
         g.lineTo(15, 2.625);
         g.moveTo(20.625, 1);
         g.lineTo(20.625, 12);
     },
     4},
    {"a thin stroke in a parent scaled 4 times: half a unit is two pixels",
     [](Graphics& g) {
         g.lineStyle(0.5, 0);
         g.moveTo(1, 2.5);
         g.lineTo(15, 2.5);
     },
     4},
    {"a thick stroke turned 30 degrees",
     [](Graphics& g) {
         g.lineStyle(10, 0);
         g.moveTo(0, 0);
         g.lineTo(60, 0);
     },
     1, 30},
};

class HitPaintTest : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { Runtime::reset(); }
};

TEST_P(HitPaintTest, PointerHitsExactlyThePaintedPixels) {
    const Case& c = GetParam();
    auto& rt = Runtime::current();
    auto parent = DisplayObject::make<Sprite>();
    parent->setX(100);
    parent->setY(100);
    parent->setScaleX(c.parentScale);
    parent->setScaleY(c.parentScale);
    auto drawing = DisplayObject::make<Sprite>();
    drawing->setRotation(c.rotation);
    c.draw(drawing->graphics());
    parent->addChild(drawing);
    rt.stage()->addChild(parent);

    Renderer renderer;
    SurfacePtr image = renderer.renderToImage(*rt.stage(), 800, 600);
    ASSERT_TRUE(image);
    cairo_surface_flush(image.get());
    const unsigned char* data = cairo_image_surface_get_data(image.get());
    int stride = cairo_image_surface_get_stride(image.get());
    auto red = [&](int x, int y) { return (reinterpret_cast<const uint32_t*>(data + y * stride)[x] >> 16) & 0xff; };

    Rectangle area = drawing->getBounds(rt.stage().get());
    int painted = 0, blank = 0, mismatches = 0;
    std::ostringstream firstMismatches;
    for (int y = static_cast<int>(std::floor(area.top())) - 4; y <= static_cast<int>(std::ceil(area.bottom())) + 4; ++y) {
        for (int x = static_cast<int>(std::floor(area.left())) - 4; x <= static_cast<int>(std::ceil(area.right())) + 4; ++x) {
            unsigned r = red(x, y);
            if (r > 2 && r < 253) continue;  // an edge crosses the pixel
            bool isPainted = r <= 2;
            ++(isPainted ? painted : blank);
            double px = x + 0.5, py = y + 0.5;
            rt.dispatchPointer({PointerEvent::Kind::Move, px, py});
            bool pointerOn = rt.hovered() == drawing;
            bool shapeHit = drawing->hitTestPoint(px, py, true);
            if (pointerOn == isPainted && shapeHit == isPainted) continue;
            if (++mismatches <= 5)
                firstMismatches << " (" << x << ", " << y << ") " << (isPainted ? "painted" : "blank") << " but pointer "
                                << (pointerOn ? "on" : "off") << ", shape hit " << (shapeHit ? "yes" : "no") << ";";
        }
    }
    EXPECT_EQ(mismatches, 0) << "pixels where the hit test and the paint disagree:" << firstMismatches.str();
    EXPECT_GT(painted, 0);
    EXPECT_GT(blank, 0);
}

// The case's words run together: "a thick stroke: round caps" becomes "AThickStrokeRoundCaps".
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    bool upper = true;
    for (const char* p = info.param.what; *p; ++p) {
        if (!std::isalnum(static_cast<unsigned char>(*p))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
        upper = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, HitPaintTest, ::testing::ValuesIn(kCases), caseName);

}  // namespace
}  // namespace platform
