// The spray task on its shipped artwork: a host clip shows Task7 on frame 1 and nothing on
// frame 2, and leaves it on "GameExit" as the round does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "minigames/apps/CursorApp.h"
#include "minigames/ui/G7.h"
#include "platform/core/runtime.h"
#include "tests/minigames/task_host.h"

namespace {

using apps::CursorApp;
using platform::DisplayObject;
using platform::MovieClip;
using platform::Point;
using platform::Rectangle;
using platform::Runtime;
using task_host::centre;
using task_host::down;
using task_host::move;
using task_host::up;
namespace et = platform::event_type;

// Shows the shipped Task7 through the task host; the tests move the pointer and read the spots
// pt1..pt8, their marks sm1..sm8 and the task's count of sprayed spots.
class G7Test : public ::testing::Test {
public:
    void SetUp() override {
        task_host::startWithShippedArtwork();
        host.show("Task7");
        task_ = host.task<ui::G7>();
        ASSERT_TRUE(task_);
    }

    std::shared_ptr<DisplayObject> spot(int k) const { return task_->getChildByName("pt" + std::to_string(k)); }
    std::shared_ptr<DisplayObject> mark(int k) const { return task_->getChildByName("sm" + std::to_string(k)); }
    platform::Stage* stage() const { return Runtime::current().stage().get(); }
    size_t stageListeners(const char* type) const { return stage()->listenerCount(type); }
    int visibleSpots() const {
        int n = 0;
        for (int k = 1; k <= 8; ++k) n += spot(k)->visible() ? 1 : 0;
        return n;
    }
    // Puts a spot where no other spot is within the bottle's reach (the top right corner).
    Point moveSpotAside(int k) {
        // (590, 200) is set in the task clip's coordinates, so two spots moved aside land on top
        // of each other.
        spot(k)->setX(590);
        spot(k)->setY(200);
        return centre(*spot(k));
    }

    task_host::Host host;
    std::shared_ptr<ui::G7> task_;
};

TEST_F(G7Test, SetUpGivesTheBottleToTheFingerAndListensOnTheStage) {
    EXPECT_FALSE(task_->done_mc->visible());
    EXPECT_EQ(task_->bottle_mc->currentFrame(), 1);
    EXPECT_FALSE(task_->bottle_mc->isPlaying());
    EXPECT_FALSE(task_->bottle_mc->mouseEnabled());
    EXPECT_FALSE(task_->bottle_mc->mouseChildren());
    EXPECT_EQ(task_->girl_mc->currentFrame(), 1);
    EXPECT_FALSE(task_->girl_mc->isPlaying());
    EXPECT_EQ(CursorApp::cursor(), task_->bottle_mc);
    // Before any press, the stage holds the task's press listener and the cursor's move listener;
    // a release listener is added only by a press.
    EXPECT_EQ(stageListeners(et::MOUSE_DOWN), 1u);
    EXPECT_EQ(stageListeners(et::MOUSE_MOVE), 1u);  // the cursor's
    EXPECT_EQ(stageListeners(et::MOUSE_UP), 0u);
    EXPECT_EQ(task_->sprayedCount(), 0);
}

TEST_F(G7Test, ATapWithoutMovementSpraysNothingAndPlaysTheBottleOnRelease) {
    const Point p = centre(*spot(3));
    // The move first brings the bottle over spot 3. The press then shows the bottle's second frame
    // but sprays nothing, since only moves spray.
    move(p);
    down(p);
    EXPECT_EQ(task_->bottle_mc->currentFrame(), 2);
    EXPECT_EQ(stageListeners(et::MOUSE_UP), 1u);
    up(p);
    EXPECT_EQ(task_->sprayedCount(), 0);
    EXPECT_EQ(visibleSpots(), 8);
    EXPECT_TRUE(task_->bottle_mc->isPlaying());
    // After the release, only the cursor's move listener is left and the release listener is gone.
    EXPECT_EQ(stageListeners(et::MOUSE_MOVE), 1u);
    EXPECT_EQ(stageListeners(et::MOUSE_UP), 0u);
    // The bottle's animation runs on and comes back to rest on its first frame.
    for (int i = 0; i < task_->bottle_mc->totalFrames(); ++i) Runtime::current().frame();
    EXPECT_EQ(task_->bottle_mc->currentFrame(), 1);
    EXPECT_FALSE(task_->bottle_mc->isPlaying());
}

TEST_F(G7Test, MovingWithoutPressingOnlyMovesTheBottle) {
    for (int k = 1; k <= 8; ++k) move(centre(*spot(k)));
    EXPECT_EQ(task_->sprayedCount(), 0);
    EXPECT_EQ(visibleSpots(), 8);
}

TEST_F(G7Test, OneMoveSpraysTheLowestNumberedSpotUnderTheBottleOnly) {
    // Spots 6 and 3 are stacked in one place: the first move sprays only 3, the lower number, and
    // the next move sprays 6.
    const Point p = moveSpotAside(6);
    moveSpotAside(3);
    down(p);
    move({p.x + 1, p.y});
    EXPECT_FALSE(spot(3)->visible());
    EXPECT_FALSE(mark(3)->visible());
    EXPECT_TRUE(spot(6)->visible());
    EXPECT_TRUE(mark(6)->visible());
    move(p);
    EXPECT_FALSE(spot(6)->visible());
    EXPECT_FALSE(mark(6)->visible());
    move({p.x + 1, p.y});  // a sprayed spot is not counted again
    // Two spots sprayed, six still visible.
    EXPECT_EQ(task_->sprayedCount(), 2);
    EXPECT_EQ(visibleSpots(), 6);
}

TEST_F(G7Test, SprayingAllEightWinsOnceAndStopsThePlay) {
    // The press at (580, 330) sprays nothing by itself; each move then goes to the next spot's
    // centre.
    down({580, 330});
    // In number order each spot is the lowest one left under the bottle: one move each.
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(host.completions, 0);
        move(centre(*spot(k)));
        EXPECT_FALSE(spot(k)->visible()) << "pt" << k;
        EXPECT_FALSE(mark(k)->visible()) << "sm" << k;
        EXPECT_EQ(task_->sprayedCount(), k);
    }
    EXPECT_EQ(host.completions, 1);
    EXPECT_TRUE(task_->done_mc->visible());
    EXPECT_FALSE(task_->bottle_mc->visible());
    EXPECT_EQ(task_->bottle_mc->currentFrame(), 1);
    EXPECT_EQ(task_->girl_mc->currentFrame(), 2);
    EXPECT_EQ(CursorApp::cursor(), nullptr);
    // After the win the stage keeps no listener at all, the cursor's move listener included.
    for (const char* type : {et::MOUSE_DOWN, et::MOUSE_MOVE, et::MOUSE_UP})
        EXPECT_EQ(stageListeners(type), 0u) << type;

