#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/color_matrix.h"
#include "platform/render/renderer.h"

namespace platform {
namespace {

using Matrix20 = std::array<double, 20>;

// The filter of a whole image must give every pixel what the one-pixel filter gives it, also
// where pixels repeat (runs of one colour) and where they are transparent.
TEST(ColorMatrix, ImageFilterMatchesThePixelFilterOnRunsAndTransparentPixels) {
    const Matrix20 darken = {1, 0, 0, 0, -85, 0, 1, 0, 0, -85, 0, 0, 1, 0, -85, 0, 0, 0, 1, 0};
    const Matrix20 swapAndHalfAlpha = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0.5, 0};
    const Matrix20 fillTransparent = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 200};
    // Premultiplied pixels: transparent ones, a run, the run again after another colour,
    // partly transparent ones.
    const std::vector<uint32_t> pixels = {0,          0,          0xff3080c0, 0xff3080c0, 0xff3080c0,
                                          0x80402010, 0xff3080c0, 0,          0x10101010, 0x80000080};
    for (const Matrix20& m : {darken, swapAndHalfAlpha, fillTransparent}) {
        SurfacePtr image = makeImageSurface(static_cast<int>(pixels.size()), 2);
        ASSERT_TRUE(image);
        unsigned char* data = cairo_image_surface_get_data(image.get());
        int stride = cairo_image_surface_get_stride(image.get());
        for (int y = 0; y < 2; ++y)
            for (size_t x = 0; x < pixels.size(); ++x)
                reinterpret_cast<uint32_t*>(data + y * stride)[x] = pixels[y == 0 ? x : pixels.size() - 1 - x];
        cairo_surface_mark_dirty(image.get());

        applyColorMatrix(image.get(), m);

        for (int y = 0; y < 2; ++y)
            for (size_t x = 0; x < pixels.size(); ++x) {
                uint32_t in = pixels[y == 0 ? x : pixels.size() - 1 - x];
                // One pixel by hand: un-premultiply, filter, premultiply.
                uint32_t a = in >> 24;
                auto un = [a](uint32_t c) { return a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0u; };
                uint32_t plain = a << 24 | un((in >> 16) & 0xff) << 16 | un((in >> 8) & 0xff) << 8 | un(in & 0xff);
                uint32_t q = applyColorMatrix(plain, m);
                uint32_t qa = q >> 24;
                auto pre = [qa](uint32_t c) { return (c * qa + 127) / 255; };
                uint32_t want = qa << 24 | pre((q >> 16) & 0xff) << 16 | pre((q >> 8) & 0xff) << 8 | pre(q & 0xff);
                EXPECT_EQ(reinterpret_cast<uint32_t*>(data + y * stride)[x], want) << "pixel " << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace platform
