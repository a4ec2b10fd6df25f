// The drag mechanics shared by the basket and the shape puzzle, on a probe task whose drop test
// the test decides, driven by real pointer input through the runtime's hit test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "minigames/apps/CursorApp.h"
#include "minigames/mechanics/dragging.h"
#include "platform/core/runtime.h"
#include "tests/test_support/symbols.h"

namespace {

using test_support::symbol;
using test_support::place;
using test_support::pointer;

namespace et = platform::event_type;
using platform::Event;
using platform::EventListener;
using platform::MovieClip;
using platform::Placement;
using platform::PointerEvent;
using platform::Runtime;
using platform::SymbolDef;

// Logs what the mechanics ask of the task; `hits` is the drop test.
class ProbeDrag : public minigames::DragGame {
public:
    // The calls the mechanics made, in order. The fixture's TaskComplete listener appends here
    // too, so completion is ordered against reveals.
    std::vector<std::string> log;
    // Defaults to false, so every drop misses until a test sets it.
    std::function<bool(MovieClip&)> hits = [](MovieClip&) { return false; };

protected:
    void prepare_target(MovieClip& item) override { log.push_back("prepare " + item.name()); }
    bool drop_hits(MovieClip& item) override {
        // Coordinates are truncated to int so tests compare exact strings; they show where the
        // item was when tested.
        log.push_back("test " + item.name() + " at " + std::to_string(int(item.x())) + "," + std::to_string(int(item.y())));
        return hits(item);
    }
    void reveal(MovieClip& item) override {
        // Visibility is logged at the call, showing that reveal runs before the placed item is
        // hidden.
        log.push_back("reveal " + item.name() + (item.visible() ? " while visible" : " while hidden"));
    }
};

// The pointer moves to the spot first, so the press lands there.
void press(double x, double y) {
    pointer(PointerEvent::Kind::Move, x, y);
    pointer(PointerEvent::Kind::Down, x, y);
}
void moveTo(double x, double y) { pointer(PointerEvent::Kind::Move, x, y); }
void release(double x, double y) { pointer(PointerEvent::Kind::Up, x, y); }
// The midpoint move gives the drag at least one intermediate move before the final one.
void drag(double fromX, double fromY, double toX, double toY) {
    press(fromX, fromY);
    moveTo((fromX + toX) / 2, (fromY + toY) / 2);
    moveTo(toX, toY);
    release(toX, toY);
}

// Panel frame 1: a probe task with items p1 (100, 100), p2 (200, 100), the done sign, p3
// (300, 100) and the exit button, in this order (layers 0 to 4); items are 20 x 20 squares
// centred on their place. Frame 2 is empty; frame 3 holds a task whose series starts at p2.
class DraggingTest : public ::testing::Test {
public:
    void SetUp() override {
        auto& rt = Runtime::current();
        rt.classes().add<ProbeDrag>("ProbeDrag", {"done_mc", "exit_mc"});
        auto& lib = rt.library();
        auto square = symbol("square", 1);
        square->graphics.beginFill(0xff8800);
        // A 20 x 20 square centred on the registration point: a press within 10 of an item's place
        // hits it.
        square->graphics.drawRect(-10, -10, 20, 20);
        lib.addSymbol(square);
        auto task = symbol("task", 1, "ProbeDrag");
        place(*task, 1, "p1", "square", 100, 100);
        place(*task, 1, "p2", "square", 200, 100);
        // done_mc sits between p2 and p3, so p3's recorded layer is 3, not 2.
        place(*task, 1, "done_mc", "square", 400, 400);
        place(*task, 1, "p3", "square", 300, 100);
        // exit_mc is placed last, so it is topmost until an item is lifted.
        place(*task, 1, "exit_mc", "square", 700, 50);
        lib.addSymbol(task);
        auto gap = symbol("gap_task", 1, "ProbeDrag");
        place(*gap, 1, "p2", "square", 200, 100);
        place(*gap, 1, "done_mc", "square", 400, 400);
        place(*gap, 1, "exit_mc", "square", 700, 50);
        lib.addSymbol(gap);
        auto panel = symbol("panel", 3);
        place(*panel, 1, "task", "task");
        // Frame 3 holds a task with p2 but no p1.
        place(*panel, 3, "task", "gap_task");
        lib.addSymbol(panel);
        auto main = symbol("main", 1);
        place(*main, 1, "panel_mc", "panel");
        lib.addSymbol(main);
        panel_ = rt.startMainTimeline("main")->child<MovieClip>("panel_mc");
        // Stopped so frames change only through gotoAndStop.
        panel_->stop();
        panel_->addEventListener(ui::BaseGame::TASK_COMPLETE, EventListener::lambda(this, [this](Event&) {
                                     game()->log.push_back("TaskComplete");
                                 }));
        ASSERT_TRUE(game());
        // Clears the prepare entries from set-up, so each test's log holds only its own calls.
        game()->log.clear();
    }

