// Sound files of the artwork: the WAV reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/sound/wav.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    platform::decodeWav(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    return 0;
}
