// The basket task: its drop rule on a small fixture, and the shipped artwork played by pointer
// to success and left.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/fla/TimelineClips.h"
#include "minigames/apps/CursorApp.h"
#include "minigames/button_effect.h"
#include "minigames/register.h"
#include "minigames/ui/G4.h"
#include "platform/core/runtime.h"
#include "tests/minigames/task_host.h"
#include "tests/test_support/symbols.h"

namespace {

using test_support::symbol;
using test_support::place;
using task_host::centre;
using task_host::drag;
using task_host::down;
using task_host::move;
using task_host::tap;
using task_host::up;

namespace et = platform::event_type;
using platform::MovieClip;
using platform::Runtime;

// The task as the round shows it; the host counts what the task reports and leaves the task on
// "GameExit".
class G4Base : public ::testing::Test {
public:
    void open(const std::string& taskSymbol) {
        host.show(taskSymbol);
        game = host.task<ui::G4>();
        ASSERT_TRUE(game);
    }
    // item(n) is the draggable pn directly in the task; copy(n) is the child of the same name
    // inside basket_mc, which is shown once that item is placed.
    std::shared_ptr<MovieClip> item(int n) const { return game->child<MovieClip>("p" + std::to_string(n)); }
    std::shared_ptr<platform::DisplayObject> copy(int n) const {
        return game->basket_mc->getChildByName("p" + std::to_string(n));
    }

    task_host::Host host;
    std::shared_ptr<ui::G4> game;
};

// A round basket drawn in the box (400, 400)-(500, 500) with a copy p1, and one item p1: a 20 x 20
// square centred on (100, 100).
class G4DropTest : public G4Base {
public:
    // The basket symbol is placed at (400, 400) and its circle of radius 50 is centred on (50,
    // 50), so its bounding box spans 400 to 500 on both axes. The item is a 20 x 20 square, so its
    // box reaches 10 on each side of its centre.
    void SetUp() override {
        task_host::startRuntime();
        auto& rt = Runtime::current();
        minigames::registerG4(rt.classes());
        _fla::registerTimelineClips(rt.classes());  // the done sign's timeline
        auto& lib = rt.library();
        auto square = symbol("g4_square", 1);
        square->graphics.beginFill(0x3366ff);
        square->graphics.drawRect(-10, -10, 20, 20);
        lib.addSymbol(square);
        auto basket = symbol("g4_basket", 1);
        basket->graphics.beginFill(0xc98a3e);
        basket->graphics.drawCircle(50, 50, 50);
        place(*basket, 1, "p1", "g4_square", 50, 50);
        lib.addSymbol(basket);
        auto task = symbol("g4_task", 1, "ui::G4");
        place(*task, 1, "basket_mc", "g4_basket", 400, 400);
        place(*task, 1, "p1", "g4_square", 100, 100);
        place(*task, 1, "done_mc", "g4_square", 700, 500);
        place(*task, 1, "exit_mc", "g4_square", 700, 50);
        lib.addSymbol(task);
        open("g4_task");
    }
};

// Each case releases the item's centre at (x, y), so its box spans x−10 to x+10. At 390 its right
// edge meets the basket's left edge at 400 and counts as a touch. At 510.5 its left edge, 500.5,
// is past 500. At (510, 510) only the corners at (500, 500) meet, outside the round drawing, yet
// it is placed. At y 389 its bottom edge, 399, is above 400.
TEST_F(G4DropTest, TheBoundingBoxesDecide) {
    struct Case {
        const char* what;
        double x, y;  // where the item's centre is released
        bool placed;
    } cases[] = {
        {"inside the basket", 450, 450, true},
        {"edges touching on the left", 390, 450, true},
        {"a hair beside the right edge", 510.5, 450, false},
        {"only the boxes' corners touch, well outside the round drawing", 510, 510, true},
        {"above the basket", 450, 389, false},
    };
    for (const auto& c : cases) {
        // A fresh task per case, with the game pointer fetched again, since a placed item stays
        // hidden.
        host.reopen();
        game = host.task<ui::G4>();
        ASSERT_FALSE(copy(1)->visible()) << c.what;
        drag({100, 100}, {c.x, c.y});
        EXPECT_EQ(copy(1)->visible(), c.placed) << c.what;
        EXPECT_EQ(item(1)->visible(), !c.placed) << c.what;
        EXPECT_EQ(host.completions, c.placed ? 1 : 0) << c.what << ": the only item completes the task";
        // After the drop the item is back at its starting x, whether or not it was placed.
        EXPECT_EQ(item(1)->x(), 100) << c.what;
    }
}

// The item's starting place is recorded at set-up. Moving the basket under it afterwards lets a
// press and release on the spot place it.
TEST_F(G4DropTest, ATapOnAnItemLyingOnTheBasketPlacesIt) {
    // The basket moves under the item after set-up; the item's place stays where it was.
    game->basket_mc->setX(95);
    game->basket_mc->setY(95);
    drag({100, 100}, {100, 100});
    EXPECT_TRUE(copy(1)->visible());
    EXPECT_FALSE(item(1)->visible());
}

// The shipped Task4.
class G4Test : public G4Base {
public:
    // bounced records which buttons got the button effect. The stage's listener count is taken
    // before the task opens, as the baseline for the clean-up checks.
    void SetUp() override {
        task_host::startWithShippedArtwork();
        minigames::setButtonEffect([this](const std::shared_ptr<platform::InteractiveObject>& b) { bounced.push_back(b->name()); });
        stageListenersBefore = Runtime::current().stage()->listenerCount();
        open("Task4");
    }
    int copiesShown() const {
        int shown = 0;
        for (int n = 1; n <= 8; ++n) shown += copy(n)->visible() ? 1 : 0;
        return shown;
    }

