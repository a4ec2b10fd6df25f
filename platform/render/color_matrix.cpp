#include "platform/render/color_matrix.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

uint32_t channel(double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

// The filtered value of one premultiplied pixel.
uint32_t filterPremultiplied(uint32_t p, const std::array<double, 20>& matrix) {
    uint32_t a = p >> 24;
    // Un-premultiply (fully transparent pixels have no colour).
    uint32_t plain = 0;
    if (a != 0) {
        auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
        plain = a << 24 | un((p >> 16) & 0xff) << 16 | un((p >> 8) & 0xff) << 8 | un(p & 0xff);
    }
    uint32_t q = applyColorMatrix(plain, matrix);
    uint32_t qa = q >> 24;
    auto pre = [qa](uint32_t c) { return (c * qa + 127) / 255; };
    return qa << 24 | pre((q >> 16) & 0xff) << 16 | pre((q >> 8) & 0xff) << 8 | pre(q & 0xff);
}

}  // namespace

uint32_t applyColorMatrix(uint32_t argb, const std::array<double, 20>& m) {
    double a = (argb >> 24) & 0xff, r = (argb >> 16) & 0xff, g = (argb >> 8) & 0xff, b = argb & 0xff;
    auto row = [&](int i) { return m[i] * r + m[i + 1] * g + m[i + 2] * b + m[i + 3] * a + m[i + 4]; };
    return channel(row(15)) << 24 | channel(row(0)) << 16 | channel(row(5)) << 8 | channel(row(10));
}

void applyColorMatrix(cairo_surface_t* image, const std::array<double, 20>& matrix) {
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    if (!data) return;
    int width = cairo_image_surface_get_width(image);
    int height = cairo_image_surface_get_height(image);
    int stride = cairo_image_surface_get_stride(image);
    // Artwork is mostly runs of one colour and transparent margins: the transparent result is
    // worked out once, and a pixel equal to the one before takes its result.
    const uint32_t transparent = filterPremultiplied(0, matrix);
    uint32_t lastIn = 0, lastOut = transparent;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            uint32_t p = row[x];
            if (p == 0) {
                row[x] = transparent;
            } else {
                if (p != lastIn) {
                    lastIn = p;
                    lastOut = filterPremultiplied(p, matrix);
                }
                row[x] = lastOut;
            }
        }
    }
    cairo_surface_mark_dirty(image);
}

}  // namespace platform
