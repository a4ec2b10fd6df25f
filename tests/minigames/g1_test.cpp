// The scissors task on its shipped artwork: a host clip shows Task1 on frame 1 and nothing on
// frame 2, and leaves it on "GameExit" as the round does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "minigames/apps/CursorApp.h"
#include "minigames/ui/G1.h"
#include "platform/core/runtime.h"
#include "tests/minigames/task_host.h"

namespace {

using apps::CursorApp;
using platform::Event;
using platform::MovieClip;
using platform::Rectangle;
using platform::Runtime;
using task_host::centre;
using task_host::tap;

class G1Test : public ::testing::Test {
public:
    void SetUp() override {
        task_host::startWithShippedArtwork();
        host.show("Task1");
        task_ = game();
        ASSERT_TRUE(task_);
    }

    std::shared_ptr<ui::G1> game() const { return host.task<ui::G1>(); }
    std::shared_ptr<MovieClip> piece(int k) const { return task_->child<MovieClip>("p" + std::to_string(k)); }
    std::shared_ptr<MovieClip> cutAnimation() const { return task_->scissors_mc->child<MovieClip>("d_mc"); }
    int visiblePieces() const {
        int n = 0;
        for (int k = 1; k <= 10; ++k) n += piece(k)->visible() ? 1 : 0;
        return n;
    }

