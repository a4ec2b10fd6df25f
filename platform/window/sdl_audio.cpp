/*
 * Implements the window's AudioDevice over SDL2. A Mixer at 22050 Hz holds the voices, and the SDL
 * audio thread pulls mixed mono samples from it through the callback. Each main-thread call locks
 * the device before touching the mixer, so the two threads never use it at once. openSdlAudio
 * returns the device only when open succeeded, and the destructor undoes as much of open as was
 * done.
 */
#include "platform/window/sdl_audio.h"

#include <SDL.h>

#include "platform/sound/mixer.h"
#include "platform/window/library_lines.h"

namespace platform {

namespace {

constexpr int kRate = 22050;

class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice() : mixer_(kRate) {}

    ~SdlAudioDevice() override {
        if (device_) SDL_CloseAudioDevice(device_);
        // started_ pairs the quit with a successful init, even when opening the device failed
        // afterwards.
        if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(std::string* error) {
        // Lines that SDL or the system print while opening go to the trace until this function
        // returns.
        LibraryLinesToTrace libraryLines("audio output");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(error, "no audio driver");
        started_ = true;
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        // Example: 1024 samples at 22050 Hz is about 46 ms of sound per callback.
        want.samples = 1024;  // about 46 ms: small enough that a knock starts on time
        want.callback = &SdlAudioDevice::callback;
        want.userdata = this;
        // No changes allowed: SDL converts our mono 22050 Hz stream to what the hardware takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device_ == 0) return fail(error, "cannot open an audio device");
        // The callback starts pulling samples only once the device is unpaused.
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    int start(std::shared_ptr<const SoundData> data, double startMs) override {
        // The lock keeps the audio callback from mixing while the voices change.
        Lock lock(device_);
        return mixer_.start(std::move(data), startMs);
    }
    void stop(int voice) override {
        Lock lock(device_);
        mixer_.stop(voice);
    }
    double positionMs(int voice) override {
        Lock lock(device_);
        return mixer_.positionMs(voice);
    }
    bool finished(int voice) override {
        Lock lock(device_);
        return mixer_.finished(voice);
    }

private:
    struct Lock {
        explicit Lock(SDL_AudioDeviceID d) : d(d) { SDL_LockAudioDevice(d); }
        ~Lock() { SDL_UnlockAudioDevice(d); }
        SDL_AudioDeviceID d;
    };

    static bool fail(std::string* error, const std::string& what) {
        if (error) *error = what + ": " + SDL_GetError();
        return false;
    }

    // The audio thread, with the device locked.
    static void callback(void* userdata, Uint8* stream, int len) {
        auto* self = static_cast<SdlAudioDevice*>(userdata);
        // len counts bytes; with 16-bit mono samples, 2048 bytes give 1024 samples.
        self->mixer_.mix(reinterpret_cast<int16_t*>(stream), len / static_cast<int>(sizeof(int16_t)));
    }

    Mixer mixer_;
    bool started_ = false;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::shared_ptr<AudioDevice> openSdlAudio(std::string* error) {
    auto device = std::make_shared<SdlAudioDevice>();
    // When open fails, the shared pointer is dropped here, and the destructor closes whatever part
    // was opened.
    if (!device->open(error)) return nullptr;
    return device;
}

}  // namespace platform
