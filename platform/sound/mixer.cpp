/*
 * Resamples and sums voices into one mono 16-bit buffer. start() places a voice's cursor from a
 * millisecond offset, and mix() advances each unfinished voice by its source-to-output rate ratio,
 * marking it finished once the cursor runs off its samples. positionMs() and finished() read that
 * cursor back, and finished voices stay in the map until stop() erases them.
 */
#include "platform/sound/mixer.h"

#include <algorithm>

namespace platform {

int Mixer::start(std::shared_ptr<const SoundData> data, double startMs) {
    Voice v;
    // A negative start counts as 0. Starting 500 ms into a 22050 Hz sound puts the cursor at
    // sample 11025, and a cursor at or past the end finishes the voice at once.
    v.cursor = std::max(0.0, startMs) * data->sampleRate / 1000.0;
    v.finished = v.cursor >= data->samples.size();
    v.data = std::move(data);
    int id = nextId_++;
    if (nextId_ <= 0) nextId_ = 1;
    voices_[id] = std::move(v);
    return id;
}

void Mixer::stop(int voice) { voices_.erase(voice); }

double Mixer::positionMs(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return 0;
    const Voice& v = it->second;
    double cursor = std::min(v.cursor, static_cast<double>(v.data->samples.size()));
    return cursor * 1000.0 / v.data->sampleRate;
}

bool Mixer::finished(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() || it->second.finished;
}

void Mixer::mix(int16_t* out, int frames) {
    if (frames <= 0) return;
    // Kept between calls so that the audio thread does not allocate once it has warmed up.
    sum_.assign(static_cast<size_t>(frames), 0);
    auto& sum = sum_;
    for (auto& [id, v] : voices_) {
        if (v.finished) continue;
        const auto& s = v.data->samples;
        // A 22050 Hz sound mixed at 44100 Hz moves half a source sample per output frame, so each
        // sample spans two interpolated frames.
        double step = static_cast<double>(v.data->sampleRate) / outputRate_;
        for (int i = 0; i < frames; ++i) {
            size_t k = static_cast<size_t>(v.cursor);
            if (k >= s.size()) {
                v.finished = true;
                break;
            }
            // Linear interpolation between neighbouring samples.
            double frac = v.cursor - k;
            double next = k + 1 < s.size() ? s[k + 1] : 0;
            sum[i] += static_cast<int32_t>(s[k] + (next - s[k]) * frac);
            v.cursor += step;
        }
        if (v.cursor >= s.size()) v.finished = true;
    }
    // Sums are kept in 32 bits so that loud overlapping voices saturate at the 16-bit limits
    // instead of wrapping.
    for (int i = 0; i < frames; ++i) out[i] = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
}

}  // namespace platform
