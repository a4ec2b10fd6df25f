// The PNG decoder: every kind of image gives the pixels Cairo's own PNG reader gives, and what is
// not a whole PNG is refused. (Hostile PNGs are played through the artwork loader in
// artwork_loader_test.cpp and through the promotion icons in tests/app/promo_panel_test.cpp.)
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/bitmap.h"
#include "tests/test_support/png_maker.h"

namespace {

namespace png = test_support::png;
using platform::BitmapData;

// What Cairo's PNG reader makes of the bytes (empty when it refuses them).
std::vector<uint32_t> cairoReads(const std::string& bytes) {
    // Holds the input and a read position for Cairo's stream callback, which gets no state other
    // than the closure pointer passed as the last argument.
    struct Reader {
        const std::string* bytes;
        size_t at = 0;
    } reader{&bytes};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            // A request past the end fails the read, so Cairo refuses a file cut short and this
            // function returns an empty vector; it never reads past the string.
            if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, r->bytes->data() + r->at, length);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    std::vector<uint32_t> pixels;
    // On refusal Cairo hands back an error surface, not null, so the status is checked and the
    // surface is destroyed on both paths.
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) pixels = png::pixelsOf(s);
    cairo_surface_destroy(s);
    return pixels;
}

// Samples spread over the depth's whole range, different in each channel.
png::SampleFn spread(int depth) {
    return [depth](uint32_t x, uint32_t y, int c) {
        // top is the largest sample the depth holds: 1 for 1 bit, 3 for 2 bits, 65535 for 16. The
        // modulo keeps every sample within 0..top.
        const uint32_t top = depth == 16 ? 0xffff : (1u << depth) - 1;
        return ((x * 37 + y * 101 + c * 53) * 0x2b3u + (x * y)) % (top + 1);
    };
}

TEST(PngDecoder, EveryKindOfImageGivesThePixelsOfCairosReader) {
    struct Case {
        std::string what;
        png::Image image;
        std::string before;  // chunks between the header and the data
    };
    std::string palette;
    // 256 entries of three bytes each, so any 8-bit index finds a colour.
    for (int i = 0; i < 256; ++i) palette += {char(i), char(255 - i), char(i * 7)};
    std::string alphas;
    // 40 alpha entries, fewer than the palette's 256; under the PNG rules the entries past them
    // are opaque, so the decoder must handle a short tRNS.
    for (int i = 0; i < 40; ++i) alphas += char(i * 6);
    // An image is {width, height, PNG colour type, bit depth}, and the labels name the types;
    // `before` is placed between the header and the image data.
    std::vector<Case> cases = {
        {"RGBA", {9, 7, 6, 8}, ""},
        {"RGBA, 16 bits", {9, 7, 6, 16}, ""},
        {"RGB", {9, 7, 2, 8}, ""},
        {"RGB, 16 bits", {5, 3, 2, 16}, ""},
        {"RGB with a transparent colour", {9, 7, 2, 8}, png::chunk("tRNS", std::string("\0\x25\0\x91\0\x0c", 6))},
        {"grey", {9, 7, 0, 8}, ""},
        {"grey, 1 bit", {13, 3, 0, 1}, ""},
        {"grey, 2 bits", {11, 3, 0, 2}, ""},
        {"grey, 4 bits, a transparent grey", {11, 3, 0, 4}, png::chunk("tRNS", std::string("\0\x05", 2))},
        {"grey and alpha", {9, 7, 4, 8}, ""},
        {"grey and alpha, 16 bits", {9, 7, 4, 16}, ""},
        {"palette", {9, 7, 3, 8}, png::chunk("PLTE", palette)},
        {"palette with alphas", {9, 7, 3, 8}, png::chunk("PLTE", palette) + png::chunk("tRNS", alphas)},
        {"palette, 2 bits", {9, 7, 3, 2}, png::chunk("PLTE", palette.substr(0, 12))},
        {"text and gamma on the way", {9, 7, 6, 8},
         png::chunk("gAMA", std::string("\0\0\xb1\x8f", 4)) + png::chunk("tEXt", std::string("Title\0Kitty", 11))},
    };
    // Interlaced images of every size up to 9 x 9, whose passes leave some rows and columns empty.
    for (uint32_t w = 1; w <= 9; ++w)
        for (uint32_t h = 1; h <= 9; ++h)
            cases.push_back({"interlaced " + std::to_string(w) + " x " + std::to_string(h), {w, h, 6, 8, true}, ""});
    // 48 bytes make 16 palette entries, all that 4-bit indices can name; the 2-bit case above
    // takes 12 bytes, which is 4 entries.
    cases.push_back({"interlaced palette, 4 bits", {11, 10, 3, 4, true}, png::chunk("PLTE", palette.substr(0, 48))});
    cases.push_back({"interlaced grey, 16 bits", {10, 11, 0, 16, true}, ""});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Samples come from spread for the case's own depth, so each image covers its whole range
        // of values.
        const std::string bytes = png::file(c.image, spread(c.image.depth), c.before);
        const std::vector<uint32_t> expected = cairoReads(bytes);
        // Cairo must accept the file first; an empty expectation would say nothing about the
        // decoder.
        ASSERT_FALSE(expected.empty()) << "Cairo reads it";
        auto decoded = BitmapData::fromPng(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width(), int(c.image.width));
        EXPECT_EQ(decoded->height(), int(c.image.height));
        // Both sides are turned into pixels by the same pixelsOf, so only the decoding can differ.
        EXPECT_EQ(png::pixelsOf(decoded->surface()), expected);
    }
}

