// The screens around the round: start, help, win and lost. Each moves its buttons down by
// gameconfig::Ad_y when it sets them up and, on a tap, removes its click listeners and asks for
// the next screen with a bubbling "scene changed" event.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/movie_clip.h"

namespace ui {

class UIStartPage : public platform::MovieClip {
public:
    std::shared_ptr<platform::MovieClip> play_mc, help_mc;
    void bindChildren() override;
    void onConstruct() override;

private:
    void init();
    void play_handler(platform::MouseEvent& e);
    void help_handler(platform::MouseEvent& e);
    void clear_event();
    std::vector<platform::Connection> buttonListeners_;
};

class UIHelp : public platform::MovieClip {
public:
    std::shared_ptr<platform::MovieClip> start_mc;
    void bindChildren() override;
    void onConstruct() override;
    // Called by name through the notification hub.
    void tween_handler(const std::string& name, const platform::Value& data);
    platform::Value get(std::string_view name) const override;

private:
    void frame41();
    void init_btns();
    void start_handler(platform::MouseEvent& e);
    platform::Connection startListener_;
};

// The win and lost screens are one design under two names.
class UIReplayScreen : public platform::MovieClip {
public:
    std::shared_ptr<platform::MovieClip> replay_mc;
    void bindChildren() override;
    void onConstruct() override;

private:
    void init();
    void replay_handler(platform::MouseEvent& e);
    void clear_event();
    platform::Connection replayListener_;
};

class UIWin : public UIReplayScreen {};
class UILost : public UIReplayScreen {};

}  // namespace ui
