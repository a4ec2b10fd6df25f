// Sound data and the WAV reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/regular_file.h"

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

// Where a WAV's samples are and how they are stored, from its header.
struct WavLayout {
    uint16_t channels = 0, bits = 0;
    uint32_t rate = 0;
    uint64_t dataAt = 0;  // the first sample's offset in the file
    size_t frames = 0;    // samples per channel
    size_t frameBytes() const { return static_cast<size_t>(channels) * (bits / 8); }
};

// Decodes the bytes of an uncompressed PCM WAV file (8 or 16 bits, mono or stereo; stereo is
// mixed down to mono). Anything else (another format, a truncated or inconsistent file, a file
// without samples) gives null, with the reason in *error.
std::shared_ptr<const SoundData> decodeWav(std::string_view bytes, std::string* error = nullptr);

// A WAV file opened and its header read, its samples not yet: what the header announces can be
// weighed before anything more is read. A file that is not a regular file is refused unread.
class WavFile {
public:
    explicit WavFile(const std::string& path);
    // "" when the header is usable, else why not.
    const std::string& error() const { return error_; }
    // The samples (per channel) the header announces.
    size_t samples() const { return layout_.frames; }
    // Reads and decodes the samples, and no more of the file; null with the reason in *error.
    std::shared_ptr<const SoundData> read(std::string* error = nullptr);

private:
    RegularFile file_;
    WavLayout layout_;
    std::string error_;
};

// Reads and decodes a WAV file; null with the reason for a missing, unreadable or bad file.
std::shared_ptr<const SoundData> loadWavFile(const std::string& path, std::string* error = nullptr);

}  // namespace platform
