// The colour-matrix filter applied to pixels.
#pragma once

#include <array>
#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// Applies a 4 x 5 colour matrix (rows R, G, B, A; columns R, G, B, A, offset; values in the
// 0..255 scale) to every pixel of an ARGB32 image surface. The matrix works on un-premultiplied
// colour; results are clamped and premultiplied again.
void applyColorMatrix(cairo_surface_t* image, const std::array<double, 20>& matrix);

// The same on one un-premultiplied pixel 0xAARRGGBB (exposed for tests and tools).
uint32_t applyColorMatrix(uint32_t argb, const std::array<double, 20>& matrix);

}  // namespace platform
