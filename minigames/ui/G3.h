// Task 3, the ring shell game. A tap on the go button plays one of six shuffle variants (two
// animations, three segments each); when the segment ends the three closed boxes appear with the
// ring inside the box where it ended. Tapping a box opens it; a right pick moves the progress
// display on, a wrong one shows the "wrong" sign, and the go button returns. Three right picks
// win the task. The variants come in a random order fixed for the task instance and repeat
// from the seventh try on.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "minigames/events/RingEvent.h"
#include "minigames/ui/BaseGame.h"

namespace ui {

class G3 : public BaseGame {
public:
    std::shared_ptr<platform::MovieClip> btns_mc, wrong_mc, go_mc, p1, p2, right_mc, round_mc, start_mc;

    void bindChildren() override;
    void destroy() override;

    // The order of the six shuffle variants of this task instance (tests).
    const std::array<int, 6>& trysOrder() const { return trysArr; }

protected:
    void init_ui() override;
    void start_game() override;

private:
    void click_handler(platform::MouseEvent& e);
    void go_handler(platform::MouseEvent& e);
    void ring_event_handler(events::RingEvent& e);
    std::shared_ptr<platform::MovieClip> box(int k) const;

    int right = 0;
    int tId = 0;
    int tryId = 0;
    std::array<int, 6> trysArr{};
    std::vector<platform::Connection> ringListeners_;
};

}  // namespace ui
