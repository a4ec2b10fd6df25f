#include "platform/window/sdl_audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/sound/mixer.h"

namespace platform {

namespace {

constexpr int kRate = 22050;

// Keeps what the system's sound libraries print by themselves ("ALSA lib ..." lines where there
// is no sound card) out of the terminal while it lives: standard error goes to /dev/null and is
// put back after. The game says in its own line whether the output opened.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (quiet < 0) return;
        saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ >= 0 && ::dup2(quiet, STDERR_FILENO) < 0) {
            ::close(saved_);
            saved_ = -1;
        }
        ::close(quiet);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

class SdlAudioDevice : public AudioDevice {
public:
    SdlAudioDevice() : mixer_(kRate) {}

    ~SdlAudioDevice() override {
        if (device_) SDL_CloseAudioDevice(device_);
        if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(std::string* error) {
        QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return fail(error, "no audio driver");
        started_ = true;
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;  // about 46 ms: small enough that a knock starts on time
        want.callback = &SdlAudioDevice::callback;
        want.userdata = this;
        // No changes allowed: SDL converts our mono 22050 Hz stream to what the hardware takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device_ == 0) return fail(error, "cannot open an audio device");
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    int start(std::shared_ptr<const SoundData> data, double startMs) override {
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
        self->mixer_.mix(reinterpret_cast<int16_t*>(stream), len / static_cast<int>(sizeof(int16_t)));
    }

    Mixer mixer_;
    bool started_ = false;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::shared_ptr<AudioDevice> openSdlAudio(std::string* error) {
    auto device = std::make_shared<SdlAudioDevice>();
    if (!device->open(error)) return nullptr;
    return device;
}

}  // namespace platform
