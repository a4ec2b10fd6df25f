// PNG files made in code for tests and benchmarks: ordinary images of every colour type, and the
// hostile ones that a server or an artwork folder may hold (compressed text that inflates to
// megabytes, image data that runs on far past the image, ICC profiles, unknown chunks). Gigabytes
// of zeros cost only their compressed size to make.
#pragma once

#include <cairo.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support::png {

inline void put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// One chunk: length, type, data and checksum.
inline std::string chunk(const std::string& type, const std::string& data) {
    std::string out;
    put32(out, static_cast<uint32_t>(data.size()));
    out += type + data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    put32(out, static_cast<uint32_t>(crc));
    return out;
}

// A zlib stream that inflates to `prefix` followed by `zeros` zero bytes. The zeros are one
// compressed mebibyte written again and again (a full flush before and after it, so that each
// copy decodes alone), which makes gigabytes in a moment.
inline std::string deflated(const std::string& prefix, uint64_t zeros = 0) {
    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("deflateInit");
    std::string out;
    auto run = [&](const std::string& in, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        z.avail_in = static_cast<uInt>(in.size());
        unsigned char buffer[65536];
        do {
            z.next_out = buffer;
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(reinterpret_cast<char*>(buffer), sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    };
    constexpr uint64_t kBlock = 1 << 20;
    run(prefix, Z_FULL_FLUSH);
    uLong adler = adler32(1, reinterpret_cast<const Bytef*>(prefix.data()), static_cast<uInt>(prefix.size()));
    if (zeros >= kBlock) {
        const std::string block(kBlock, '\0');
        const size_t start = out.size();
        run(block, Z_FULL_FLUSH);
        const std::string copy = out.substr(start);
        const uLong blockAdler = adler32(1, reinterpret_cast<const Bytef*>(block.data()), kBlock);
        for (uint64_t i = 1; i < zeros / kBlock; ++i) out += copy;
        for (uint64_t i = 0; i < zeros / kBlock; ++i) adler = adler32_combine(adler, blockAdler, kBlock);
    }
    const std::string rest(zeros % kBlock, '\0');
    run(rest, Z_FINISH);
    deflateEnd(&z);
    adler = adler32(adler, reinterpret_cast<const Bytef*>(rest.data()), static_cast<uInt>(rest.size()));
    // The stream's own checksum covers the copies too.
    out.resize(out.size() - 4);
    put32(out, static_cast<uint32_t>(adler));
    return out;
}

// What an image is: its sides and how its pixels are stored.
struct Image {
    uint32_t width = 1, height = 1;
    int colourType = 6;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    int depth = 8;       // bits per sample
    bool interlaced = false;
    int channels() const { return colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1; }
};

// The signature and the header chunk.
inline std::string signatureAndHeader(const Image& image) {
    std::string ihdr;
    put32(ihdr, image.width);
    put32(ihdr, image.height);
    ihdr += static_cast<char>(image.depth);
    ihdr += static_cast<char>(image.colourType);
    ihdr += std::string("\0\0", 2);
    ihdr += static_cast<char>(image.interlaced ? 1 : 0);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr);
}

// A sample of a pixel: (x, y, channel) to a value that fits the image's depth.
using SampleFn = std::function<uint32_t(uint32_t, uint32_t, int)>;

// The image's scanlines as the image data stream holds them before compression: each row a
// filter byte (0, none) and its packed samples; an interlaced image as its seven passes.
inline std::string scanlines(const Image& image, const SampleFn& sample) {
    struct Pass {
        uint32_t x0, y0, dx, dy;
    };
    const std::vector<Pass> passes = image.interlaced
        ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
        : std::vector<Pass>{{0, 0, 1, 1}};
    std::string out;
    for (const Pass& p : passes) {
        if (p.x0 >= image.width || p.y0 >= image.height) continue;
        for (uint32_t y = p.y0; y < image.height; y += p.dy) {
            out += '\0';
            unsigned bits = 0, used = 0;
            for (uint32_t x = p.x0; x < image.width; x += p.dx) {
                for (int c = 0; c < image.channels(); ++c) {
                    const uint32_t v = sample(x, y, c);
                    if (image.depth == 16) {
                        out += static_cast<char>(v >> 8);
                        out += static_cast<char>(v & 0xff);
                    } else if (image.depth == 8) {
                        out += static_cast<char>(v);
                    } else {
                        bits = (bits << image.depth) | (v & ((1u << image.depth) - 1));
                        used += image.depth;
                        if (used == 8) {
                            out += static_cast<char>(bits);
                            bits = used = 0;
                        }
                    }
                }
            }
            if (used > 0) out += static_cast<char>(bits << (8 - used));
        }
    }
    return out;
}

// A zlib stream as image data chunks of at most `piece` bytes each.
inline std::string imageDataChunks(const std::string& stream, size_t piece = 1 << 20) {
    std::string out;
    for (size_t at = 0; at < stream.size(); at += piece) out += chunk("IDAT", stream.substr(at, piece));
    return out;
}

inline std::string end() { return chunk("IEND", ""); }

// A whole PNG: header, `before` (chunks before the image data), the data, `after`, the end.
inline std::string file(const Image& image, const SampleFn& sample, const std::string& before = "",
                        const std::string& after = "") {
    return signatureAndHeader(image) + before + imageDataChunks(deflated(scanlines(image, sample))) + after + end();
}

// An ordinary picture: colours that change across it, as an icon's do, and some transparency.
inline uint32_t picture(uint32_t x, uint32_t y, int channel) {
    if (channel == 3) return (x + y) % 5 == 0 ? 0x80 : 0xff;
    return (x * (channel + 3) + y * (7 - channel) + ((x ^ y) & 0x1f)) & 0xff;
}

// An icon as a server sends it: `side` px a side, RGBA.
inline std::string icon(uint32_t side) { return file({side, side}, picture); }

// A hostile PNG: a small image and, around it, what costs a decoder that inflates everything.
struct Hostile {
    const char* name;
    std::string bytes;
};

inline constexpr uint32_t kHostileSide = 16;
inline constexpr uint64_t kMiB = 1 << 20;

// Each kind of hostile PNG, as large as it can be within `fileBytes`: compressed text (zTXt and
// iTXt) of 7.5 MiB each, plain text, ICC profiles of 7.5 MiB each, unknown chunks, and image
// data that runs on with zeros past the image. Each holds the same 16 x 16 picture.
inline std::vector<Hostile> hostilePngs(size_t fileBytes) {
    const Image image{kHostileSide, kHostileSide};
    const std::string head = signatureAndHeader(image);
    const std::string pixels = scanlines(image, picture);
    const std::string data = imageDataChunks(deflated(pixels));
    const size_t room = fileBytes - head.size() - data.size() - end().size();
    // As many copies of `piece` as fit in the room left.
    auto filled = [&](const std::string& piece) {
        std::string out;
        for (size_t n = room / piece.size(); n > 0; --n) out += piece;
        return head + out + data + end();
    };
    const std::string bomb = deflated("", 15 * kMiB / 2);
    // An ICC profile's header claims the profile's length; the rest of it is zeros.
    std::string profileHead;
    put32(profileHead, static_cast<uint32_t>(15 * kMiB / 2));
    profileHead += std::string(8, '\0') + "mntrRGB XYZ ";
    std::string iccProfile = "icc";
    iccProfile += std::string(2, '\0') + deflated(profileHead, 15 * kMiB / 2 - profileHead.size());
    // The zeros past the image: the file's room, times what deflate makes of zeros (1 KB for
    // 1 MiB), less a little for the image data chunks' framing.
    const uint64_t zeros = uint64_t(room) * 1000;
    return {
        {"compressed text (zTXt)", filled(chunk("zTXt", std::string("Comment\0\0", 9) + bomb))},
        {"compressed international text (iTXt)", filled(chunk("iTXt", std::string("Comment\0\1\0en\0\0", 14) + bomb))},
        {"plain text (tEXt)", filled(chunk("tEXt", "Comment" + std::string(1, '\0') + std::string(64 << 10, 'x')))},
        {"ICC profiles (iCCP)", filled(chunk("iCCP", iccProfile))},
        {"unknown chunks", filled(chunk("tlMo", std::string(64 << 10, 'u')))},
        {"image data running on past the image", head + imageDataChunks(deflated(pixels, zeros)) + end()},
    };
}

// The pixels of a decoded image surface, row by row, as Cairo holds them (to compare decoders).
inline std::vector<uint32_t> pixelsOf(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
    std::vector<uint32_t> out(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        std::memcpy(out.data() + static_cast<size_t>(y) * width, row, static_cast<size_t>(width) * 4);
    }
    return out;
}

}  // namespace test_support::png
