// The window's audio output: an SDL2 audio device that mixes the playing voices.
#pragma once

#include <memory>
#include <string>

#include "platform/sound/sound.h"

namespace platform {

// Opens the default audio output. Null, with the reason in *error, when there is none (no audio
// driver, no device, a busy device).
std::shared_ptr<AudioDevice> openSdlAudio(std::string* error);

}  // namespace platform
