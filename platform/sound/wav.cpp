#include "platform/sound/wav.h"

#include "platform/core/regular_file.h"

namespace platform {

namespace {

uint32_t le32(std::string_view b, size_t at) {
    auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}
uint16_t le16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::shared_ptr<const SoundData> fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return nullptr;
}

}  // namespace

std::shared_ptr<const SoundData> decodeWav(std::string_view bytes, std::string* error) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
        return fail(error, "not a WAV file");
    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    // Chunks: a four-letter id, a 32-bit size, the data, padded to an even length.
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        std::string_view id = bytes.substr(at, 4);
        uint64_t size = le32(bytes, at + 4);
        size_t body = at + 8;
        if (size > bytes.size() - body) {
            // A data chunk cut short (a file still being written, or a copy cut off): refuse it
            // rather than play part of it as if whole.
            return fail(error, "truncated \"" + std::string(id) + "\" chunk");
        }
        if (id == "fmt ") {
            if (size < 16) return fail(error, "format chunk too short");
            format = le16(bytes, body);
            channels = le16(bytes, body + 2);
            rate = le32(bytes, body + 4);
            bits = le16(bytes, body + 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return fail(error, "sound data before its format");
            if (format != 1) return fail(error, "not uncompressed PCM (format " + std::to_string(format) + ")");
            if (channels < 1 || channels > 2) return fail(error, std::to_string(channels) + " channels");
            if (bits != 8 && bits != 16) return fail(error, std::to_string(bits) + "-bit samples");
            if (rate < 1000 || rate > 192000) return fail(error, "sample rate " + std::to_string(rate));
            size_t frameBytes = static_cast<size_t>(channels) * (bits / 8);
            size_t frames = size / frameBytes;
            if (frames > kMaxSamples) return fail(error, "too long");
            // An empty sound would end as soon as it starts: a looping sound would restart every
            // frame.
            if (frames == 0) return fail(error, "no samples");
            auto data = std::make_shared<SoundData>();
            data->sampleRate = static_cast<int>(rate);
            data->samples.resize(frames);
            for (size_t f = 0; f < frames; ++f) {
                int sum = 0;
                for (int c = 0; c < channels; ++c) {
                    size_t p = body + f * frameBytes + c * (bits / 8);
                    if (bits == 16) sum += static_cast<int16_t>(le16(bytes, p));
                    else sum += (static_cast<unsigned char>(bytes[p]) - 128) * 256;
                }
                data->samples[f] = static_cast<int16_t>(sum / channels);
            }
            return data;
        }
        at = body + size + (size & 1);
    }
    return fail(error, haveFormat ? "no sound data" : "no format chunk");
}

std::shared_ptr<const SoundData> loadWavFile(const std::string& path, std::string* error) {
    // The longest sound as 16-bit stereo, with room for the chunks around its samples.
    constexpr size_t kMaxFileBytes = kMaxSamples * 4 + 65536;
    std::string bytes;
    std::string fault = readRegularFile(path, kMaxFileBytes, bytes);
    if (!fault.empty()) return fail(error, fault);
    return decodeWav(bytes, error);
}

}  // namespace platform
