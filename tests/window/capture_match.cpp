// Tells which of several reference pictures a screen capture shows.
//
//   window_capture_match SCREEN.xwd NAME=REF.png [NAME=REF.png ...]
//
// SCREEN.xwd is an X screen in XWD form (Xvfb -fbdir keeps its screen in one); the REF pictures
// are stage screenshots of the headless program. The window is expected at the screen's top
// left corner. Prints the name of the nearest reference, or "none" when even that one differs
// by more than kMaxDifference (a window not drawn yet, or another screen), then each
// reference's mean difference per colour channel (0..255) over the pixels both pictures cover.
// Exit status 2 on unreadable input.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

// The same screen drawn by the window and by the headless program differs by less than one unit
// on average; animations and the round's clock add a few. Different screens differ by tens.
constexpr double kMaxDifference = 8.0;

struct Rgb {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
};

uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

int shiftOf(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// A 24- or 32-bit true-colour ZPixmap XWD file.
bool readXwd(const std::string& path, Rgb& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 100) return error = path + ": not an XWD file", false;
    uint32_t h[25];
    for (int i = 0; i < 25; ++i) h[i] = bigEndian32(&bytes[4 * i]);
    const uint32_t headerSize = h[0], format = h[2], width = h[4], height = h[5], byteOrder = h[7],
                   bitsPerPixel = h[11], bytesPerLine = h[12], redMask = h[14], greenMask = h[15],
                   blueMask = h[16], colours = h[19];
    if (h[1] != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24))
        return error = path + ": only 24/32-bit ZPixmap XWD files are read", false;
    uint64_t offset = uint64_t(headerSize) + uint64_t(colours) * 12;
    if (offset + uint64_t(bytesPerLine) * height > bytes.size() || bytesPerLine < width * (bitsPerPixel / 8))
        return error = path + ": cut short", false;
    out.width = int(width);
    out.height = int(height);
    out.pixels.resize(size_t(width) * height);
    const int bytesPerPixel = int(bitsPerPixel / 8);
    for (uint32_t y = 0; y < height; ++y) {
        const unsigned char* row = &bytes[offset + uint64_t(y) * bytesPerLine];
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = row + x * bytesPerPixel;
            uint32_t v = 0;
            for (int b = 0; b < bytesPerPixel; ++b)
                v |= uint32_t(p[b]) << (8 * (byteOrder == 0 ? b : bytesPerPixel - 1 - b));
            uint32_t r = (v & redMask) >> shiftOf(redMask), g = (v & greenMask) >> shiftOf(greenMask),
                     bl = (v & blueMask) >> shiftOf(blueMask);
            out.pixels[size_t(y) * width + x] = (r << 16) | (g << 8) | bl;
        }
    }
    return true;
}

bool readPng(const std::string& path, Rgb& out, std::string& error) {
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return error = path + ": not a readable PNG", false;
    }
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(s),
                                                      cairo_image_surface_get_height(s));
    cairo_t* cr = cairo_create(rgb);
    cairo_set_source_rgb(cr, 1, 1, 1);  // what shows through any transparent part
    cairo_paint(cr);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(rgb);
    out.width = cairo_image_surface_get_width(rgb);
    out.height = cairo_image_surface_get_height(rgb);
    out.pixels.resize(size_t(out.width) * out.height);
    const unsigned char* data = cairo_image_surface_get_data(rgb);
    int stride = cairo_image_surface_get_stride(rgb);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels[size_t(y) * out.width + x] = reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xffffff;
    cairo_surface_destroy(rgb);
    cairo_surface_destroy(s);
    return true;
}

double meanDifference(const Rgb& a, const Rgb& b) {
    int w = std::min(a.width, b.width), h = std::min(a.height, b.height);
    if (w <= 0 || h <= 0) return std::numeric_limits<double>::infinity();
    uint64_t sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t p = a.pixels[size_t(y) * a.width + x], q = b.pixels[size_t(y) * b.width + x];
            for (int shift = 0; shift < 24; shift += 8)
                sum += uint32_t(std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)));
        }
    return double(sum) / (3.0 * w * h);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: window_capture_match SCREEN.xwd NAME=REF.png [NAME=REF.png ...]\n";
        return 2;
    }
    std::string error;
    Rgb screen;
    if (!readXwd(argv[1], screen, error)) {
        std::cerr << "window_capture_match: " << error << "\n";
        return 2;
    }
    std::string best;
    double bestDifference = std::numeric_limits<double>::infinity();
    std::string report;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            std::cerr << "window_capture_match: " << arg << ": expected NAME=FILE\n";
            return 2;
        }
        Rgb reference;
        if (!readPng(arg.substr(eq + 1), reference, error)) {
            std::cerr << "window_capture_match: " << error << "\n";
            return 2;
        }
        double d = meanDifference(screen, reference);
        char line[64];
        std::snprintf(line, sizeof line, " %.2f", d);
        report += " " + arg.substr(0, eq) + line;
        if (d < bestDifference) {
            bestDifference = d;
            best = arg.substr(0, eq);
        }
    }
    if (bestDifference > kMaxDifference) best = "none";
    std::cout << best << report << "\n";
    return 0;
}
