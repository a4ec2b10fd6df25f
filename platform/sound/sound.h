// Sound playback: sounds, their channels and the output device behind them.
//
// A Sound plays from a start position (ms) and returns a SoundChannel, or null when there is no
// output (no device, or a sound whose file could not be read). A channel reports its position
// and can be stopped; when it plays to the end it sends "soundComplete" once, on the main
// thread, in the deferred step of a later frame (see Runtime::frame), never inside play().
//
// The device is chosen once at start: the window's audio output (platform/window), or the
// SilentAudioDevice of the headless mode and tests, which plays nothing but keeps every
// position on the runtime's clock.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/events.h"
#include "platform/sound/wav.h"

namespace platform {

class Runtime;

// Where voices play. Called on the main thread only.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts the sound at `startMs`; returns a voice id, or 0 when it cannot play.
    virtual int start(std::shared_ptr<const SoundData> data, double startMs) = 0;
    // Stops the voice and forgets it.
    virtual void stop(int voice) = 0;
    // Where the voice is in its sound (ms) and whether it has reached the end.
    virtual double positionMs(int voice) = 0;
    virtual bool finished(int voice) = 0;
};

// Plays nothing; a voice moves on the clock it is given (the runtime's by default).
class SilentAudioDevice : public AudioDevice {
public:
    explicit SilentAudioDevice(std::function<int64_t()> now = nullptr);
    int start(std::shared_ptr<const SoundData> data, double startMs) override;
    void stop(int voice) override;
    double positionMs(int voice) override;
    bool finished(int voice) override;

private:
    struct Voice {
        double lengthMs;
        double startMs;
        int64_t startedAt;
    };
    std::function<int64_t()> now_;
    int nextId_ = 1;
    std::map<int, Voice> voices_;
};

class SoundService;

class SoundChannel : public EventDispatcher {
public:
    SoundChannel(SoundService& service, int voice) : service_(&service), voice_(voice) {}
    // Milliseconds into the sound; kept where it was once stopped or finished.
    double position() const;
    // Stops playback; no "soundComplete" follows.
    void stop();
    bool playing() const { return service_ != nullptr; }
    std::string className() const override { return "flash.media::SoundChannel"; }

private:
    friend class SoundService;
    void finish();
    SoundService* service_;  // null once stopped or finished
    int voice_;
    double endPosition_ = 0;
};

class Sound : public Object {
public:
    Sound(std::string name, std::shared_ptr<const SoundData> data) : name_(std::move(name)), data_(std::move(data)) {}
    // Starts playing at `startMs`; null when there is no output or no sound data.
    std::shared_ptr<SoundChannel> play(double startMs = 0);
    // Length in ms (0 without data).
    double length() const { return data_ ? data_->lengthMs() : 0; }
    const std::string& name() const { return name_; }
    const std::shared_ptr<const SoundData>& data() const { return data_; }
    std::string className() const override { return "flash.media::Sound"; }

private:
    std::string name_;
    std::shared_ptr<const SoundData> data_;
};

// The sounds of the program and the device they play on. One per process.
class SoundService {
public:
    static SoundService& current();

    // Plays every later sound on `device` (null: no output) and hooks the service into the
    // runtime: its end-of-sound check runs in the frame's deferred step and the artwork's frame
    // sounds play through it. Channels of an earlier device are dropped silently.
    void install(Runtime& runtime, std::shared_ptr<AudioDevice> device);
    AudioDevice* device() const { return device_.get(); }

    // Reads every NAME.wav of the folder as the sound NAME. A file that cannot be read or is not
    // a usable WAV is skipped with one trace line. The first 1,000 files by name are tried, and
    // no more: a folder that holds more says so in one line, on standard error too.
    void loadFolder(const std::string& dir);
    void addSound(const std::string& name, std::shared_ptr<const SoundData> data) { sounds_[name] = std::move(data); }
    // The sound of that name; one without data (it never plays) when there is none, which is
    // said once on standard error and in the trace, with the reason its file was not loaded.
    std::shared_ptr<Sound> sound(const std::string& name) const;
    // Plays a sound of the artwork from its start, for nobody in particular.
    void playFrameSound(const std::string& name);

    // Sends "soundComplete" for the channels that reached their end. Runs once per frame.
    void poll();
    size_t activeChannels() const { return channels_.size(); }

    // Back to the service the process starts with: no device, no sounds, no channels, nothing
    // said missing yet (resetProcessState).
    void reset();

private:
    friend class Sound;
    friend class SoundChannel;
    std::shared_ptr<SoundChannel> start(const std::shared_ptr<const SoundData>& data, double startMs);
    void release(SoundChannel& channel);
    void reportMissing(const std::string& name) const;
    // Stops every channel silently (no "soundComplete").
    void dropChannels();

    std::shared_ptr<AudioDevice> device_;
    std::map<std::string, std::shared_ptr<const SoundData>> sounds_;
    std::map<std::string, std::string> skipped_;  // files tried and refused: why, by sound name
    std::string firstNotTried_;                   // the first file past the cap, "" when none
    std::vector<std::shared_ptr<SoundChannel>> channels_;
    mutable std::set<std::string> reportedMissing_;
    uint64_t generation_ = 0;
};

}  // namespace platform
