// The base of the eight task games. A task clip sets itself up as soon as it is on the stage:
// the "done" sign hidden (its animation in held on its first frame until success shows and plays
// it), the exit button live (with the bounce), then the task's init_ui() and
// start_game(). It reports to the round through two bubbling events, "TaskComplete" from
// complete() and "GameExit" from the exit button, and cleans up in destroy() when it leaves the
// stage: a task holds the listeners it must drop then as handles (platform::Connection,
// minigames::PointerStroke) and resets them in destroy(). A task never leaves by itself: after
// success it waits for the exit button.
#pragma once

#include <memory>

#include "platform/core/movie_clip.h"

namespace ui {

class BaseGame : public platform::MovieClip {
public:
    static constexpr const char* TASK_COMPLETE = "TaskComplete";
    static constexpr const char* GAME_EXIT = "GameExit";

    std::shared_ptr<platform::MovieClip> done_mc, exit_mc;

    void bindChildren() override;
    void onConstruct() override;
    // The task's clean-up; runs while the clip is still on the stage. A task may call it itself
    // (at success); the second call from onRemoved must change nothing.
    virtual void destroy() {}

protected:
    void onRemoved(platform::Event& e);
    // Starts the task's interaction (state, cursor, pointer listeners).
    virtual void start_game() {}
    // Prepares the task's clips (frames, visibility, child listeners).
    virtual void init_ui() {}
    void exit_handler(platform::MouseEvent& e);
    // Reports success once: the round sees "TaskComplete" before the done sign shows.
    void complete();

private:
    void init();
    platform::Connection removedListener_;
};

}  // namespace ui