    task_host::Host host;
    std::shared_ptr<ui::G1> task_;
};

TEST_F(G1Test, SetUpGivesTheScissorsToTheFingerAndListensForPresses) {
    EXPECT_FALSE(task_->done_mc->visible());
    EXPECT_EQ(task_->scissors_mc->currentFrame(), 1);
    EXPECT_EQ(CursorApp::cursor(), task_->scissors_mc);
    EXPECT_FALSE(task_->scissors_mc->mouseEnabled());
    EXPECT_TRUE(task_->hasEventListener(platform::event_type::MOUSE_DOWN));
    EXPECT_EQ(task_->cutCount(), 0);
    EXPECT_EQ(visiblePieces(), 10);
    EXPECT_FALSE(cutAnimation()->isPlaying());
}

TEST_F(G1Test, EachPressCutsThePieceUnderTheScissorsAndTheTenthWins) {
    // Back to front, so that each cut is the piece under the finger and not just the first one.
    for (int k = 10; k >= 1; --k) {
        EXPECT_EQ(host.completions, 0);
        cutAnimation()->gotoAndStop(1);
        tap(centre(*piece(k)));
        EXPECT_FALSE(piece(k)->visible()) << "p" << k;
        EXPECT_EQ(task_->cutCount(), 11 - k);
        EXPECT_TRUE(cutAnimation()->isPlaying()) << "p" << k;
    }
    EXPECT_EQ(host.completions, 1);
    EXPECT_TRUE(task_->done_mc->visible());
    EXPECT_FALSE(task_->scissors_mc->visible());
    EXPECT_EQ(CursorApp::cursor(), nullptr);
    EXPECT_FALSE(task_->hasEventListener(platform::event_type::MOUSE_DOWN));

    // Done: the scissors no longer follow and presses do nothing.
    const double x = task_->scissors_mc->x();
    tap({300, 300});
    EXPECT_EQ(task_->scissors_mc->x(), x);
    EXPECT_EQ(host.completions, 1);
    EXPECT_EQ(task_->cutCount(), 10);
    EXPECT_FALSE(task_->scissors_mc->visible());
}

TEST_F(G1Test, APressOverNoPieceChangesNothing) {
    tap({405, 277});  // between the four pieces p3, p4, p8 and p9
    EXPECT_EQ(task_->cutCount(), 0);
    EXPECT_EQ(visiblePieces(), 10);
    EXPECT_FALSE(cutAnimation()->isPlaying());
    EXPECT_EQ(cutAnimation()->currentFrame(), 1);
}

TEST_F(G1Test, OnePressCutsTheLowestNumberedOfOverlappingPiecesOnly) {
    const platform::Point spot = centre(*piece(5));
    for (int k : {7, 3}) {
        piece(k)->setX(piece(5)->x());
        piece(k)->setY(piece(5)->y());
    }
    int cut = 0;
    for (int expected : {3, 5, 7}) {
        tap(spot);
        EXPECT_FALSE(piece(expected)->visible()) << "p" << expected;
        EXPECT_EQ(visiblePieces(), 10 - ++cut) << "one piece per press";
    }
    tap(spot);  // only cut pieces left there
    EXPECT_EQ(task_->cutCount(), 3);
}

TEST_F(G1Test, AGapInTheNumberingHidesTheLaterPieces) {
    task_->removeChild(piece(4).get());
    for (int k : {10, 9, 8, 7, 6, 5}) tap(centre(*piece(k)));
    EXPECT_EQ(task_->cutCount(), 0);
    for (int k : {1, 2, 3}) tap(centre(*piece(k)));
    EXPECT_EQ(task_->cutCount(), 3);
    EXPECT_EQ(host.completions, 0);
}

TEST_F(G1Test, TheScissorsStayInsideTheirRegion) {
    const Rectangle region{172, 177, 450, 271};
    for (platform::Point p : {platform::Point{0, 0}, {800, 600}, {0, 600}, {800, 0}, {400, 300}, {172, 448}}) {
        task_host::move(p);
        Rectangle b = task_->scissors_mc->getRect(host.panel.get());
        EXPECT_GE(b.left(), region.left() - 1e-9) << p.x << "," << p.y;
        EXPECT_LE(b.right(), region.right() + 1e-9) << p.x << "," << p.y;
        EXPECT_GE(b.top(), region.top() - 1e-9) << p.x << "," << p.y;
        EXPECT_LE(b.bottom(), region.bottom() + 1e-9) << p.x << "," << p.y;
    }
}

TEST_F(G1Test, LeavingEarlyCleansUpAndReopeningStartsAfresh) {
    tap(centre(*piece(1)));
    tap(centre(*piece(2)));
    auto old = task_;
    auto stage = Runtime::current().stage();
    tap(centre(*old->exit_mc));
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(old->cutCount(), 2) << "the press on the exit button cut nothing";
    EXPECT_EQ(CursorApp::cursor(), nullptr);
    EXPECT_EQ(stage->listenerCount(platform::event_type::MOUSE_MOVE), 0u);
    EXPECT_EQ(old->listenerCount(), 0u);
    EXPECT_EQ(old->scissors_mc->listenerCount(), 0u);
    EXPECT_EQ(host.completions, 0);

    host.panel->gotoAndStop(1);
    task_ = game();
    ASSERT_TRUE(task_);
    ASSERT_NE(task_, old);
    EXPECT_EQ(task_->cutCount(), 0);
    EXPECT_EQ(visiblePieces(), 10);
    EXPECT_EQ(CursorApp::cursor(), task_->scissors_mc);
    EXPECT_EQ(stage->listenerCount(platform::event_type::MOUSE_MOVE), 1u);
}

// The exit button lies in the scissors' corner of the picture, where the nearest piece is under
// the scissors' hit area; a press there must not cut it, nor complete the task after nine cuts.
TEST_F(G1Test, APressOnTheExitButtonCutsNothing) {
    // Keep the task on the stage through the click, to see what the press alone did.
    task_->exit_mc->addEventListener(platform::event_type::CLICK,
                                     platform::EventListener::lambda(this, [](Event& e) { e.stopImmediatePropagation(); }, 1));
    task_host::move(centre(*task_->exit_mc));
    int under = 0;
    for (int k = 10; k >= 1; --k)
        if (task_->scissors_mc->getChildByName("hit_mc")->hitTestObject(*piece(k))) under = k;
    ASSERT_NE(under, 0) << "the scissors stand over a piece";
    for (int k = 1; k <= 10; ++k)
        if (k != under) tap(centre(*piece(k)));
    ASSERT_EQ(task_->cutCount(), 9);
    tap(centre(*task_->exit_mc));
    EXPECT_TRUE(piece(under)->visible());
    EXPECT_EQ(task_->cutCount(), 9);
    EXPECT_EQ(host.completions, 0);
    EXPECT_FALSE(task_->done_mc->visible());
}

TEST_F(G1Test, TheRemovalAfterSuccessDestroysAgainHarmlessly) {
    for (int k = 1; k <= 10; ++k) tap(centre(*piece(k)));
    ASSERT_EQ(host.completions, 1);
    // The task cleaned up at success; the clean-up of the removal finds nothing left to do.
    auto old = task_;
    tap(centre(*old->exit_mc));
    EXPECT_EQ(old->parent(), nullptr);
    EXPECT_EQ(host.completions, 1);
    EXPECT_EQ(CursorApp::cursor(), nullptr);
    EXPECT_EQ(old->listenerCount(), 0u);
    EXPECT_EQ(Runtime::current().stage()->listenerCount(), 0u);
}

}  // namespace
