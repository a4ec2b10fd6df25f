// Task 6, tooth brushing, in two phases. Paste: the toothpaste tube follows the finger; a stroke
// that passes over every point of the arrow puts paste on the brush, and the "next" button shows.
// Brush: the toothbrush follows the finger; while the finger is down, each move over a hidden
// foam bubble shows it. When every bubble shows, the brush goes and the whole foam fades out,
// 0.05 of opacity per frame; the task is won when it has gone.
#pragma once

#include <memory>

#include "minigames/mechanics/pointer_stroke.h"
#include "minigames/ui/BaseGame.h"

namespace ui {

class G6 : public BaseGame {
public:
    std::shared_ptr<platform::MovieClip> arrow1, toothpaste_mc, paopao_mc, zi_mc, toothbrush_mc, next_mc;

    void bindChildren() override;
    void destroy() override;

protected:
    void init_ui() override;
    void start_game() override;

private:
    bool down4paste(platform::MouseEvent& e);
    void move4paste(platform::MouseEvent& e);
    void stop4paste(platform::MouseEvent& e);
    void next_handler(platform::MouseEvent& e);
    void move4brush(platform::MouseEvent& e);
    void finish();
    void fade_out(platform::Event& e);

    int hited = 0;  // bubbles shown so far
    int total = 0;  // bubbles in the foam
    // Both strokes are heard on the stage, so that the finger counts anywhere.
    minigames::PointerStroke paste_, brush_;
    platform::Connection nextListener_, fadeListener_;
};

}  // namespace ui
