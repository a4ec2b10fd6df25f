// Task 2, the legs: each leg shows an arrow with round points on it. A stroke starts with a press
// on a leg and draws a red line under the finger; if it passed over every point of the arrow by
// the time the finger lifts (anywhere on the stage), the leg moves on to its next arrow. After
// six arrows a leg stands finished on its frame 7 and ignores presses; when both legs are
// finished the task is won.
#pragma once

#include <array>
#include <memory>

#include "minigames/mechanics/point_tracing.h"
#include "minigames/mechanics/pointer_stroke.h"
#include "minigames/mechanics/traced_line.h"
#include "minigames/ui/BaseGame.h"

namespace ui {

class G2 : public BaseGame {
public:
    static constexpr int kFinishedFrame = 7;

    std::shared_ptr<platform::MovieClip> leg1, leg2;
    // Legs that reached their finished frame.
    int finished = 0;
    // totals[1], totals[2]: the number of points of the arrow each leg shows now.
    std::array<int, 3> totals{};
    // The traced line; its shape is the task clip's topmost child while the task lives.
    minigames::TracedLine line{4};
    // The arrow of the stroke in progress (or of the last one) and the number of its leg.
    std::shared_ptr<platform::MovieClip> checkArrow;
    int checkId = 0;

    void bindChildren() override;
    void destroy() override;

protected:
    void init_ui() override;
    void start_game() override;

private:
    bool before_draw(platform::MouseEvent& e);
    void move_handler(platform::MouseEvent& e);
    void up_handler(platform::MouseEvent& e);
    void init_leg(int id);
    // The first totals[checkId] points of the stroke's arrow.
    minigames::TracePoints strokePoints() const;

    minigames::PointerStroke stroke_;
};

}  // namespace ui
