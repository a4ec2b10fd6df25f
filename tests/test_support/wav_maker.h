// WAV files made in code for tests: PCM sounds of any format, and long ones whose samples are a
// hole in the file, which take no disk space.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace test_support::wav {

inline void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}
inline void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

// A WAV file: an optional extra chunk before the format, the format chunk and the data chunk.
inline std::string wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data,
                       bool extraChunk = false, int64_t declaredDataSize = -1) {
    std::string body = "WAVE";
    if (extraChunk) {
        body += "LIST";
        put32(body, 3);
        body += "abc";
        body += '\0';  // padding to an even length
    }
    body += "fmt ";
    put32(body, 16);
    put16(body, format);
    put16(body, channels);
    put32(body, rate);
    put32(body, rate * channels * bits / 8);
    put16(body, channels * bits / 8);
    put16(body, bits);
    body += "data";
    put32(body, declaredDataSize >= 0 ? static_cast<uint32_t>(declaredDataSize) : static_cast<uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

// A WAV of 8-bit mono samples at 48 kHz, a byte a sample, whose samples are a hole in the file
// (read as silence): a long sound that takes no disk space.
inline void writeSparseWav(const std::filesystem::path& path, uint64_t samples) {
    const std::string head = wav(1, 1, 48000, 8, "", false, static_cast<int64_t>(samples));
    std::ofstream(path, std::ios::binary) << head;
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(head.size() + samples)), 0) << path;
}

}  // namespace test_support::wav
