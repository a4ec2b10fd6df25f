#include "platform/sound/sound.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <set>

#include "platform/core/escape_controls.h"
#include "platform/core/process_state.h"
#include "platform/core/runtime.h"

namespace platform {

// ---------------------------------------------------------------------------------------------
// SilentAudioDevice

SilentAudioDevice::SilentAudioDevice(std::function<int64_t()> now) : now_(std::move(now)) {
    if (!now_) now_ = [] { return Runtime::current().getTimer(); };
}

int SilentAudioDevice::start(std::shared_ptr<const SoundData> data, double startMs) {
    int id = nextId_++;
    voices_[id] = Voice{data->lengthMs(), std::max(0.0, startMs), now_()};
    return id;
}

void SilentAudioDevice::stop(int voice) { voices_.erase(voice); }

double SilentAudioDevice::positionMs(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return 0;
    const Voice& v = it->second;
    return std::min(v.lengthMs, v.startMs + static_cast<double>(now_() - v.startedAt));
}

bool SilentAudioDevice::finished(int voice) {
    auto it = voices_.find(voice);
    return it == voices_.end() || positionMs(voice) >= it->second.lengthMs;
}

// ---------------------------------------------------------------------------------------------
// SoundChannel and Sound

double SoundChannel::position() const {
    if (!service_ || !service_->device_) return endPosition_;
    return service_->device_->positionMs(voice_);
}

void SoundChannel::stop() {
    if (!service_) return;
    endPosition_ = position();
    service_->release(*this);
}

void SoundChannel::finish() {
    endPosition_ = position();
    service_->release(*this);
    dispatchEvent(Event::make(event_type::SOUND_COMPLETE));
}

std::shared_ptr<SoundChannel> Sound::play(double startMs) {
    if (!data_) return nullptr;
    return SoundService::current().start(data_, startMs);
}

// ---------------------------------------------------------------------------------------------
// SoundService

SoundService& SoundService::current() {
    // Never destroyed: channels are event dispatchers that must not outlive the event pools.
    static SoundService* service = new SoundService();
    return *service;
}

namespace {

const ProcessStateReset kSoundsAsAtStart{ResetOrder::Services, [] { SoundService::current().reset(); }};

// The files of a sound folder tried at most, loaded or not.
constexpr size_t kMaxSounds = 1000;

// Sound names and folders come from outside: a line about them stays one line of bounded
// length, its control characters escaped.
void traceLine(const std::string& line) { trace(oneLine(line)); }

// In the trace and on standard error.
void sayLine(const std::string& line) {
    const std::string shown = oneLine(line);
    trace(shown);
    std::cerr << "tallimoo: " << shown << "\n";
}

}  // namespace

void SoundService::reset() {
    dropChannels();
    device_ = nullptr;
    ++generation_;  // the check hooked into an earlier runtime goes idle
    sounds_.clear();
    skipped_.clear();
    firstNotTried_.clear();
    reportedMissing_.clear();
}

void SoundService::dropChannels() {
    for (auto& c : channels_) {
        c->endPosition_ = c->position();
        if (device_) device_->stop(c->voice_);
        c->service_ = nullptr;
    }
    channels_.clear();
}

void SoundService::install(Runtime& runtime, std::shared_ptr<AudioDevice> device) {
    dropChannels();
    device_ = std::move(device);
    uint64_t generation = ++generation_;
    // A runtime keeps the check for its whole life; a later install makes the old one idle.
    runtime.addPoller([this, generation] {
        if (generation == generation_) poll();
    });
    runtime.setFrameSoundPlayer([this](const std::string& name) { playFrameSound(name); });
}

void SoundService::loadFolder(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        traceLine("sound: cannot read the folder " + dir + ": " + ec.message());
        return;
    }
    // The first files by name, one more than are tried: a folder of any size costs no more
    // than its listing, and whatever order it lists them in, the same ones are tried.
    std::set<fs::path> files;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->path().extension() != ".wav") continue;
        files.insert(it->path());
        if (files.size() > kMaxSounds + 1) files.erase(std::prev(files.end()));
    }
    // The folder may hold anything: every file tried counts towards the cap, refused or not,
    // and what all its sounds decode to together is bounded.
    size_t tried = 0;
    size_t samples = 0;
    for (const auto& file : files) {
        if (tried++ == kMaxSounds) {
            firstNotTried_ = file.filename().string();
            sayLine("sound: the folder " + dir + " holds more than " + std::to_string(kMaxSounds) +
                    " sounds: the files from " + firstNotTried_ + " on were not read");
            break;
        }
        // The length the header announces is weighed against what is left before any sample
        // is read: no more than the budget is ever read.
        WavFile wav(file.string());
        std::string error = wav.error();
        if (error.empty() && wav.samples() > kMaxSamples - samples)
            error = "all the sounds together would be longer than " + std::to_string(kMaxSamples) + " samples";
        auto data = error.empty() ? wav.read(&error) : nullptr;
        if (!data) {
            traceLine("sound: skipped " + file.filename().string() + ": " + error);
            skipped_[file.stem().string()] = error;
            continue;
        }
        samples += data->samples.size();
        sounds_[file.stem().string()] = std::move(data);
    }
}

std::shared_ptr<Sound> SoundService::sound(const std::string& name) const {
    auto it = sounds_.find(name);
    if (it == sounds_.end()) {
        reportMissing(name);
        return std::make_shared<Sound>(name, nullptr);
    }
    return std::make_shared<Sound>(name, it->second);
}

void SoundService::playFrameSound(const std::string& name) {
    if (!sounds_.count(name)) {
        reportMissing(name);
        return;
    }
    sound(name)->play(0);
}

void SoundService::reportMissing(const std::string& name) const {
    if (!reportedMissing_.insert(name).second) return;
    const std::string file = name + ".wav";
    std::string why = "is missing";
    if (auto it = skipped_.find(name); it != skipped_.end())
        why = "was skipped: " + it->second;
    else if (!firstNotTried_.empty() && file >= firstNotTried_)  // files are tried in name order
        why = "was not read: the folder holds more than " + std::to_string(kMaxSounds) + " sounds";
    sayLine("sound: no sound \"" + name + "\" to play (sounds/" + file + " " + why + ")");
}

std::shared_ptr<SoundChannel> SoundService::start(const std::shared_ptr<const SoundData>& data, double startMs) {
    if (!device_) return nullptr;
    int voice = device_->start(data, startMs);
    if (voice == 0) return nullptr;
    auto channel = std::make_shared<SoundChannel>(*this, voice);
    channels_.push_back(channel);
    return channel;
}

void SoundService::release(SoundChannel& channel) {
    if (device_) device_->stop(channel.voice_);
    channel.service_ = nullptr;
    auto it = std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.get() == &channel; });
    if (it != channels_.end()) channels_.erase(it);
}

void SoundService::poll() {
    if (!device_) return;
    // The list may change while listeners run: they start and stop sounds.
    auto snapshot = channels_;
    for (const auto& c : snapshot)
        if (c->service_ && device_->finished(c->voice_)) c->finish();
}

}  // namespace platform
