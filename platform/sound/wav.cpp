#include "platform/sound/wav.h"

#include <algorithm>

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

// The longest sound as 16-bit stereo, with room for the chunks around its samples.
constexpr size_t kMaxFileBytes = kMaxSamples * 4 + 65536;
// Chunks before the samples, at most: a WAV holds a handful (format, list, fact, ...). Walking a
// file that is nothing but empty chunks would read all of it.
constexpr int kMaxChunksBeforeData = 100;

// Reads the header of a WAV of `size` bytes up to its data chunk; `read(offset, length)` gives
// the bytes there (fewer where the file ends). Returns "" with `out` filled, or the fault.
template <class Read>
std::string readLayout(uint64_t size, Read read, WavLayout& out) {
    std::string_view head = read(0, 12);
    if (head.size() < 12 || head.substr(0, 4) != "RIFF" || head.substr(8, 4) != "WAVE") return "not a WAV file";
    bool haveFormat = false;
    uint16_t format = 0;
    // Chunks: a four-letter id, a 32-bit size, the data, padded to an even length.
    uint64_t at = 12;
    for (int chunks = 0; at + 8 <= size; ++chunks) {
        if (chunks > kMaxChunksBeforeData)
            return "more than " + std::to_string(kMaxChunksBeforeData) + " chunks before the sound data";
        std::string_view chunk = read(at, 8);
        if (chunk.size() < 8) return "cut short while read";
        const std::string id(chunk.substr(0, 4));
        const uint64_t length = le32(chunk, 4);
        const uint64_t body = at + 8;
        if (length > size - body) {
            // A data chunk cut short (a file still being written, or a copy cut off): refuse it
            // rather than play part of it as if whole.
            return "truncated \"" + id + "\" chunk";
        }
        if (id == "fmt ") {
            if (length < 16) return "format chunk too short";
            std::string_view f = read(body, 16);
            if (f.size() < 16) return "cut short while read";
            format = le16(f, 0);
            out.channels = le16(f, 2);
            out.rate = le32(f, 4);
            out.bits = le16(f, 14);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return "sound data before its format";
            if (format != 1) return "not uncompressed PCM (format " + std::to_string(format) + ")";
            if (out.channels < 1 || out.channels > 2) return std::to_string(out.channels) + " channels";
            if (out.bits != 8 && out.bits != 16) return std::to_string(out.bits) + "-bit samples";
            if (out.rate < 1000 || out.rate > 192000) return "sample rate " + std::to_string(out.rate);
            const uint64_t frames = length / out.frameBytes();
            if (frames > kMaxSamples) return "too long";
            // An empty sound would end as soon as it starts: a looping sound would restart every
            // frame.
            if (frames == 0) return "no samples";
            out.frames = static_cast<size_t>(frames);
            out.dataAt = body;
            return "";
        }
        at = body + length + (length & 1);
    }
    return haveFormat ? "no sound data" : "no format chunk";
}

// Mixes whole frames of samples down to mono 16-bit, appending them to `out`.
void appendMono(std::string_view frames, const WavLayout& layout, std::vector<int16_t>& out) {
    const size_t frameBytes = layout.frameBytes();
    for (size_t p = 0; p + frameBytes <= frames.size(); p += frameBytes) {
        int sum = 0;
        for (size_t c = 0; c < layout.channels; ++c) {
            const size_t at = p + c * (layout.bits / 8);
            if (layout.bits == 16) sum += static_cast<int16_t>(le16(frames, at));
            else sum += (static_cast<unsigned char>(frames[at]) - 128) * 256;
        }
        out.push_back(static_cast<int16_t>(sum / layout.channels));
    }
}

}  // namespace

std::shared_ptr<const SoundData> decodeWav(std::string_view bytes, std::string* error) {
    WavLayout layout;
    std::string fault = readLayout(bytes.size(), [&](uint64_t at, size_t n) { return bytes.substr(at, n); }, layout);
    if (!fault.empty()) return fail(error, fault);
    auto data = std::make_shared<SoundData>();
    data->sampleRate = static_cast<int>(layout.rate);
    data->samples.reserve(layout.frames);
    appendMono(bytes.substr(layout.dataAt, layout.frames * layout.frameBytes()), layout, data->samples);
    return data;
}

WavFile::WavFile(const std::string& path) : file_(path) {
    error_ = file_.fault();
    if (error_.empty() && file_.size() > kMaxFileBytes)
        error_ = std::to_string(file_.size()) + " bytes, more than " + std::to_string(kMaxFileBytes);
    if (!error_.empty()) return;
    std::string header;
    auto read = [&](uint64_t at, size_t n) -> std::string_view {
        file_.readAt(at, n, header);
        return header;
    };
    error_ = readLayout(file_.size(), read, layout_);
    if (!file_.fault().empty()) error_ = file_.fault();
}

std::shared_ptr<const SoundData> WavFile::read(std::string* error) {
    if (!error_.empty()) return fail(error, error_);
    auto data = std::make_shared<SoundData>();
    data->sampleRate = static_cast<int>(layout_.rate);
    data->samples.reserve(layout_.frames);
    // Whole frames at a time, about 64 KB each read.
    const size_t frameBytes = layout_.frameBytes();
    const size_t framesPerRead = 65536 / frameBytes;
    std::string block;
    for (size_t done = 0; done < layout_.frames; done += framesPerRead) {
        const size_t frames = std::min(framesPerRead, layout_.frames - done);
        if (!file_.readAt(layout_.dataAt + done * frameBytes, frames * frameBytes, block)) return fail(error, file_.fault());
        if (block.size() < frames * frameBytes) return fail(error, "cut short while read");
        appendMono(block, layout_, data->samples);
    }
    return data;
}

std::shared_ptr<const SoundData> loadWavFile(const std::string& path, std::string* error) {
    return WavFile(path).read(error);
}

}  // namespace platform
