// Shared by the fuzz targets: a scratch folder per process, and the runtime kept quiet.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/runtime.h"

namespace fuzz {

inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("tallimoo-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline void writeFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

// Traces go to the runtime's buffer only; the buffer is dropped between inputs.
inline void quietRuntime() {
    platform::Runtime::current().setTraceEcho(false);
    platform::Runtime::current().clearTrace();
}

}  // namespace fuzz
