// The round screen: eight task buttons, the task panel, a five-minute clock, the knock at the
// door and the door that opens, pause and home. The round starts at "tween_complete" after the
// jump to this screen and ends by asking for "win", "lost" or "start".
//
// The knock cycle: the first knock comes 8-10 s after the start, each later one 15-18 s after
// the door has closed; the door opens 3 s after the knocking begins and stays open 2.5 s. An
// open door while a task is open loses the round, as does the end of 300 s of unpaused time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/movie_clip.h"

namespace ui {

class UIGamePage : public platform::MovieClip {
public:
    // Clips whose frames the page moves; the others may be any sprite or display object.
    std::shared_ptr<platform::MovieClip> knock_sd_mc, panel_mc, door_mc, head_mc;
    std::shared_ptr<platform::Sprite> btns_mc, clock_mc, pausePanel_mc;
    std::shared_ptr<platform::InteractiveObject> main_mc, pause_mc, resume_mc;
    std::shared_ptr<platform::DisplayObject> knock_mc;

    void bindChildren() override;
    void onConstruct() override;
    // Called by name through the notification hub: starts the round.
    void tween_handler(const std::string& name, const platform::Value& data);
    platform::Value get(std::string_view name) const override;

    // Round state, readable by tests.
    int32_t timeStamp = 0;
    int32_t pauseTime = 0;
    int32_t pauseStamp = 0;
    int32_t finished = 0;
    int32_t alertStamp = 0;
    int32_t bfShowStamp = 0;
    bool isPause = false;
    int32_t nextAlertStamp = 0;
    int32_t nextAlertTime = 0;
    int32_t status = 0;
    int32_t bfStatus = 0;
    bool isAdjust = false;
    // Expected duration of each task in ms; index 0 unused.
    std::array<int32_t, 9> taskTimes{};
    bool ended() const { return ended_; }

private:
    void init();
    void init_game_data();
    void init_game_ui();
    void start_game();
    void item_handler(platform::MouseEvent& e);
    void task_complete_handler(platform::Event& e);
    void game_exit_handler(platform::Event& e);
    void tick(platform::Event& e);
    void update_bf();
    void update_time();
    void pause_handler(platform::MouseEvent& e);
    void resume_handler(platform::MouseEvent& e);
    void update_pause(int32_t n);
    void paused_pointer_handler(platform::MouseEvent& e);
    void holdPointerWhilePaused(bool on);
    void main_handler(platform::MouseEvent& e);
    void win();
    void lost();
    void clear_events();
    void endRound(const char* label);
    std::shared_ptr<platform::InteractiveObject> btn(const std::string& name) const;

    bool ended_ = false;
    // The round's listeners, dropped when the round ends; the stage's pointer hold while paused.
    std::vector<platform::Connection> roundListeners_, pauseHold_;
};

}  // namespace ui
