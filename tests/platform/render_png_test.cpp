// PNG output: a written file reads back with the stage's pixels; a bad path is reported.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/shape.h"
#include "platform/render/png.h"

namespace platform {
namespace {

// The stage comes out as 800 x 600 pixels, so the 100-wide green square drawn at (700, 500) fills
// the bottom-right corner, with (750, 550) at its middle and (10, 10) on the white background.
TEST(RenderPngTest, StageWrittenToPngReadsBackWithItsPixels) {
    auto stage = DisplayObject::make<Stage>();
    auto shape = DisplayObject::make<Shape>();
    shape->graphics().beginFill(0x00ff00);
    shape->graphics().drawRect(700, 500, 100, 100);
    stage->addChild(shape);

    // The process id in the name keeps test runs that happen at the same time from sharing one
    // file.
    auto path = std::filesystem::temp_directory_path() / ("render_png_test_" + std::to_string(getpid()) + ".png");
    Renderer renderer;
    std::string error;
    ASSERT_TRUE(writeStagePng(renderer, *stage, path.string(), &error)) << error;

    cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
    // The file is removed before any assert can stop the test, so a failed check leaves nothing
    // behind.
    std::filesystem::remove(path);
    ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(read), 800);
    EXPECT_EQ(cairo_image_surface_get_height(read), 600);
    auto pixelAt = [&](int x, int y) {
        const unsigned char* row = cairo_image_surface_get_data(read) + y * cairo_image_surface_get_stride(read);
        return reinterpret_cast<const uint32_t*>(row)[x];
    };
    // Cairo holds each pixel as a native 32-bit ARGB word, so opaque green reads as 0xff00ff00 and
    // white as 0xffffffff.
    EXPECT_EQ(pixelAt(750, 550), 0xff00ff00u);
    EXPECT_EQ(pixelAt(10, 10), 0xffffffffu);
    cairo_surface_destroy(read);
}

TEST(RenderPngTest, UnwritablePathIsReportedNotThrown) {
    auto stage = DisplayObject::make<Stage>();
    Renderer renderer;
    std::string error;
    // A folder at the filesystem root that does not exist, so the file cannot be opened and the
    // error text must name this path.
    const std::string path = "/nonexistent-folder/shot.png";
    EXPECT_FALSE(writeStagePng(renderer, *stage, path, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

}  // namespace
}  // namespace platform
