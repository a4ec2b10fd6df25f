// Task 4, the basket: eight things lie about (p1..p8) and the basket basket_mc holds a hidden copy
// of each under the same name. The player drags each thing into the basket: dropped with its
// bounds overlapping the basket's, it disappears from where it lay and its copy in the basket
// shows; otherwise it jumps back. Success when everything is in the basket.
#pragma once

#include <memory>

#include "minigames/mechanics/dragging.h"

namespace ui {

class G4 : public minigames::DragGame {
public:
    // The items are found by name when the task is set up; the fields only name them.
    std::shared_ptr<platform::MovieClip> p1, p2, p3, basket_mc, p4, p5, p6, p7, p8;

    void bindChildren() override;

protected:
    void prepare_target(platform::MovieClip& item) override;
    bool drop_hits(platform::MovieClip& item) override;
    void reveal(platform::MovieClip& item) override;

private:
    // The copy of the item in the basket, or null.
    std::shared_ptr<platform::DisplayObject> copyOf(const platform::MovieClip& item) const;
};

}  // namespace ui
