// Task 7, the spray: the bottle follows the finger inside a fixed region; while the finger is
// down, every move sprays the lowest-numbered spot still there whose bounds meet the bottle's,
// hiding the spot and its mark. The eighth spot ends the play: the bottle vanishes, the girl
// shows her clean frame and the task reports success.
#pragma once

#include <cstdint>
#include <memory>

#include "minigames/mechanics/pointer_stroke.h"
#include "minigames/ui/BaseGame.h"

namespace ui {

class G7 : public BaseGame {
public:
    // The bottle (frame 1 at rest, 2 while pressed, plays on after a release) and the girl
    // (frame 1 during the task, 2 after it). The spots pt1..pt8 and their marks sm1..sm8 are
    // reached by name.
    std::shared_ptr<platform::MovieClip> bottle_mc, girl_mc;

    void bindChildren() override;
    void destroy() override;

    // Spots sprayed so far.
    int32_t sprayedCount() const { return finished; }

protected:
    void init_ui() override;
    void start_game() override;

private:
    bool down_handler(platform::MouseEvent& e);
    void move_handler(platform::MouseEvent& e);
    void up_handler(platform::MouseEvent& e);

    int32_t finished = 0;
    int32_t total = 8;
    // On the stage, so that a press, move or release anywhere on the screen counts.
    minigames::PointerStroke spray_;
};

}  // namespace ui