TEST(PngDecoder, WhatIsNotAWholeImageIsRefused) {
    const png::Image image{8, 8};
    const std::string head = png::signatureAndHeader(image);
    // These are the uncompressed scanlines, so the cases below can shorten them and still deflate
    // them into a well-formed stream.
    const std::string pixels = png::scanlines(image, png::picture);
    const std::string whole = png::file(image, png::picture);
    const png::Image interlaced{8, 8, 6, 8, true};
    const std::string passes = png::scanlines(interlaced, png::picture);
    std::string badChecksum = whole;
    // The end chunk carries no data, so it is the last 12 bytes (length, type, checksum); the byte
    // just before them is the last byte of the image data chunk's checksum.
    badChecksum[badChecksum.size() - 12 - 1] ^= 1;  // the last byte of the image data chunk's checksum
    // Each case changes one thing in an otherwise valid file. When scanlines are cut short the
    // deflate stream is still whole, so the decoder must notice that a row's bytes are missing. A
    // chunk type that starts with an upper-case letter is critical under the PNG rules, so an
    // unknown one must make the decoder refuse the file rather than skip the chunk.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut before the end chunk", whole.substr(0, whole.size() - 12)},
        {"cut inside the image data", whole.substr(0, head.size() + 30)},
        {"image data that ends a row early", head + png::imageDataChunks(png::deflated(pixels.substr(0, pixels.size() - 1))) + png::end()},
        {"interlaced image data that ends in the last pass",
         png::signatureAndHeader(interlaced) + png::imageDataChunks(png::deflated(passes.substr(0, passes.size() - 33))) + png::end()},
        {"no image data", head + png::end()},
        {"image data whose checksum is wrong", badChecksum},
        {"an unknown chunk that must be understood", head + png::chunk("TLMO", "x") + png::imageDataChunks(png::deflated(pixels)) + png::end()},
        {"a palette image without a palette", png::file({8, 8, 3, 8}, [](uint32_t, uint32_t, int) { return 0u; })},
        {"a side of 0", png::file({0, 8}, png::picture)},
        {"a side over the largest taken", png::file({BitmapData::kMaxImageSide + 1, 1}, png::picture)},
        {"not a PNG", "GIF89a"},
    };
    // The untouched file must decode, so each refusal below comes from its own change.
    ASSERT_TRUE(BitmapData::fromPng(whole)) << "the whole image reads";
    for (const auto& c : cases) EXPECT_FALSE(BitmapData::fromPng(c.bytes)) << c.what;
    // The second argument bounds each side; the 8 x 8 image is over a bound of 7.
    EXPECT_FALSE(BitmapData::fromPng(whole, 7)) << "sides over the caller's bound";
}

}  // namespace
