// PNG output of rendered images (Cairo's PNG writer).
#pragma once

#include <string>

#include "platform/render/renderer.h"

namespace platform {

// Writes an image surface to a PNG file. On failure returns false and, when `error` is given,
// sets it to a message naming the path.
bool writePng(cairo_surface_t* image, const std::string& path, std::string* error = nullptr);

// Renders the stage at the given size (800 x 600 by default) and writes it to a PNG file.
bool writeStagePng(Renderer& renderer, Stage& stage, const std::string& path, std::string* error = nullptr,
                   int width = 800, int height = 600);

}  // namespace platform
