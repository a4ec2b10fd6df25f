#include "platform/core/bitmap.h"

#include <cairo.h>
#include <cstring>

namespace platform {

BitmapData::BitmapData(cairo_surface_t* surface) : surface_(surface) {}
BitmapData::~BitmapData() {
    if (surface_) cairo_surface_destroy(surface_);
}
int BitmapData::width() const { return surface_ ? cairo_image_surface_get_width(surface_) : 0; }
int BitmapData::height() const { return surface_ ? cairo_image_surface_get_height(surface_) : 0; }

namespace {
struct PngReader {
    const std::string* bytes;
    size_t pos = 0;
};
cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<PngReader*>(closure);
    if (r->pos + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}
}  // namespace

std::pair<uint32_t, uint32_t> BitmapData::pngSize(const std::string& bytes) {
    static const char head[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR";
    if (bytes.size() < 24 || bytes.compare(0, 16, head, 16) != 0) return {0, 0};
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {be32(16), be32(20)};
}

std::shared_ptr<BitmapData> BitmapData::fromPng(const std::string& bytes, uint32_t maxSide) {
    // Refuse images whose header announces more pixels than any icon or artwork needs, before
    // the decoder allocates for them.
    auto [w, h] = pngSize(bytes);
    if (w == 0 || h == 0 || w > maxSide || h > maxSide) return nullptr;
    PngReader reader{&bytes};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readPng, &reader);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return std::make_shared<BitmapData>(s);
}

std::shared_ptr<BitmapData> BitmapData::fromPngFile(const std::string& path) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return std::make_shared<BitmapData>(s);
}

void Bitmap::setBitmapData(std::shared_ptr<BitmapData> d) {
    data_ = std::move(d);
    markDisplayChanged();
}
Rectangle Bitmap::contentBounds(bool) const {
    if (!data_) return {};
    return {0, 0, double(data_->width()), double(data_->height())};
}
bool Bitmap::hitsPoint(double x, double y, const Matrix&) const {
    Rectangle b = contentBounds(true);
    return x >= 0 && y >= 0 && x < b.width && y < b.height;
}
std::string Bitmap::className() const { return className_.empty() ? "flash.display::Bitmap" : className_; }

}  // namespace platform
