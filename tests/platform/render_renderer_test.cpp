// The renderer against pixels: transforms, alpha, visibility, the colour-matrix filter, the
// surface cache and text.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/render/renderer.h"

#include "platform/core/shape.h"
#include "platform/core/simple_button.h"
#include "platform/core/sprite.h"

namespace platform {
namespace {

struct Rgb {
    int r, g, b;
};

class RendererTest : public ::testing::Test {
protected:
    // A red (or other colour) filled rectangle in a Shape.
    static std::shared_ptr<Shape> rect(double x, double y, double w, double h, uint32_t color = 0xff0000) {
        auto shape = DisplayObject::make<Shape>();
        shape->graphics().beginFill(color);
        shape->graphics().drawRect(x, y, w, h);
        shape->graphics().endFill();
        return shape;
    }

    void renderAt(int width, int height) {
        image = makeImageSurface(width, height);
        renderer.render(*stage, image.get(), true);
    }

    // Colour of an opaque pixel of the last render.
    Rgb pixel(int x, int y) const {
        cairo_surface_flush(image.get());
        const unsigned char* row =
            cairo_image_surface_get_data(image.get()) + y * cairo_image_surface_get_stride(image.get());
        uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
    }

    static void expectNear(Rgb actual, Rgb expected, int tolerance, const std::string& where) {
        EXPECT_LE(std::abs(actual.r - expected.r), tolerance) << where << " red " << actual.r;
        EXPECT_LE(std::abs(actual.g - expected.g), tolerance) << where << " green " << actual.g;
        EXPECT_LE(std::abs(actual.b - expected.b), tolerance) << where << " blue " << actual.b;
    }

