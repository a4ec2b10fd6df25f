// Dragging items onto targets, shared by the basket and the shape puzzle. The items are the task
// clip's children p1, p2, ... (movie clips, numbered without gaps). Each remembers where it lay
// and at which layer (the record "initPos" held with the clip). A press lifts the item above
// every other child of the task and the item follows the pointer; the stage listens for moves
// and the release only during the drag. At the release the task's drop test decides: a placed
// item is counted, revealed on its target by the task and hidden. Placed or not, the item goes
// back to its place and layer. The task completes at the drop that places its last item.
//
// Positions mix the pointer's stage coordinates with the item's coordinates in the task clip:
// the task clip sits at the stage's origin, unscaled.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "minigames/mechanics/pointer_stroke.h"
#include "minigames/ui/BaseGame.h"

namespace minigames {

class DragGame : public ui::BaseGame {
public:
    // The item's place and layer at set-up ("initPos" held with the item clip).
    struct InitPos {
        double x = 0, y = 0;
        int32_t layer = 0;
    };
    static constexpr const char* kInitPos = "initPos";
    // The record held with an item, or nothing for a clip that is not an item.
    static std::optional<InitPos> initPos(const platform::DisplayObject& item);

    int32_t right = 0;   // items placed
    int32_t totals = 0;  // items found at set-up
    std::shared_ptr<platform::MovieClip> dragedItem;  // the item of the drag in progress (or the last one)
    platform::Point dragOffset;                      // pointer minus item position at the press

    // Removes the listeners, also those of a drag in progress; harmless when called again.
    void destroy() override;

protected:
    // Finds the items, records their places and prepares each one's target.
    void init_ui() override;
    void start_game() override;

    // What each task adds: the target made ready at set-up, the test at the release, and what
    // shows on the target once the item is placed.
    virtual void prepare_target(platform::MovieClip& item) = 0;
    virtual bool drop_hits(platform::MovieClip& item) = 0;
    virtual void reveal(platform::MovieClip& item) = 0;

private:
    bool before_drag(platform::MouseEvent& e);
    void move_handler(platform::MouseEvent& e);
    void stop_move(platform::MouseEvent& e);

    minigames::PointerStroke drag_;
};

}  // namespace minigames
