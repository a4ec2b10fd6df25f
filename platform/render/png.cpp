#include "platform/render/png.h"

#include <cairo.h>

namespace platform {

bool writePng(cairo_surface_t* image, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot write PNG " + path + ": " + why;
        return false;
    };
    if (!image || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) return fail("no image");
    cairo_status_t status = cairo_surface_write_to_png(image, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) return fail(cairo_status_to_string(status));
    return true;
}

bool writeStagePng(Renderer& renderer, Stage& stage, const std::string& path, std::string* error, int width,
                   int height) {
    SurfacePtr image = renderer.renderToImage(stage, width, height);
    if (!image) {
        if (error) *error = "cannot write PNG " + path + ": cannot make a " + std::to_string(width) + " x " +
                            std::to_string(height) + " image";
        return false;
    }
    return writePng(image.get(), path, error);
}

}  // namespace platform
