#include "platform/render/png.h"

#include <cairo.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// The file a PNG is written into, remembering the system's reason when a write fails.
struct PngFile {
    FILE* file = nullptr;
    int error = 0;

    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        auto* self = static_cast<PngFile*>(closure);
        if (std::fwrite(data, 1, length, self->file) == length) return CAIRO_STATUS_SUCCESS;
        self->error = errno;
        return CAIRO_STATUS_WRITE_ERROR;
    }
};

}  // namespace

bool writePng(cairo_surface_t* image, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "cannot write PNG " + path + ": " + why;
        return false;
    };
    if (!image || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) return fail("no image");
    // Written through a file of our own rather than Cairo's, whose one reason for every failure
    // ("error while writing to output stream") does not tell a missing folder from a full disk.
    PngFile out;
    out.file = std::fopen(path.c_str(), "wb");
    if (!out.file) return fail(std::strerror(errno));
    cairo_status_t status = cairo_surface_write_to_png_stream(image, &PngFile::write, &out);
    // What is still buffered is written on closing, where a full disk may show first.
    if (std::fclose(out.file) != 0 && out.error == 0) out.error = errno;
    if (out.error != 0) return fail(std::strerror(out.error));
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
