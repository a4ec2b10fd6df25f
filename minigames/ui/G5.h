// Task 5, the hair: eight strands b1..b8 are combed in order. The arrow clip shows the arrow of
// the strand to do next; a stroke starts with a press on the arrow and draws a red line under the
// finger; if it passed over every point of the arrow by the time the finger lifts (anywhere),
// the strand shows its done frame and the arrow clip moves on to the next strand. The eighth
// strand wins the task.
#pragma once

#include <memory>

#include "minigames/mechanics/point_tracing.h"
#include "minigames/mechanics/pointer_stroke.h"
#include "minigames/mechanics/traced_line.h"
#include "minigames/ui/BaseGame.h"

namespace ui {

class G5 : public BaseGame {
public:
    static constexpr int kStrands = 8;

    std::shared_ptr<platform::MovieClip> arrow_mc, hair_mc;
    // The traced line; its shape is the task clip's topmost child.
    minigames::TracedLine line{3};
    // The strand being traced, counted from 1.
    int checkId = 1;
    // The arrow of the stroke in progress.
    std::shared_ptr<platform::MovieClip> checkArrow;
    // Strands done.
    int right = 0;

    void bindChildren() override;
    void destroy() override;

protected:
    void init_ui() override;
    void start_game() override;

private:
    bool before_drag(platform::MouseEvent& e);
    void move_handler(platform::MouseEvent& e);
    void stop_move(platform::MouseEvent& e);

    // Only moves over the task clip are heard; a release anywhere ends the stroke.
    minigames::PointerStroke stroke_;
};

}  // namespace ui
