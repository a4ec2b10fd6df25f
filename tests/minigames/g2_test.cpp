/*
 * Tests the leg-tracing task on a small artwork built in the fixture: each of two legs steps
 * through arrow frames, and a stroke moves a leg on only when the finger passed over every point
 * of its current arrow. SetUp registers the task class, builds dot, box, arrow, leg and task
 * symbols, validates the library and shows the task at (50, 30). Tests then drive the pointer
 * through the task_host helpers. They check leg frames, the per-leg point totals, the red line's
 * drawing commands, the stage's listeners during a stroke, and the clean-up when the task leaves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "minigames/apps/CursorApp.h"
#include "minigames/register.h"
#include "minigames/ui/G2.h"
#include "platform/artwork/validate.h"
#include "platform/core/runtime.h"
#include "tests/minigames/task_host.h"
#include "tests/test_support/symbols.h"

namespace {

using test_support::symbol;
using test_support::place;
using task_host::pointer;
using task_host::stroke;

namespace et = platform::event_type;
using platform::MovieClip;
using platform::Placement;
using platform::PointerEvent;
using platform::Runtime;
using platform::SymbolDef;

using Moves = std::vector<platform::Point>;

// The task as the round shows it, at (50, 30) so that the task clip's coordinates differ from
// the stage's. Each leg is a 60 x 140 block; its arrows 1 and 3..6
// have three round points (radius 8) at 20, 60 and 100 below the leg's top, arrow 2 has none.
// Leg 1's points lie at stage x = 150, leg 2's at x = 350, both at stage y = 150, 190, 230.
class G2Test : public ::testing::Test {
public:
    // Leg 1 is placed at task x 100 and leg 2 at 300, and the task sits at x 50, so their point
    // columns are at stage x 150 and 350.
    static constexpr double kLeg1X = 150, kLeg2X = 350;
    // The legs sit at task y 100 and the task at y 30, so points at 20, 60 and 100 inside the leg
    // land at stage y 150, 190 and 230.
    static constexpr double kPointY[3] = {150, 190, 230};

    void SetUp() override { start(); }

    // Rebuilds the runtime, library and task from nothing, so a test can call it again to start a
    // case on a fresh task with both legs on frame 1.
    void start() {
        task_host::startRuntime();
        auto& rt = Runtime::current();
        minigames::registerG2(rt.classes());
        auto& lib = rt.library();
        auto dot = symbol("dot", 1);
        dot->graphics.beginFill(0xff3d7f);
        dot->graphics.drawCircle(0, 0, 8);
        lib.addSymbol(dot);
        auto box = symbol("box", 1);
        box->graphics.beginFill(0x00aa00);
        box->graphics.drawRect(-10, -10, 20, 20);
        lib.addSymbol(box);
        auto arrow = symbol("arrow", 1);
        // Places pt1..pt3 at arrow x 0 and y 20 + 40·(k−1), that is 20, 60 and 100.
        for (int k = 1; k <= 3; ++k) place(*arrow, 1, "pt" + std::to_string(k), "dot", 0, 20 + 40 * (k - 1));
        lib.addSymbol(arrow);
        lib.addSymbol(symbol("bareArrow", 1));
        // Seven frames, with an arrow placed only on frames 1 to 6; frame 2 uses bareArrow, so
        // that arrow has no points to trace.
        auto leg = symbol("leg", 7);
        leg->graphics.beginFill(0xffd9b8);
        leg->graphics.drawRect(-30, 0, 60, 140);
        for (int f = 1; f <= 6; ++f) place(*leg, f, "arrow" + std::to_string(f), f == 2 ? "bareArrow" : "arrow");
        lib.addSymbol(leg);
        auto task = symbol("task", 1, "ui::G2");
        place(*task, 1, "leg1", "leg", 100, 100);
        place(*task, 1, "leg2", "leg", 300, 100);
        place(*task, 1, "done_mc", "box", 200, 20);
        place(*task, 1, "exit_mc", "box", 400, 20);
        lib.addSymbol(task);
        // Checks the library against the registered classes before the task is shown.
        platform::validateArtwork(lib, rt.classes());
        host.show("task", {50, 30});
        game = host.task<ui::G2>();
        ASSERT_TRUE(game);
    }

    static Moves alongArrow(double x) { return {{x, kPointY[0]}, {x, kPointY[1]}, {x, kPointY[2]}}; }
    // Each call strokes the same column `arrows` times, and each passing stroke moves the leg on
    // one frame.
    static void traceLeg(double x, int arrows) {
        for (int k = 0; k < arrows; ++k) stroke(alongArrow(x));
    }
    // Only valid while the task has its line shape; after leaving, line.shape() is null.
    const platform::Graphics& lineGraphics() const { return game->line.shape()->graphics(); }

    task_host::Host host;
    std::shared_ptr<ui::G2> game;
};

TEST_F(G2Test, SetUpStopsBothLegsOnTheirFirstArrowAndCountsItsPoints) {
    for (int k = 0; k < 3; ++k) Runtime::current().frame();  // legs would play on if not stopped
    EXPECT_EQ(game->leg1->currentFrame(), 1);
    EXPECT_EQ(game->leg2->currentFrame(), 1);
    // totals is indexed by leg number and holds the point count of that leg's current arrow: 3 for
    // arrow 1.
    EXPECT_EQ(game->totals[1], 3);
    EXPECT_EQ(game->totals[2], 3);
    EXPECT_EQ(game->finished, 0);
    ASSERT_TRUE(game->line.shape());
    // The line shape is the task's last child, so it is drawn over the legs.
    EXPECT_EQ(game->getChildAt(game->numChildren() - 1), game->line.shape()) << "the line lies above the artwork";
    EXPECT_TRUE(game->leg1->hasEventListener(et::MOUSE_DOWN));
    EXPECT_TRUE(game->leg2->hasEventListener(et::MOUSE_DOWN));
    EXPECT_FALSE(game->done_mc->visible());
}

TEST_F(G2Test, AStrokeMovesItsLegOnOnlyWhenEveryPointWasUnderTheFinger) {
    const double x = kLeg1X;
    struct Case {
        const char* what;
        Moves moves;
        int frame;
    } cases[] = {
        {"in order", alongArrow(x), 2},
        {"reverse, crossing points again", {{x, 230}, {x, 190}, {x, 230}, {x, 150}, {x, 190}}, 2},
        {"a fast move jumps over the middle point", {{x, 150}, {x, 230}}, 1},
        {"off the round dot, inside its bounding box", {{x, 150}, {x + 7, 197}, {x, 230}}, 1},
        {"leaves the leg and is released far off the task", {{x, 150}, {x, 190}, {x, 230}, {700, 560}}, 2},
        {"starts on the leg below the points", {{x, 235}, {x, 230}, {x, 190}, {x, 150}}, 2},
    };
    // A fresh start per case, so no flags or frames carry over from the case before.
    for (const auto& c : cases) {
        start();
        stroke(c.moves);
        EXPECT_EQ(game->leg1->currentFrame(), c.frame) << c.what;
        EXPECT_EQ(game->leg2->currentFrame(), 1) << c.what;
    }
}

TEST_F(G2Test, AFailedStrokeLeavesTheArrowToBeTracedAfreshAndTheNextPressResetsTheFlags) {
    // Crosses pt1 and pt2 only, so the arrow is not passed and the leg stays on frame 1.
    stroke({{kLeg1X, 150}, {kLeg1X, 190}});  // misses the last point
    ASSERT_EQ(game->leg1->currentFrame(), 1);
    stroke({{kLeg1X, 230}});  // would pass if the flags of the failed stroke were kept
    EXPECT_EQ(game->leg1->currentFrame(), 1);
    stroke(alongArrow(kLeg1X));
    EXPECT_EQ(game->leg1->currentFrame(), 2);
}

// Stage (150, 190) minus the task's (50, 30) gives task (100, 160). The line is one run, 4 thick,
// red and fully opaque: a MoveTo at the press point, then a LineTo to the finger.
TEST_F(G2Test, TheRedLineFollowsTheFingerInTheTaskClipsCoordinatesAndGoesAtTheRelease) {
    pointer(PointerEvent::Kind::Down, kLeg1X, 150);
    pointer(PointerEvent::Kind::Move, kLeg1X, 190);
    const auto& runs = lineGraphics().runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].line.thickness, 4);
    EXPECT_EQ(runs[0].line.color, 0xFF0000u);
    EXPECT_EQ(runs[0].line.alpha, 1);
    ASSERT_FALSE(runs[0].commands.empty());
    const auto& to = runs[0].commands.back();
    EXPECT_EQ(to.op, platform::DrawCommand::Op::LineTo);
    EXPECT_EQ(to.x1, kLeg1X - 50);
    EXPECT_EQ(to.y1, 190 - 30);
    const auto& from = runs[0].commands[runs[0].commands.size() - 2];
    EXPECT_EQ(from.op, platform::DrawCommand::Op::MoveTo);
    EXPECT_EQ(from.x1, kLeg1X - 50);
    EXPECT_EQ(from.y1, 150 - 30);
    pointer(PointerEvent::Kind::Up, kLeg1X, 190);
    // The release clears the whole drawing.
    EXPECT_TRUE(lineGraphics().empty());
}

TEST_F(G2Test, TheStageHearsTheFingerOnlyDuringAStroke) {
    auto* stage = Runtime::current().stage().get();
    EXPECT_FALSE(stage->hasEventListener(et::MOUSE_MOVE));
    pointer(PointerEvent::Kind::Down, kLeg1X, 150);
    EXPECT_TRUE(stage->hasEventListener(et::MOUSE_MOVE));
    EXPECT_TRUE(stage->hasEventListener(et::MOUSE_UP));
    // Released far off the task, yet the stage's listeners are still removed.
    pointer(PointerEvent::Kind::Up, 700, 560);
    EXPECT_FALSE(stage->hasEventListener(et::MOUSE_MOVE));
    EXPECT_FALSE(stage->hasEventListener(et::MOUSE_UP));
    // A press off the legs starts nothing.
    pointer(PointerEvent::Kind::Down, 250, 150);
    EXPECT_FALSE(stage->hasEventListener(et::MOUSE_MOVE));
    EXPECT_TRUE(lineGraphics().empty());
}

TEST_F(G2Test, TheSecondLegToFinishCompletesTheTaskOnceAndFinishedLegsIgnorePresses) {
    stroke(alongArrow(kLeg1X));
    ASSERT_EQ(game->leg1->currentFrame(), 2);
    EXPECT_EQ(game->totals[1], 0) << "arrow 2 has no points";
    stroke({{kLeg1X, 150}});  // a bare tap passes an arrow without points
    ASSERT_EQ(game->leg1->currentFrame(), 3);
    // Arrows 3 to 6 take four full strokes and bring the leg to its finished frame.
    traceLeg(kLeg1X, 4);
    ASSERT_EQ(game->leg1->currentFrame(), ui::G2::kFinishedFrame);
    EXPECT_EQ(game->finished, 1);
    EXPECT_EQ(host.completions, 0) << "the first finished leg does not win";
    // A finished leg loses its press listener, which is why the next press starts no line.
    EXPECT_FALSE(game->leg1->hasEventListener(et::MOUSE_DOWN));
    EXPECT_FALSE(game->done_mc->visible());

    pointer(PointerEvent::Kind::Down, kLeg1X, 150);  // the finished leg starts no stroke
    EXPECT_TRUE(lineGraphics().empty());
    EXPECT_FALSE(Runtime::current().stage()->hasEventListener(et::MOUSE_UP));
    pointer(PointerEvent::Kind::Up, kLeg1X, 150);

    // Leg 2 goes the same way: a trace, a tap for its bare arrow 2, then three traces to frame 6.
    traceLeg(kLeg2X, 1);
    stroke({{kLeg2X, 150}});
    traceLeg(kLeg2X, 3);
    EXPECT_EQ(game->leg2->currentFrame(), 6);
    EXPECT_EQ(host.completions, 0);
    traceLeg(kLeg2X, 1);
    EXPECT_EQ(game->leg2->currentFrame(), ui::G2::kFinishedFrame);
    EXPECT_EQ(game->finished, 2);
    EXPECT_EQ(host.completions, 1);
    EXPECT_TRUE(game->done_mc->visible());
    // More strokes on either finished leg do not complete the task a second time.
    traceLeg(kLeg2X, 2);
    traceLeg(kLeg1X, 2);
    EXPECT_EQ(host.completions, 1);
}

TEST_F(G2Test, LeavingDuringAStrokeLeavesNoListenerShapeOrCursorBehind) {
    auto* stage = Runtime::current().stage().get();
    pointer(PointerEvent::Kind::Down, kLeg1X, 150);
    pointer(PointerEvent::Kind::Move, kLeg1X, 190);
    auto shape = game->line.shape();
    // Leaves in the middle of a stroke, with the stage still listening for moves and the release.
    host.leave();  // the task leaves the stage
    EXPECT_EQ(game->parent(), nullptr);
    EXPECT_EQ(stage->listenerCount(), 0u);
    EXPECT_EQ(game->listenerCount(), 0u);
    EXPECT_EQ(game->leg1->listenerCount(), 0u);
    EXPECT_EQ(game->leg2->listenerCount(), 0u);
    EXPECT_EQ(shape->parent(), nullptr);
    EXPECT_EQ(game->line.shape(), nullptr);
    EXPECT_EQ(apps::CursorApp::cursor(), nullptr);
    game->destroy();  // a second clean-up changes nothing
    EXPECT_EQ(game->leg1->listenerCount(), 0u);
    // The late release finds no listener, and leg 1 stays on frame 1.
    pointer(PointerEvent::Kind::Up, kLeg1X, 190);
    EXPECT_EQ(game->leg1->currentFrame(), 1);
}

}  // namespace
