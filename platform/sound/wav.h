// Sound data and the WAV reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Sounds longer than this are refused: ten minutes at 48 kHz (58 MB decoded). All the sounds of
// a folder together are held to the same length.
inline constexpr size_t kMaxSamples = 48000u * 600u;

// Decoded sound: mono 16-bit samples at their own rate.
struct SoundData {
    int sampleRate = 22050;
    std::vector<int16_t> samples;
    double lengthMs() const { return sampleRate > 0 ? samples.size() * 1000.0 / sampleRate : 0; }
};

// Decodes the bytes of an uncompressed PCM WAV file (8 or 16 bits, mono or stereo; stereo is
// mixed down to mono). Anything else (another format, a truncated or inconsistent file, a file
// without samples) gives null, with the reason in *error.
std::shared_ptr<const SoundData> decodeWav(std::string_view bytes, std::string* error = nullptr);

// Reads and decodes a WAV file; null with the reason for a missing, unreadable or bad file.
std::shared_ptr<const SoundData> loadWavFile(const std::string& path, std::string* error = nullptr);

}  // namespace platform