    std::vector<std::string> bounced;
    size_t stageListenersBefore = 0;
};

// totals is the number of items to place (8) and right the number placed so far; only exit_mc gets
// the button effect.
TEST_F(G4Test, SetUpHidesTheCopiesAndLeavesEveryThingOffTheBasket) {
    EXPECT_EQ(game->totals, 8);
    EXPECT_EQ(game->right, 0);
    EXPECT_FALSE(game->done_mc->visible());
    EXPECT_EQ(bounced, (std::vector<std::string>{"exit_mc"}));
    for (int n = 1; n <= 8; ++n) {
        EXPECT_TRUE(item(n)->visible()) << n;
        EXPECT_FALSE(copy(n)->visible()) << n;
        EXPECT_TRUE(minigames::DragGame::initPos(*item(n))) << n;
        // Otherwise a tap would place it without a drag.
        EXPECT_FALSE(game->basket_mc->hitTestObject(*item(n))) << "p" << n << " lies on the basket";
    }
}

// A pressed item moves to the top of the task's children and goes back to its old index at the
// release. Releasing over the exit button neither leaves the task (the panel stays on frame 1) nor
// places the item.
TEST_F(G4Test, WhileDraggedAThingIsDrawnAboveTheExitButton) {
    int layer = game->getChildIndex(item(3).get());
    ASSERT_LT(layer, game->getChildIndex(game->exit_mc.get()));
    auto at = centre(*item(3));
    move(at);
    down(at);
    EXPECT_EQ(game->getChildIndex(item(3).get()), game->numChildren() - 1);
    auto exit = centre(*game->exit_mc);
    move(exit);
    up(exit);  // released over the exit button: the task stays
    EXPECT_EQ(game->getChildIndex(item(3).get()), layer);
    EXPECT_EQ(host.panel->currentFrame(), 1);
    EXPECT_TRUE(item(3)->visible());
}

// Items are packed out of their numeric order. After each drop the number of shown copies equals
// right, and only the eighth completes the task.
TEST_F(G4Test, PackedInAnyOrderTheEighthThingCompletesAndTheExitLeavesNothingBehind) {
    auto basket = centre(*game->basket_mc);
    for (int n : {8, 3, 5, 1, 7, 2, 6, 4}) {
        EXPECT_EQ(host.completions, 0) << "before p" << n;
        auto from = centre(*item(n));
        drag(from, basket);
        EXPECT_FALSE(item(n)->visible()) << n;
        EXPECT_TRUE(copy(n)->visible()) << n;
        EXPECT_EQ(copiesShown(), game->right) << "one copy per placement";
    }
    EXPECT_EQ(host.completions, 1);
    EXPECT_TRUE(game->done_mc->visible());

    // Only a weak pointer is kept, so task.expired() after the exit shows that nothing holds the
    // task any more.
    std::weak_ptr<ui::G4> task = game;
    game.reset();
    auto exit = centre(*task.lock()->exit_mc);
    tap(exit);
    EXPECT_EQ(host.panel->currentFrame(), 2);
    EXPECT_EQ(Runtime::current().stage()->listenerCount(), stageListenersBefore);
    EXPECT_EQ(apps::CursorApp::cursor(), nullptr);
    EXPECT_TRUE(task.expired());
}

// The drag adds stage listeners. When the panel goes to frame 2 the round removes the task, and
// the count drops back to the baseline. The later release finds no listener and completes nothing.
TEST_F(G4Test, LeavingMidDragRemovesTheStageListeners) {
    auto from = centre(*item(1));
    move(from);
    down(from);
    move({400, 300});
    ASSERT_GT(Runtime::current().stage()->listenerCount(), stageListenersBefore);
    host.panel->gotoAndStop(2);  // the door opened: the round removes the task
    EXPECT_EQ(Runtime::current().stage()->listenerCount(), stageListenersBefore);
    EXPECT_EQ(game->listenerCount(), 0u);
    up({400, 300});
    EXPECT_EQ(host.completions, 0);
}

}  // namespace
