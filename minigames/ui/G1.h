// Task 1, the scissors: the scissors follow the finger inside a fixed region; each press where
// their hit area overlaps a piece still there cuts that piece (the lowest-numbered one) and
// plays the cut animation; a press on the exit button cuts nothing. The tenth cut ends the play: the scissors vanish and the task reports
// success.
#pragma once

#include <cstdint>
#include <memory>

#include "minigames/ui/BaseGame.h"

namespace ui {

class G1 : public BaseGame {
public:
    // The scissors, with their hit area `hit_mc` and cut animation `d_mc`. The pieces p1..p10
    // are reached by name.
    std::shared_ptr<platform::MovieClip> scissors_mc;

    void bindChildren() override;
    void destroy() override;

    // Pieces cut so far.
    int32_t cutCount() const { return right; }

protected:
    void init_ui() override;
    void start_game() override;

private:
    void down_handler(platform::MouseEvent& e);
    // The lowest-numbered visible piece under the scissors' hit area, or null. The scan stops at
    // the first number that has no piece.
    std::shared_ptr<platform::MovieClip> get_hit();

    int32_t right = 0;
    platform::Connection pressListener_;
};

}  // namespace ui
