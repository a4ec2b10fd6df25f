/*
 * Builds a small G5 library by hand, shows the task through the task host and drives it with
 * pointer events given in stage coordinates. start() must run before each case: it registers the
 * class, adds and checks the symbols, and leaves the shown task in `game`. A stroke is a press on
 * the current arrow, some moves and a release. The tests check that a strand turns to its second
 * frame only when the moves pass every round point of its arrow, and that the arrows advance with
 * the strands. They also check that the eighth strand reports one completion, and that leaving or
 * pressing again mid-stroke leaves no stale listener, line or cursor.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "minigames/apps/CursorApp.h"
#include "minigames/register.h"
#include "minigames/ui/G5.h"
#include "platform/artwork/validate.h"
#include "platform/core/runtime.h"
#include "tests/minigames/task_host.h"
#include "tests/test_support/symbols.h"

namespace {

using task_host::pointer;
using test_support::symbol;
using test_support::place;

namespace et = platform::event_type;
using platform::MovieClip;
using platform::Placement;
using platform::PointerEvent;
using platform::Runtime;
using platform::SymbolDef;

using Moves = std::vector<platform::Point>;

// The task as the round shows it, at (50, 30), over a 400 x 300 background; the stage beyond it is
// empty. Every arrow is a 10 x 80 bar at stage (145..155, 80..160) with two round points (radius
// 8) at stage (150, 100) and (150, 140), except arrow 2, which has none. arrow_mc also draws a
// small handle at stage (250..270, 80..90), so it can still be pressed on its empty frame 9. The
// strands stand below, at stage y 180..280.
class G5Test : public ::testing::Test {
public:
    // kBody is the press point: y 85 lies on the bar (80..160) but above the first point's circle
    // (92..108), so a press there hits the arrow and flags no point. kPt1 and kPt2 are the two
    // point centres.
    static constexpr double kX = 150, kBody = 85, kPt1 = 100, kPt2 = 140;

    // Each test starts with a freshly shown task; the looped tests call start() again so that
    // every case begins from checkId 1.
    void SetUp() override { start(); }

    void start() {
        task_host::startRuntime();
        auto& rt = Runtime::current();
        // The class must be registered before the "task" symbol, which names ui::G5, is shown.
        minigames::registerG5(rt.classes());
        auto& lib = rt.library();
        auto dot = symbol("dot", 1);
        dot->graphics.beginFill(0xff3d7f);
        dot->graphics.drawCircle(0, 0, 8);
        lib.addSymbol(dot);
        auto box = symbol("box", 1);
        box->graphics.beginFill(0x00aa00);
        box->graphics.drawRect(-10, -10, 20, 20);
        lib.addSymbol(box);
        // The bar hangs 80 units down from its registration point and is centred on it across; the
        // arrows below reuse it with and without points.
        auto bar = [](const std::string& id) {
            auto def = symbol(id, 1);
            def->graphics.beginFill(0xffffff);
            def->graphics.drawRect(-5, 0, 10, 80);
            return def;
        };
        auto arrow = bar("arrow");
        // With the arrow's top at stage y 80, these points sit at stage y 100 and 140.
        place(*arrow, 1, "pt1", "dot", 0, 20);
        place(*arrow, 1, "pt2", "dot", 0, 60);
        lib.addSymbol(arrow);
        lib.addSymbol(bar("bareArrow"));
        // Frame k holds arrow ak for k 1..8 and frame 9 holds none. The rect belongs to the
        // symbol, so at task (100, 50) it shows at stage (250..270, 80..90) on every frame, frame
        // 9 included.
        auto arrows = symbol("arrows", 9);
        arrows->graphics.beginFill(0x3366ff);
        arrows->graphics.drawRect(100, 0, 20, 10);
        for (int k = 1; k <= 8; ++k) place(*arrows, k, "a" + std::to_string(k), k == 2 ? "bareArrow" : "arrow");
        lib.addSymbol(arrows);
        auto strand = symbol("strand", 2);
        strand->graphics.beginFill(0x8a4b25);
        strand->graphics.drawRect(0, 0, 10, 100);
        lib.addSymbol(strand);
        auto hair = symbol("hair", 1);
        // Strand bk sits at hair x 200 + 15k: b1 at stage x 265 through b8 at 370, each 10 wide
        // and 100 tall from stage y 180.
        for (int k = 1; k <= 8; ++k) place(*hair, 1, "b" + std::to_string(k), "strand", 200 + 15 * k, 150);
        lib.addSymbol(hair);
        auto task = symbol("task", 1, "ui::G5");
        task->graphics.beginFill(0xfffaf2);
        task->graphics.drawRect(0, 0, 400, 300);
        place(*task, 1, "hair_mc", "hair");
        place(*task, 1, "arrow_mc", "arrows", 100, 50);
        place(*task, 1, "done_mc", "box", 20, 20);
        place(*task, 1, "exit_mc", "box", 380, 20);
        lib.addSymbol(task);
        // The artwork is checked against the registered classes before the task is shown.
        platform::validateArtwork(lib, rt.classes());
        // Shown at (50, 30), so task coordinates are stage coordinates less (50, 30).
        host.show("task", {50, 30});
        game = host.task<ui::G5>();
        // A failed ASSERT here leaves only start(), not the calling test.
        ASSERT_TRUE(game);
    }

    // A press on the arrow's body, a move to every position, a release at the last.
    static void stroke(const Moves& moves) {
        task_host::down({kX, kBody});
        for (auto p : moves) task_host::move(p);
        task_host::up(moves.back());
    }
    static Moves alongArrow() { return {{kX, kPt1}, {kX, kPt2}}; }
    std::shared_ptr<MovieClip> strand(int k) const { return game->hair_mc->child<MovieClip>("b" + std::to_string(k)); }
    const platform::Graphics& lineGraphics() const { return game->line.shape()->graphics(); }
    // A stroke is open while the task listens for moves or releases.
    bool stroking() const { return game->hasEventListener(et::MOUSE_MOVE) || game->hasEventListener(et::MOUSE_UP); }

    task_host::Host host;
    std::shared_ptr<ui::G5> game;
};

TEST_F(G5Test, SetUpShowsTheFirstArrowAndEveryStrandTangled) {
    for (int k = 0; k < 3; ++k) Runtime::current().frame();  // the clips would play on if not stopped
    EXPECT_EQ(game->arrow_mc->currentFrame(), 1);
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(strand(k)->currentFrame(), 1) << k;
        EXPECT_FALSE(strand(k)->mouseChildren()) << k;
        EXPECT_FALSE(strand(k)->buttonMode()) << k;
    }
    // checkId is the number of the strand and arrow in play, from 1; right counts the strands
    // combed so far.
    EXPECT_EQ(game->checkId, 1);
    EXPECT_EQ(game->right, 0);
    ASSERT_TRUE(game->line.shape());
    EXPECT_EQ(game->getChildAt(game->numChildren() - 1), game->line.shape()) << "the line lies above the artwork";
    EXPECT_TRUE(game->arrow_mc->hasEventListener(et::MOUSE_DOWN));
    EXPECT_FALSE(stroking());
    EXPECT_FALSE(game->done_mc->visible());
}

// The fast case moves to y 90 and 150, just outside the radius-8 circles around 100 and 140, so
// only the move positions themselves are tested and neither point is flagged.
TEST_F(G5Test, AStrokeCombsTheCurrentStrandOnlyWhenEveryPointWasUnderTheFinger) {
    struct Case {
        const char* what;
        Moves moves;
        bool combed;
    } cases[] = {
        {"root to tip", alongArrow(), true},
        {"tip to root", {{kX, kPt2}, {kX, kPt1}}, true},
        {"a fast move jumps over a point", {{kX, kPt1 - 10}, {kX, kPt2 + 10}}, false},
        {"only the first point", {{kX, kPt1}}, false},
    };
    for (const auto& c : cases) {
        start();
        // A filter is put on strand 1 first, so each case can show that combing clears the
        // strand's filters and that a failed stroke keeps them.
        strand(1)->setFilters({std::make_shared<platform::ColorMatrixFilter>(std::array<double, 20>{})});
        stroke(c.moves);
        EXPECT_FALSE(stroking()) << c.what;
        EXPECT_EQ(strand(1)->currentFrame(), c.combed ? 2 : 1) << c.what;
        EXPECT_EQ(strand(1)->filters().empty(), c.combed) << c.what;
        EXPECT_EQ(game->arrow_mc->currentFrame(), c.combed ? 2 : 1) << c.what;
        EXPECT_EQ(game->checkId, c.combed ? 2 : 1) << c.what;
        EXPECT_EQ(game->right, c.combed ? 1 : 0) << c.what;
        EXPECT_EQ(strand(2)->currentFrame(), 1) << c.what;
    }
}

TEST_F(G5Test, MovesOffTheTaskClipAreNotHeardButAReleaseThereEndsTheStroke) {
    for (bool bothPoints : {true, false}) {
        SCOPED_TRACE(bothPoints ? "both points passed" : "the second point missed");
        start();
        pointer(PointerEvent::Kind::Down, kX, kBody);
        pointer(PointerEvent::Kind::Move, kX, kPt1);
        // Counts the commands of the line's last run after one move on the task, so the move off
        // the task can be shown to add none.
        size_t commands = lineGraphics().runs().back().commands.size();
        pointer(PointerEvent::Kind::Move, 700, 560);  // nothing of the task lies there
        EXPECT_EQ(lineGraphics().runs().back().commands.size(), commands) << "the line does not grow";
        if (bothPoints) pointer(PointerEvent::Kind::Move, kX, kPt2);
        // The release lies off the task too, yet it still ends the stroke and clears the line;
        // with both points passed it combs strand 1.
        pointer(PointerEvent::Kind::Up, 700, 550);
        EXPECT_FALSE(stroking());
        EXPECT_TRUE(lineGraphics().empty());
        EXPECT_EQ(strand(1)->currentFrame(), bothPoints ? 2 : 1);
        pointer(PointerEvent::Kind::Move, kX, kPt1);  // no button held: nothing is drawn
        EXPECT_TRUE(lineGraphics().empty());
    }
}

TEST_F(G5Test, APressDuringAnOpenStrokeStartsItAgainWithANewLineAndClearedFlags) {
    // A second press with no release between (one the window never passed on).
    pointer(PointerEvent::Kind::Down, kX, kBody);
    pointer(PointerEvent::Kind::Move, kX, kPt1);
    pointer(PointerEvent::Kind::Down, kX + 4, 150);  // on the arrow's bar, beside the red line
    const auto& runs = lineGraphics().runs();
    ASSERT_EQ(runs.size(), 1u) << "the old line is cleared";
    EXPECT_EQ(runs[0].line.thickness, 3);
    EXPECT_EQ(runs[0].line.color, 0xFF0000u);
    // The new line starts with a MoveTo at the second press in task coordinates: (154 - 50, 150 -
    // 30) = (104, 120). y 150 lies outside the second point's circle (132..148), so the press
    // flags no point.
    const auto& start = runs[0].commands.back();
    EXPECT_EQ(start.op, platform::DrawCommand::Op::MoveTo);
    EXPECT_EQ(start.x1, kX + 4 - 50) << "task clip coordinates";
    EXPECT_EQ(start.y1, 150 - 30);
    pointer(PointerEvent::Kind::Move, kX, kPt2);
    pointer(PointerEvent::Kind::Up, kX, kPt2);
    EXPECT_EQ(strand(1)->currentFrame(), 1) << "the first point's flag went with the old stroke";
}

TEST_F(G5Test, StrandsGoInOrderAndTheEighthCompletesOnceAfterWhichPressesStartNothing) {
    stroke(alongArrow());
    ASSERT_EQ(game->checkId, 2);
    pointer(PointerEvent::Kind::Down, kX, kBody);  // arrow 2 has no points: any stroke passes
    pointer(PointerEvent::Kind::Up, kX, kBody);
    ASSERT_EQ(strand(2)->currentFrame(), 2);
    // With the arrows on frame k, each full stroke combs strand k.
    for (int k = 3; k <= 7; ++k) stroke(alongArrow());
    EXPECT_EQ(host.completions, 0);
    EXPECT_FALSE(game->done_mc->visible());
    for (int k = 1; k <= 7; ++k) EXPECT_EQ(strand(k)->currentFrame(), 2) << k;
    EXPECT_EQ(strand(8)->currentFrame(), 1);
    stroke(alongArrow());
    EXPECT_EQ(game->right, 8);
    // Frame 9 of the arrows holds no arrow, only the handle.
    EXPECT_EQ(game->arrow_mc->currentFrame(), 9);
    EXPECT_EQ(host.completions, 1);
    EXPECT_TRUE(game->done_mc->visible());

    pointer(PointerEvent::Kind::Down, 260, 85);  // the handle of the empty arrow clip
    // The press hits the arrow clip but starts no line and no listener, since every strand is
    // combed.
    EXPECT_TRUE(lineGraphics().empty());
    EXPECT_FALSE(stroking());
    pointer(PointerEvent::Kind::Up, 260, 85);
    // checkId stays at 9 after the eighth strand, and this release adds no second completion.
    EXPECT_EQ(game->checkId, 9);
    EXPECT_EQ(host.completions, 1);
}

TEST_F(G5Test, LeavingDuringAStrokeLeavesNoListenerOrCursorBehind) {
    pointer(PointerEvent::Kind::Down, kX, kBody);
    pointer(PointerEvent::Kind::Move, kX, kPt1);
    ASSERT_TRUE(stroking());
    host.leave();  // the task leaves the stage
    EXPECT_EQ(game->parent(), nullptr);
    // Leaving mid-stroke removes the listeners of the task, the arrow clip and the stage, and
    // clears the half-drawn line.
    EXPECT_EQ(game->listenerCount(), 0u);
    EXPECT_EQ(game->arrow_mc->listenerCount(), 0u);
    EXPECT_EQ(Runtime::current().stage()->listenerCount(), 0u);
    EXPECT_TRUE(lineGraphics().empty());
    EXPECT_EQ(apps::CursorApp::cursor(), nullptr);
    game->destroy();  // a second clean-up changes nothing
    EXPECT_EQ(game->listenerCount(), 0u);
    EXPECT_EQ(game->arrow_mc->listenerCount(), 0u);
}

}  // namespace
