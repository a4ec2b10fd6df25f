#include "platform/core/bitmap.h"

#include <cairo.h>
#include <png.h>

#include <csetjmp>
#include <cstring>

namespace platform {

BitmapData::BitmapData(cairo_surface_t* surface) : surface_(surface) {}
BitmapData::~BitmapData() {
    if (surface_) cairo_surface_destroy(surface_);
}
int BitmapData::width() const { return surface_ ? cairo_image_surface_get_width(surface_) : 0; }
int BitmapData::height() const { return surface_ ? cairo_image_surface_get_height(surface_) : 0; }

namespace {

// The progressive reader's state: the pixels as they arrive and how far the image has come.
struct PngDecode {
    cairo_surface_t* surface = nullptr;
    unsigned char* pixels = nullptr;
    int stride = 0;
    png_uint_32 width = 0, height = 0;
    int lastPass = 0;
    bool imageComplete = false;
    bool ended = false;
};

PngDecode& decodeOf(png_structp png) { return *static_cast<PngDecode*>(png_get_progressive_ptr(png)); }

[[noreturn]] void onPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onPngWarning(png_structp, png_const_charp) {}

// The header has been read: every pixel is asked for as 8-bit RGBA, into a surface of the
// image's size.
void onPngHeader(png_structp png, png_infop info) {
    PngDecode& d = decodeOf(png);
    png_set_expand(png);  // palette to RGB, grey under 8 bits to 8, tRNS to alpha
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    d.lastPass = png_set_interlace_handling(png) - 1;
    png_read_update_info(png, info);
    d.width = png_get_image_width(png, info);
    d.height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != size_t(d.width) * 4) png_error(png, "not RGBA");
    d.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(d.width), int(d.height));
    if (cairo_surface_status(d.surface) != CAIRO_STATUS_SUCCESS) png_error(png, "no memory for the image");
    d.pixels = cairo_image_surface_get_data(d.surface);
    d.stride = cairo_image_surface_get_stride(d.surface);
}

// A row of a pass (null when the pass brings nothing new to that row). The last row of the last
// pass completes the image: the reader inflates no further than that (image data that runs on
// is cut off there, the rest of its chunks only checksummed).
void onPngRow(png_structp png, png_bytep row, png_uint_32 y, int pass) {
    PngDecode& d = decodeOf(png);
    if (row && y < d.height) png_progressive_combine_row(png, d.pixels + size_t(y) * d.stride, row);
    if (pass == d.lastPass && y + 1 == d.height) d.imageComplete = true;
}

void onPngEnd(png_structp png, png_infop) { decodeOf(png).ended = true; }

// Feeds the whole of `bytes` to the progressive reader; false when it stops on an error. (Kept
// apart: nothing here has a destructor for the error's jump to skip.)
bool runPngReader(png_structp png, png_infop info, const std::string& bytes) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_process_data(png, info, reinterpret_cast<png_bytep>(const_cast<char*>(bytes.data())), bytes.size());
    return true;
}

// RGBA bytes to Cairo's native-endian ARGB32, colours premultiplied by alpha, in place.
void toCairoPixels(PngDecode& d) {
    auto premultiply = [](uint32_t alpha, uint32_t colour) {
        uint32_t t = alpha * colour + 0x80;
        return ((t >> 8) + t) >> 8;
    };
    for (png_uint_32 y = 0; y < d.height; ++y) {
        unsigned char* p = d.pixels + size_t(y) * d.stride;
        for (png_uint_32 x = 0; x < d.width; ++x, p += 4) {
            const uint32_t a = p[3];
            uint32_t argb = a << 24;
            if (a != 0)
                argb |= premultiply(a, p[0]) << 16 | premultiply(a, p[1]) << 8 | premultiply(a, p[2]);
            std::memcpy(p, &argb, 4);
        }
    }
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
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    PngDecode decode;
    bool read = false;
    if (info) {
        // Only the chunks that make the image are decoded (IHDR, PLTE, tRNS, IDAT, IEND): text,
        // ICC profiles and every other chunk are passed over without being inflated, only their
        // checksums checked (an unknown chunk marked as one that must be understood still
        // refuses the image).
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        png_set_progressive_read_fn(png, &decode, onPngHeader, onPngRow, onPngEnd);
        read = runPngReader(png, info, bytes);
    }
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    // A file cut short, or image data that ends before the image does, is not a whole image.
    if (!read || !decode.imageComplete || !decode.ended) {
        if (decode.surface) cairo_surface_destroy(decode.surface);
        return nullptr;
    }
    toCairoPixels(decode);
    cairo_surface_mark_dirty(decode.surface);
    return std::make_shared<BitmapData>(decode.surface);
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