    std::shared_ptr<ProbeDrag> game() const { return panel_->child<ProbeDrag>("task"); }
    std::shared_ptr<MovieClip> item(int n) const { return game()->child<MovieClip>("p" + std::to_string(n)); }
    // Counts only mouse-move and mouse-up on the stage, which the mechanics hold only while a drag
    // runs.
    size_t stageListeners() const {
        auto& st = *Runtime::current().stage();
        return st.listenerCount(et::MOUSE_MOVE) + st.listenerCount(et::MOUSE_UP);
    }
    std::vector<std::string> log() const { return game()->log; }

    std::shared_ptr<MovieClip> panel_;
};

TEST_F(DraggingTest, SetUpRecordsEachItemsPlaceAndLayerAndPreparesItsTarget) {
    auto fresh = game();
    panel_->gotoAndStop(2);
    // Passing through empty frame 2 rebuilds the task, so its set-up is logged afresh.
    panel_->gotoAndStop(1);  // a new instance, to see its set-up from the start
    EXPECT_NE(game(), fresh);
    EXPECT_EQ(log(), (std::vector<std::string>{"prepare p1", "prepare p2", "prepare p3"}));
    EXPECT_EQ(game()->totals, 3);
    EXPECT_EQ(game()->right, 0);
    // p1 and p2 are at indices 0 and 1; done_mc takes 2, so p3 is at 3.
    const int layers[] = {0, 1, 3};
    for (int n = 1; n <= 3; ++n) {
        auto home = minigames::DragGame::initPos(*item(n));
        ASSERT_TRUE(home) << n;
        EXPECT_EQ(home->x, 100.0 * n);
        EXPECT_EQ(home->y, 100.0);
        EXPECT_EQ(home->layer, layers[n - 1]);
        EXPECT_FALSE(item(n)->mouseChildren());
        EXPECT_TRUE(item(n)->buttonMode());
        EXPECT_EQ(item(n)->listenerCount(et::MOUSE_DOWN), 1u);
    }
    EXPECT_FALSE(minigames::DragGame::initPos(*game()->exit_mc)) << "only p1, p2, ... are items";
    EXPECT_EQ(stageListeners(), 0u) << "the stage listens only during a drag";
}

TEST_F(DraggingTest, APressLiftsTheItemAboveEverythingAndItFollowsThePointer) {
    // Pressing at (105, 103) on p1, placed at (100, 100), gives an offset of (5, 3): pointer minus
    // item position.
    press(105, 103);
    EXPECT_EQ(game()->dragedItem, item(1));
    EXPECT_EQ(game()->dragOffset, (platform::Point{5, 3}));
    // Lifted to index numChildren() - 1, the top.
    EXPECT_EQ(game()->getChildIndex(item(1).get()), game()->numChildren() - 1) << "above the exit button too";
    EXPECT_EQ(stageListeners(), 2u);
    // Pointer (405, 303) minus offset (5, 3) puts the item at (400, 300).
    moveTo(405, 303);
    EXPECT_EQ(item(1)->x(), 400);
    EXPECT_EQ(item(1)->y(), 300);
    // Pointer (705, 55) minus offset (5, 3) gives (700, 52).
    moveTo(705, 55);  // over the exit button: the move still reaches the stage
    EXPECT_EQ(item(1)->x(), 700);
    EXPECT_EQ(item(1)->y(), 52);
    EXPECT_TRUE(log().empty());
}

TEST_F(DraggingTest, EveryDropSendsTheItemBackToItsPlaceAndLayer) {
    struct Case {
        const char* what;
        bool hits;
        bool placed;
    } cases[] = {{"a drop that misses", false, false}, {"a drop that places", true, true}};
    for (const auto& c : cases) {
        panel_->gotoAndStop(2);
        panel_->gotoAndStop(1);
        game()->log.clear();
        // Captured by reference to c, so each pass uses that case's result.
        game()->hits = [&](MovieClip&) { return c.hits; };
        drag(200, 100, 450, 250);
        std::vector<std::string> expected{"test p2 at 450,250"};
        if (c.placed) expected.push_back("reveal p2 while visible");
        EXPECT_EQ(log(), expected) << c.what << ": the test sees the item where it was released";
        EXPECT_EQ(item(2)->x(), 200) << c.what;
        EXPECT_EQ(item(2)->y(), 100) << c.what;
        // Whether placed or not, p2 returns to layer 1 and its home (200, 100).
        EXPECT_EQ(game()->getChildIndex(item(2).get()), 1) << c.what;
        // Only a placed item is hidden.
        EXPECT_EQ(item(2)->visible(), !c.placed) << c.what;
        EXPECT_EQ(game()->right, c.placed ? 1 : 0) << c.what;
        EXPECT_EQ(stageListeners(), 0u) << c.what;
    }
}

TEST_F(DraggingTest, APlacedItemCanNoLongerBePressed) {
    game()->hits = [](MovieClip&) { return true; };
    // Press and release at the same point still run the drop test.
    drag(100, 100, 100, 100);  // a tap is a drop where the item lies
    EXPECT_FALSE(item(1)->visible());
    game()->log.clear();
    press(100, 100);
    // A hidden placed item takes no press, so no drag starts and no stage listener appears.
    EXPECT_EQ(stageListeners(), 0u);
    release(100, 100);
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(game()->right, 1);
}

TEST_F(DraggingTest, TheTaskCompletesOnceAtTheDropThatPlacesTheLastItem) {
    // Drops below y 300 hit. The drag to y 200 misses, and those to 400 and 500 place.
    game()->hits = [](MovieClip& item) { return item.y() > 300; };
    drag(300, 100, 300, 400);
    drag(100, 100, 100, 200);  // misses
    drag(100, 100, 100, 500);
    EXPECT_FALSE(game()->done_mc->visible());
    drag(200, 100, 200, 400);
    // TaskComplete follows the reveal of the third item, and it appears once.
    EXPECT_EQ(log(), (std::vector<std::string>{"test p3 at 300,400", "reveal p3 while visible", "test p1 at 100,200",
                                               "test p1 at 100,500", "reveal p1 while visible", "test p2 at 200,400",
                                               "reveal p2 while visible", "TaskComplete"}));
    EXPECT_TRUE(game()->done_mc->visible());
    EXPECT_EQ(game()->right, 3);
}

TEST_F(DraggingTest, ATaskWithoutP1HasNoItems) {
    // Items are numbered from p1, so a task lacking p1 records none; p2 gets no press listener and
    // total 0.
    panel_->gotoAndStop(3);
    EXPECT_EQ(game()->totals, 0);
    EXPECT_TRUE(log().empty());
    EXPECT_FALSE(item(2)->hasEventListener(et::MOUSE_DOWN));
    drag(200, 100, 250, 150);
    EXPECT_EQ(item(2)->x(), 200) << "p2 is not an item: it does not move";
    EXPECT_TRUE(log().empty()) << "and nothing completes";
    EXPECT_FALSE(game()->done_mc->visible());
}

TEST_F(DraggingTest, LeavingDuringADragLeavesNoListenerAndFreesTheTask) {
    std::weak_ptr<ProbeDrag> task = game();
    size_t stageBefore = Runtime::current().stage()->listenerCount();
    press(100, 100);
    moveTo(150, 150);
    // Destroying mid-drag removes the drag's stage listeners at once.
    game()->destroy();
    EXPECT_EQ(stageListeners(), 0u);
    panel_->gotoAndStop(2);  // the removal destroys it a second time
    // After the second destroy from the removal, the stage has exactly the listeners it had before
    // the press.
    EXPECT_EQ(Runtime::current().stage()->listenerCount(), stageBefore);
    // No drag cursor remains.
    EXPECT_EQ(apps::CursorApp::cursor(), nullptr);
    if (auto removed = task.lock()) {
        // If the task is still alive here, it holds no listeners.
        EXPECT_EQ(removed->listenerCount(), 0u);
    }
    // Later pointer input finds nothing holding the task, so it has been freed.
    moveTo(200, 200);
    release(200, 200);
    EXPECT_TRUE(task.expired()) << "nothing keeps the removed task alive";
}

}  // namespace