    Renderer renderer;
    std::shared_ptr<Stage> stage = DisplayObject::make<Stage>();
    SurfacePtr image;
};

constexpr Rgb kWhite{255, 255, 255}, kRed{255, 0, 0}, kBlue{0, 0, 255};

TEST_F(RendererTest, RectangleLandsWhereItsTransformsPutIt) {
    // Parent at (100, 50) stretched twice along x; the 20 x 10 rectangle sits at x = 10 inside
    // it, so on the stage it covers x 120..160, y 50..60.
    auto parent = DisplayObject::make<Sprite>();
    parent->setX(100);
    parent->setY(50);
    parent->setScaleX(2);
    parent->addChild(rect(10, 0, 20, 10));
    stage->addChild(parent);

    struct Probe {
        double stageX, stageY;
        Rgb expected;
    };
    const Probe probes[] = {{121, 51, kRed}, {159, 59, kRed}, {140, 55, kRed},  {118, 55, kWhite},
                            {162, 55, kWhite}, {140, 48, kWhite}, {140, 62, kWhite}};
    // The stage fills the whole target whatever its size (independent x and y scale).
    for (auto [width, height] : {std::pair{800, 600}, std::pair{1600, 300}}) {
        renderAt(width, height);
        for (const Probe& p : probes) {
            int px = static_cast<int>(p.stageX * width / 800), py = static_cast<int>(p.stageY * height / 600);
            expectNear(pixel(px, py), p.expected, 0,
                       "target " + std::to_string(width) + "x" + std::to_string(height) + " at stage (" +
                           std::to_string(p.stageX) + ", " + std::to_string(p.stageY) + ")");
        }
    }
}

TEST_F(RendererTest, RotatedRectangleFollowsTheRotation) {
    // A 100 x 10 bar turned 90 degrees about its origin at (400, 100) points down the y axis.
    auto bar = rect(0, -5, 100, 10);
    bar->setX(400);
    bar->setY(100);
    bar->setRotation(90);
    stage->addChild(bar);
    renderAt(800, 600);
    expectNear(pixel(400, 150), kRed, 0, "on the turned bar");
    expectNear(pixel(450, 105), kWhite, 0, "where the unturned bar would be");
}

TEST_F(RendererTest, AlphaBlendsWithWhatIsBelow) {
    auto half = rect(0, 0, 50, 50);
    half->setAlpha(0.5);
    stage->addChild(half);
    renderAt(800, 600);
    expectNear(pixel(25, 25), {255, 128, 128}, 1, "half red over white");
}

TEST_F(RendererTest, ContainerAlphaAppliesToTheGroupNotEachChild) {
    // Two overlapping children of a half-transparent sprite: the overlap must not look darker
    // than the rest, as it would if each child were blended on its own.
    auto group = DisplayObject::make<Sprite>();
    group->addChild(rect(0, 0, 60, 40));
    group->addChild(rect(30, 0, 60, 40));
    group->setAlpha(0.5);
    stage->addChild(group);
    renderAt(800, 600);
    expectNear(pixel(10, 20), {255, 128, 128}, 1, "one child only");
    expectNear(pixel(45, 20), {255, 128, 128}, 1, "overlap");
}

TEST_F(RendererTest, InvisibleObjectsAndTheirChildrenAreNotDrawn) {
    auto hidden = rect(0, 0, 50, 50);
    hidden->setVisible(false);
    auto hiddenParent = DisplayObject::make<Sprite>();
    hiddenParent->addChild(rect(100, 0, 50, 50));
    hiddenParent->setVisible(false);
    auto transparent = rect(200, 0, 50, 50);
    transparent->setAlpha(0);
    stage->addChild(hidden);
    stage->addChild(hiddenParent);
    stage->addChild(transparent);
    renderAt(800, 600);
    for (int x : {25, 125, 225}) expectNear(pixel(x, 25), kWhite, 0, "x " + std::to_string(x));
}

TEST_F(RendererTest, ColorMatrixFilterDarkensByItsOffsets) {
    // The greyed-out look: every colour channel moved down by 85, clamped at 0.
    auto shape = rect(0, 0, 40, 40, 0xc08040);
    shape->setFilters({std::make_shared<ColorMatrixFilter>(std::array<double, 20>{
        1, 0, 0, 0, -85,  //
        0, 1, 0, 0, -85,  //
        0, 0, 1, 0, -85,  //
        0, 0, 0, 1, 0})});
    auto container = DisplayObject::make<Sprite>();
    container->setX(300);
    container->setY(300);
    container->addChild(shape);
    stage->addChild(container);
    renderAt(800, 600);
    expectNear(pixel(320, 320), {0xc0 - 85, 0x80 - 85, 0}, 1, "inside the filtered shape");
    expectNear(pixel(350, 320), kWhite, 0, "outside it, the filter leaves the stage alone");
}

TEST_F(RendererTest, SimpleButtonShowsItsCurrentLook) {
    auto button = DisplayObject::make<SimpleButton>();
    button->setStates(rect(0, 0, 30, 30, 0xff0000), rect(0, 0, 30, 30, 0x0000ff), rect(0, 0, 30, 30, 0x00ff00),
                      rect(0, 0, 30, 30));
    stage->addChild(button);
    renderAt(800, 600);
    expectNear(pixel(15, 15), kRed, 0, "up");
    button->setState(SimpleButton::State::Over);
    renderAt(800, 600);
    expectNear(pixel(15, 15), kBlue, 0, "over");
}

TEST_F(RendererTest, UnchangedDisplayIsNotRedrawnAndCachedSurfacesAreReused) {
    auto shape = rect(0, 0, 50, 50);
    stage->addChild(shape);
    image = makeImageSurface(800, 600);
    ASSERT_TRUE(renderer.render(*stage, image.get()));
    uint64_t rasterised = renderer.stats().rasterised;

    // Nothing changed: nothing is drawn, so a mark on the target stays.
    cairo_t* cr = cairo_create(image.get());
    cairo_set_source_rgb(cr, 0, 0, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_FALSE(renderer.render(*stage, image.get()));
    expectNear(pixel(25, 25), kBlue, 0, "untouched target");
    // Another target has not received this frame yet.
    SurfacePtr otherTarget = makeImageSurface(800, 600);
    EXPECT_TRUE(renderer.render(*stage, otherTarget.get()));

    // Moving the shape redraws the frame from the cached surface.
    shape->setX(100);
    EXPECT_TRUE(renderer.render(*stage, image.get()));
    EXPECT_EQ(renderer.stats().rasterised, rasterised);
    expectNear(pixel(125, 25), kRed, 0, "moved shape");

    // New vector content is drawn again.
    shape->graphics().clear();
    shape->graphics().beginFill(0x0000ff);
    shape->graphics().drawRect(0, 0, 50, 50);
    EXPECT_TRUE(renderer.render(*stage, image.get()));
    EXPECT_GT(renderer.stats().rasterised, rasterised);
    expectNear(pixel(125, 25), kBlue, 0, "redrawn shape");
}

TEST_F(RendererTest, ObjectBeingScaledStaysInPlaceWhileAnimatingAndAfterwards) {
    // While the scale changes every frame the content is composed through its transform; once
    // it holds still the content is drawn again exactly as shown. Both must agree.
    auto bar = rect(0, 0, 20, 10);
    bar->setX(100);
    bar->setY(100);
    stage->addChild(bar);
    image = makeImageSurface(800, 600);
    for (double scale : {1.5, 2.0, 3.0, 3.0, 3.0, 3.0}) {
        bar->setScaleX(scale);
        bar->setScaleY(scale);
        renderer.render(*stage, image.get(), true);
        int right = 100 + static_cast<int>(20 * scale), bottom = 100 + static_cast<int>(10 * scale);
        std::string where = "scale " + std::to_string(scale);
        expectNear(pixel(101, 101), kRed, 0, where + " top left");
        expectNear(pixel(right - 2, bottom - 2), kRed, 0, where + " bottom right");
        expectNear(pixel(right + 2, bottom - 2), kWhite, 0, where + " past the right edge");
        expectNear(pixel(right - 2, bottom + 2), kWhite, 0, where + " below");
    }
}

TEST_F(RendererTest, CacheForgetsObjectsThatAreGone) {
    stage->addChild(rect(0, 0, 10, 10));
    renderAt(800, 600);
    ASSERT_EQ(renderer.stats().cacheEntries, 1u);
    stage->removeChildAt(0);
    renderAt(800, 600);
    EXPECT_EQ(renderer.stats().cacheEntries, 0u);
}

TEST_F(RendererTest, TextIsDrawnInsideItsBoxAtItsAlignment) {
    struct Case {
        TextFormat::Align align;
        double expectedCentreX;  // of the inked pixels, in the box's coordinates
    };
    // Box 300 wide at (100, 100); a short word sits at the left edge, in the middle, or at the
    // right edge.
    const Case cases[] = {{TextFormat::Align::Left, 50}, {TextFormat::Align::Center, 150},
                          {TextFormat::Align::Right, 250}};
    for (const Case& c : cases) {
        stage = DisplayObject::make<Stage>();
        auto field = DisplayObject::make<TextField>();
        TextFormat format;
        format.font = "DejaVu Sans";
        format.size = 24;
        format.color = 0x000000;
        format.align = c.align;
        field->setFormat(format);
        field->setBoxSize(300, 40);
        field->setText("Moo moo");
        field->setX(100);
        field->setY(100);
        stage->addChild(field);
        renderAt(800, 600);

        int inked = 0, inkedOutside = 0, minX = 800, maxX = 0;
        for (int y = 80; y < 160; ++y)
            for (int x = 80; x < 420; ++x) {
                Rgb p = pixel(x, y);
                if (p.r + p.g + p.b > 3 * 100) continue;
                bool inBox = x >= 100 && x < 400 && y >= 100 && y < 140;
                (inBox ? inked : inkedOutside)++;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        std::string where = "align " + std::to_string(static_cast<int>(c.align));
        EXPECT_GT(inked, 50) << where;
        EXPECT_EQ(inkedOutside, 0) << where;
        EXPECT_NEAR((minX + maxX) / 2.0 - 100, c.expectedCentreX, 45) << where;
    }
}


TEST_F(RendererTest, TextStretchesWithTheStageLikeAPicture) {
    // A window that is not 4:3 stretches the stage unevenly. Text must look like the 1:1 text
    // stretched, the same letters at the same places, not laid out again with its letters run
    // into each other. Both ways of drawing are checked: while the size changes (the text
    // cached upright and stretched) and once it holds still (the text drawn as shown).
    struct Line {
        const char* text;
        double size;
        bool bold;
        double x, y, width;
    };
    const Line lines[] = {{"Fit each shape in place!", 30, true, 150, 100, 500},
                          {"Advertisement", 22, true, 40, 200, 300},
                          {"Tap to close", 16, false, 420, 200, 200},
                          {"Try a new game", 13, false, 40, 300, 200}};
    for (const Line& line : lines) {
        auto field = DisplayObject::make<TextField>();
        TextFormat format;
        format.size = line.size;
        format.bold = line.bold;
        format.color = 0x000000;
        field->setFormat(format);
        field->setBoxSize(line.width, line.size * 1.4);
        field->setText(line.text);
        field->setX(line.x);
        field->setY(line.y);
        stage->addChild(field);
    }
    renderAt(800, 600);
    SurfacePtr oneToOne = std::move(image);

    struct Size {
        int width, height;
    };
    for (Size size : {Size{1000, 500}, Size{1600, 600}, Size{800, 300}, Size{600, 900}}) {
        SurfacePtr stretched = makeImageSurface(size.width, size.height);
        cairo_t* cr = cairo_create(stretched.get());
        cairo_scale(cr, size.width / 800.0, size.height / 600.0);
        cairo_set_source_surface(cr, oneToOne.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(stretched.get());

        for (int render = 1; render <= 3; ++render) {
            renderAt(size.width, size.height);
            // Mean grey of 8 x 8 blocks: the letters' edges differ a little (each picture is
            // drawn at its own resolution); letters in other places differ by far more than 64.
            const unsigned char* drawn = cairo_image_surface_get_data(image.get());
            const unsigned char* expected = cairo_image_surface_get_data(stretched.get());
            int stride = cairo_image_surface_get_stride(image.get());
            constexpr int kBlock = 8;
            int worst = 0, worstX = 0, worstY = 0;
            for (int by = 0; by + kBlock <= size.height; by += kBlock)
                for (int bx = 0; bx + kBlock <= size.width; bx += kBlock) {
                    int sum = 0;
                    for (int y = by; y < by + kBlock; ++y)
                        for (int x = bx; x < bx + kBlock; ++x)
                            sum += drawn[y * stride + 4 * x + 1] - expected[y * stride + 4 * x + 1];
                    if (int d = std::abs(sum) / (kBlock * kBlock); d > worst) {
                        worst = d;
                        worstX = bx;
                        worstY = by;
                    }
                }
            EXPECT_LE(worst, 64) << size.width << "x" << size.height << " render " << render << ": the block at ("
                                 << worstX << ", " << worstY << ")";
        }
    }
}

}  // namespace
}  // namespace platform
