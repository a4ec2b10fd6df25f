// Task 8, the shape puzzle: nine pieces lie about (p1..p9) and the board mc holds a darkened
// silhouette of each under the same name. The player drags each piece onto its own silhouette:
// dropped with its registration point less than 15 units from the silhouette's, the piece
// disappears and the silhouette shows in its own colours; otherwise the piece jumps back.
// Success when every piece is placed.
#pragma once

#include <array>
#include <memory>

#include "minigames/mechanics/dragging.h"

namespace ui {

class G8 : public minigames::DragGame {
public:
    // Lowers each colour channel by 85 (of 255) and keeps alpha.
    static constexpr std::array<double, 20> kSilhouetteMatrix = {1, 0, 0, 0, -85, 0, 1, 0, 0, -85,
                                                                 0, 0, 1, 0, -85, 0, 0, 0, 1, 0};
    // A piece is placed when it lands closer than this to its silhouette (task clip units).
    static constexpr double kSnapDistance = 15;

    // The pieces are found by name when the task is set up; the fields only name them.
    std::shared_ptr<platform::MovieClip> p1, p2, p3, p4, p5, p6, p7, p8, p9, mc;

    void bindChildren() override;

protected:
    void prepare_target(platform::MovieClip& item) override;
    bool drop_hits(platform::MovieClip& item) override;
    void reveal(platform::MovieClip& item) override;

private:
    // The piece's silhouette on the board, or null.
    std::shared_ptr<platform::DisplayObject> silhouetteOf(const platform::MovieClip& piece) const;

    // One filter per task clip, shared by every darkened silhouette.
    const std::shared_ptr<platform::ColorMatrixFilter> silhouetteFilter_ =
        std::make_shared<platform::ColorMatrixFilter>(kSilhouetteMatrix);
};

}  // namespace ui
