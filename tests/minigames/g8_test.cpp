// The shape puzzle on its shipped artwork, played by pointer: the silhouettes' filter, the snap
// distance, pieces matched by name only, completion and the clean-up.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "minigames/apps/CursorApp.h"
#include "minigames/button_effect.h"
#include "minigames/ui/G8.h"
#include "platform/core/runtime.h"
#include "tests/minigames/task_host.h"

namespace {

using task_host::drag;

using platform::ColorMatrixFilter;
using platform::MovieClip;
using platform::Runtime;

// The shipped Task8 as the round shows it; the host counts what the task reports and leaves the
// task on "GameExit".
class G8Test : public ::testing::Test {
public:
    void SetUp() override {
        task_host::startWithShippedArtwork();
        minigames::setButtonEffect([this](const std::shared_ptr<platform::InteractiveObject>& b) { bounced.push_back(b->name()); });
        stageListenersBefore = Runtime::current().stage()->listenerCount();
        host.show("Task8");
        game = host.task<ui::G8>();
        ASSERT_TRUE(game);
    }

    // A fresh instance of the task, as opening it again in the round gives.
    void reopen() {
        host.reopen();
        game = host.task<ui::G8>();
    }
    std::shared_ptr<MovieClip> piece(int n) const { return game->child<MovieClip>("p" + std::to_string(n)); }
    std::shared_ptr<platform::DisplayObject> silhouette(int n) const {
        return game->mc->getChildByName("p" + std::to_string(n));
    }
    // Where piece n belongs, in the task clip's (here the stage's) coordinates.
    platform::Point home(int n) const { return {silhouette(n)->x() + game->mc->x(), silhouette(n)->y() + game->mc->y()}; }
    bool darkened(int n) const { return !silhouette(n)->filters().empty(); }
    // Drags piece n by its registration point so that it is released at (x, y).
    void dropAt(int n, double x, double y) { drag({piece(n)->x(), piece(n)->y()}, {x, y}); }

    task_host::Host host;
    std::shared_ptr<ui::G8> game;
    std::vector<std::string> bounced;
    size_t stageListenersBefore = 0;
};

TEST_F(G8Test, EverySilhouetteStartsDarkenedByTheOneFilter) {
    EXPECT_EQ(game->totals, 9);
    EXPECT_EQ(game->right, 0);
    EXPECT_FALSE(game->done_mc->visible());
    EXPECT_EQ(bounced, (std::vector<std::string>{"exit_mc"}));
    const std::array<double, 20> darker = {1, 0, 0, 0, -85, 0, 1, 0, 0, -85, 0, 0, 1, 0, -85, 0, 0, 0, 1, 0};
    auto first = std::dynamic_pointer_cast<ColorMatrixFilter>(silhouette(1)->filters().at(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->matrix, darker);
    for (int n = 1; n <= 9; ++n) {
        ASSERT_EQ(silhouette(n)->filters().size(), 1u) << n;
        EXPECT_EQ(silhouette(n)->filters()[0], first) << n;
        // Otherwise a tap would place it without a drag.
        EXPECT_GE(platform::Point::distance({piece(n)->x(), piece(n)->y()}, home(n)), 15) << "p" << n;
    }
}

TEST_F(G8Test, APieceSnapsOnlyCloserThanFifteenUnits) {
    struct Case {
        double dx, dy;
        bool placed;
    } cases[] = {
        {0, 0, true}, {14.99, 0, true}, {15, 0, false}, {0, -14.99, true}, {0, 15, false},
        {9, 12, false},  // exactly 15 on a slant
        {-9, -11.9, true},
    };
    for (const auto& c : cases) {
        reopen();
        auto at = home(1);
        dropAt(1, at.x + c.dx, at.y + c.dy);
        std::string what = "released at (" + std::to_string(c.dx) + ", " + std::to_string(c.dy) + ") from its place";
        EXPECT_EQ(piece(1)->visible(), !c.placed) << what;
        EXPECT_EQ(darkened(1), !c.placed) << what;
        EXPECT_EQ(game->right, c.placed ? 1 : 0) << what;
        auto start = minigames::DragGame::initPos(*piece(1));
        EXPECT_EQ(piece(1)->x(), start->x) << what << ": back where it lay";
        EXPECT_EQ(piece(1)->y(), start->y) << what;
    }
}

TEST_F(G8Test, APieceFitsOnlyItsOwnSilhouette) {
    auto other = home(2);
    dropAt(1, other.x, other.y);
    EXPECT_TRUE(piece(1)->visible());
    EXPECT_TRUE(darkened(1));
    EXPECT_TRUE(darkened(2));
    EXPECT_EQ(game->right, 0);
}

TEST_F(G8Test, ATapPlacesAPieceThatAlreadyLiesOnItsSilhouette) {
    // The silhouette moves under the piece after set-up: 5 units from the piece's point.
    silhouette(3)->setX(piece(3)->x() - game->mc->x() + 3);
    silhouette(3)->setY(piece(3)->y() - game->mc->y() + 4);
    drag({piece(3)->x(), piece(3)->y()}, {piece(3)->x(), piece(3)->y()});
    EXPECT_FALSE(piece(3)->visible());
    EXPECT_FALSE(darkened(3));
}

TEST_F(G8Test, EachSilhouetteLightsUpWithItsOwnPieceAndTheNinthCompletes) {
    const int order[] = {5, 9, 1, 7, 3, 2, 8, 4, 6};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(host.completions, 0) << "before p" << order[i];
        auto at = home(order[i]);
        dropAt(order[i], at.x, at.y);
        for (int n = 1; n <= 9; ++n) {
            bool placed = false;
            for (int j = 0; j <= i; ++j) placed = placed || order[j] == n;
            EXPECT_EQ(darkened(n), !placed) << "p" << n << " after placing p" << order[i];
        }
    }
    EXPECT_EQ(host.completions, 1);
    EXPECT_TRUE(game->done_mc->visible());
    EXPECT_EQ(game->right, 9);

    std::weak_ptr<ui::G8> task = game;
    auto exit = task_host::centre(*game->exit_mc);
    game.reset();
    drag(exit, exit);
    EXPECT_EQ(host.panel->currentFrame(), 2);
    EXPECT_EQ(Runtime::current().stage()->listenerCount(), stageListenersBefore);
    EXPECT_EQ(apps::CursorApp::cursor(), nullptr);
    EXPECT_TRUE(task.expired());
}

}  // namespace
