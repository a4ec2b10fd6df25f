// PNG images as they come from the network (cross-promotion icons) or the artwork.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "platform/core/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto image = platform::BitmapData::fromPng(fuzz::text(data, size));
    if (image && (image->width() <= 0 || image->height() <= 0)) __builtin_trap();
    return 0;
}
