// Mixes playing voices into a mono 16-bit output stream. The window's audio device calls mix()
// from its audio thread with the device locked; the main thread starts, stops and reads voices
// under the same lock. The mixer itself takes no locks and knows nothing of the device.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/sound/wav.h"

namespace platform {

class Mixer {
public:
    explicit Mixer(int outputRate) : outputRate_(outputRate) {}

    // Starts a voice at `startMs` into the sound; returns its id (never 0).
    int start(std::shared_ptr<const SoundData> data, double startMs);
    // Forgets the voice.
    void stop(int voice);
    // Where the voice is in its sound (ms), and whether it has played to the end. An unknown
    // voice reads as finished at 0.
    double positionMs(int voice) const;
    bool finished(int voice) const;

    // Writes `frames` samples: the sum of the voices, clamped, each voice resampled to the
    // output rate.
    void mix(int16_t* out, int frames);

    int outputRate() const { return outputRate_; }
    size_t voiceCount() const { return voices_.size(); }

private:
    struct Voice {
        std::shared_ptr<const SoundData> data;
        double cursor = 0;  // in the sound's own samples
        bool finished = false;
    };
    int outputRate_;
    int nextId_ = 1;
    std::map<int, Voice> voices_;
    std::vector<int32_t> sum_;
};

}  // namespace platform