    // Done: nothing follows, nothing is counted again.
    const double x = task_->bottle_mc->x();
    // Release, press and move after the win: the bottle neither follows nor changes frame, and
    // nothing more is counted or reported.
    up({300, 300});
    down({300, 300});
    move({310, 310});
    EXPECT_EQ(task_->bottle_mc->x(), x);
    EXPECT_EQ(task_->bottle_mc->currentFrame(), 1);
    EXPECT_EQ(host.completions, 1);
    EXPECT_EQ(task_->sprayedCount(), 8);
}

TEST_F(G7Test, TheBottleStaysInsideItsRegionSoASpotOutsideIsNeverSprayed) {
    // The bottle's bounds, read in the panel's coordinates, must stay inside this rectangle for
    // every pointer position, pressed or not; 1e-9 allows for rounding.
    const Rectangle region{172, 107, 450, 373};
    spot(1)->setX(80);  // wholly left of the region
    spot(1)->setY(560);
    for (bool pressed : {false, true}) {
        if (pressed) down({400, 300});
        // The stage's corners and spot 1's own position, among others.
        for (Point p : {Point{0, 0}, {800, 600}, {0, 600}, {800, 0}, {80, 560}, {172, 480}}) {
            move(p);
            Rectangle b = task_->bottle_mc->getRect(host.panel.get());
            EXPECT_GE(b.left(), region.left() - 1e-9) << p.x << "," << p.y;
            EXPECT_LE(b.right(), region.right() + 1e-9) << p.x << "," << p.y;
            EXPECT_GE(b.top(), region.top() - 1e-9) << p.x << "," << p.y;
            EXPECT_LE(b.bottom(), region.bottom() + 1e-9) << p.x << "," << p.y;
        }
    }
    // Even with the finger down over it, spot 1 stays unsprayed because the bottle cannot reach
    // it.
    EXPECT_TRUE(spot(1)->visible());
}

TEST_F(G7Test, AReleaseAnywhereEndsTheSpraying) {
    const Point p = moveSpotAside(2);
    down({400, 300});
    up({790, 590});  // off the task, on the bare stage
    move(p);
    EXPECT_TRUE(spot(2)->visible());
    EXPECT_EQ(task_->sprayedCount(), 0);
    // Only the cursor's move listener remains once the release has ended the spraying.
    EXPECT_EQ(stageListeners(et::MOUSE_MOVE), 1u);
}

TEST_F(G7Test, TheExitTapPressesTheBottleThenLeavesWithNothingBehind) {
    auto old = task_;
    const Point exit = centre(*old->exit_mc);
    // The move puts the bottle over the exit button; the press still shows the bottle's second
    // frame there.
    move(exit);
    down(exit);
    EXPECT_EQ(old->bottle_mc->currentFrame(), 2);
    up(exit);
    // The release on exit removes the task with no completion and leaves no listener on the stage
    // or the task.
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(CursorApp::cursor(), nullptr);
    EXPECT_EQ(stage()->listenerCount(), 0u);
    EXPECT_EQ(old->listenerCount(), 0u);
    EXPECT_EQ(host.completions, 0);

    host.panel->gotoAndStop(1);  // opened again: a fresh task
    task_ = host.task<ui::G7>();
    ASSERT_TRUE(task_);
    // A new G7 instance, with every spot back and the bottle the cursor again.
    EXPECT_NE(task_, old);
    EXPECT_EQ(visibleSpots(), 8);
    EXPECT_EQ(task_->sprayedCount(), 0);
    EXPECT_EQ(CursorApp::cursor(), task_->bottle_mc);
}

TEST_F(G7Test, TheRemovalAfterSuccessDestroysAgainHarmlessly) {
    down({580, 330});
    for (int k = 1; k <= 8; ++k) move(centre(*spot(k)));
    ASSERT_EQ(host.completions, 1);
    auto old = task_;
    old->destroy();  // a second clean-up before the removal's changes nothing either
    const Point exit = centre(*old->exit_mc);
    move(exit);
    down(exit);
    up(exit);
    // The exit tap still removes the task; clean-up running once more reports nothing further and
    // leaves no listener or cursor.
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(host.completions, 1);
    EXPECT_EQ(CursorApp::cursor(), nullptr);
    EXPECT_EQ(stage()->listenerCount(), 0u);
}

}  // namespace
