// The background music and the music buttons that switch it off and on.
//
// SoundCtrl is made by the first music button that shows (get_instance) and starts the music at
// once; it lives for the whole run. The music loops: when a pass ends it starts again at 0. A tap
// on a bound toggle clip saves the position and stops the music, or resumes it from the saved
// position; the clip bound last shows the state (frame 1 on, frame 2 off). Nothing is stored:
// every run starts with the music on.
#pragma once

#include <memory>

#include "platform/core/movie_clip.h"
#include "platform/sound/sound.h"

// The music asset (sounds/music.wav).
class bg_sound {
public:
    static std::shared_ptr<platform::Sound> make();
};

class SoundCtrl : public platform::Object {
    struct Token {};

public:
    explicit SoundCtrl(Token) {}
    static std::shared_ptr<SoundCtrl> get_instance();
    // Drops the singleton (tests: the next get_instance starts afresh).
    static void reset();

    // Binds a toggle clip: it shows the current state and a tap on it toggles the music. Binding
    // the clip already bound does nothing; a clip bound earlier keeps toggling the music.
    void set_mc(const std::shared_ptr<platform::MovieClip>& clip);

    std::shared_ptr<platform::Sound> sd;
    std::shared_ptr<platform::SoundChannel> channel;  // null while off, or when no output
    double position = 0;                               // ms, saved when switched off
    bool hasSound = true;
    std::shared_ptr<platform::MovieClip> mc;

private:
    // The music channel's "soundComplete" listener; a new channel's replaces it.
    platform::Connection channelDone_;

    void start();
    void listen();
    void sd_comp(platform::Event& e);
    void clicked(platform::MouseEvent& e);
};
