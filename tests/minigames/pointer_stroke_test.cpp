// The press, move and release wiring the tasks share, on a probe task with one pad to press, the
// stage as the stroke's area, and real pointer input through the runtime's hit test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "minigames/mechanics/pointer_stroke.h"
#include "platform/core/runtime.h"
#include "platform/core/sprite.h"
#include "platform/core/stage.h"
#include "tests/test_support/symbols.h"

namespace {

using Kind = platform::PointerEvent::Kind;
using Log = std::vector<std::string>;
using test_support::pointer;

// Logs its handlers; the release notes whether the stroke's listeners were already off.
class ProbeTask : public platform::Sprite {
public:
    Log log;
    // This is press's return value: false refuses the stroke, so no move or release follows. The
    // "a press the task refuses" case logs only "press".
    bool startStrokes = true;
    // When set, the first move calls reset from inside the move listener.
    bool resetOnMove = false;
    minigames::PointerStroke stroke;

    bool press(platform::MouseEvent&) {
        log.push_back("press");
        return startStrokes;
    }
    void move(platform::MouseEvent&) {
        log.push_back("move");
        if (resetOnMove) stroke.reset();
    }
    // The expected logs hold only "release", which shows the stroke no longer reports stroking by
    // the time the release handler runs.
    void release(platform::MouseEvent&) { log.push_back(stroke.stroking() ? "release while stroking" : "release"); }
};

class PointerStrokeTest : public ::testing::Test {
public:
    void SetUp() override {
        stage = platform::Runtime::current().stage().get();
        task = platform::DisplayObject::make<ProbeTask>();
        pad = platform::DisplayObject::make<platform::Sprite>();
        pad->graphics().beginFill(0x00aa00);
        pad->graphics().drawRect(100, 100, 100, 100);
        task->addChild(pad);
        stage->addChild(task);
        // The pad is the only press target and the stage is the area for moves and releases. The
        // handlers are member pointers called on the task.
        task->stroke.listen(*task, {pad.get()}, *stage,
                            {.press = &ProbeTask::press, .move = &ProbeTask::move, .release = &ProbeTask::release});
    }
    // A fresh runtime per test, so no stage listener or child carries over.
    void TearDown() override { platform::Runtime::reset(); }

    platform::Stage* stage = nullptr;
    std::shared_ptr<ProbeTask> task;
    std::shared_ptr<platform::Sprite> pad;
};

TEST_F(PointerStrokeTest, APressOnThePadStartsAStrokeThatItsReleaseEnds) {
    struct Step {
        Kind kind;
        double x, y;
    };
    struct Case {
        const char* what;
        bool startStrokes;
        std::vector<Step> steps;
        Log expected;
    };
    // (150, 150) lies inside the pad's rectangle, which spans 100 to 200 on both axes; (400, 400)
    // lies outside it.
    const Step onPad{Kind::Down, 150, 150}, offPad{Kind::Down, 400, 400};
    const Case cases[] = {
        {"press, moves anywhere, release, a move after it",
         true,
         {onPad, {Kind::Move, 400, 400}, {Kind::Move, 700, 50}, {Kind::Up, 700, 50}, {Kind::Move, 150, 150}},
         {"press", "move", "move", "release"}},
        {"a press beside the pad", true, {offPad, {Kind::Move, 150, 150}, {Kind::Up, 150, 150}}, {}},
        {"a press the task refuses", false, {onPad, {Kind::Move, 160, 160}, {Kind::Up, 160, 160}}, {"press"}},
        {"a second press during the stroke keeps it",
         true,
         {onPad, onPad, {Kind::Move, 160, 160}, {Kind::Up, 160, 160}, {Kind::Move, 170, 170}},
         {"press", "press", "move", "release"}},
    };
    // All cases share one task and one stroke, so each case must end with nothing left listening.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        task->log.clear();
        task->startStrokes = c.startStrokes;
        for (const auto& s : c.steps) pointer(s.kind, s.x, s.y);
        EXPECT_EQ(task->log, c.expected);
        EXPECT_FALSE(task->stroke.stroking());
        // Move and release listeners sit on the stage only while a stroke is under way, so between
        // strokes the count is 0.
        EXPECT_EQ(stage->listenerCount(), 0u);
        // An extra release at (0, 0) ends any stroke a failed expectation left open.
        pointer(Kind::Up, 0, 0);  // no stroke is left open for the next case
    }
}

// The reset during the first move drops the stage's listeners and also the pad's press listener.
// After that, the second move, the release and even a new press at (150, 150) log nothing.
TEST_F(PointerStrokeTest, ResetTakesEveryListenerOffAlsoDuringAMove) {
    task->resetOnMove = true;
    pointer(Kind::Down, 150, 150);
    EXPECT_TRUE(task->stroke.stroking());
    pointer(Kind::Move, 160, 160);
    pointer(Kind::Move, 170, 170);
    pointer(Kind::Up, 170, 170);
    pointer(Kind::Down, 150, 150);
    EXPECT_EQ(task->log, (Log{"press", "move"}));
    EXPECT_EQ(stage->listenerCount(), 0u);
    EXPECT_EQ(pad->listenerCount(), 0u);
}

TEST_F(PointerStrokeTest, IgnoredPadStartsNothing) {
    // This takes the pad's press listener off, so a press on the pad reaches no handler.
    task->stroke.ignorePresses(*pad);
    pointer(Kind::Down, 150, 150);
    EXPECT_TRUE(task->log.empty());
    EXPECT_EQ(pad->listenerCount(), 0u);
}

TEST_F(PointerStrokeTest, ATaskReleasedDuringTheTurnOfItsMoveListenerHearsNothing) {
    // An earlier listener of the same turn lets the task go; the stroke's move listener is in the
    // turn's snapshot and runs, but finds its task gone.
    Log seen;
    std::weak_ptr<ProbeTask> weak = task;
    // This listener is connected before the press, so it comes before the stroke's move listener
    // in the same move turn. The returned handle keeps it connected until it is reset.
    auto dropTask = stage->connect(platform::event_type::MOUSE_MOVE, platform::EventListener::lambda(this, [&](platform::Event&) {
        seen = task->log;
        stage->removeChild(task.get());
        task.reset();
    }));
    pointer(Kind::Down, 150, 150);
    pointer(Kind::Move, 160, 160);
    EXPECT_TRUE(weak.expired());
    // Only "press" was logged when the task was dropped, so the stroke's move handler never ran on
    // it.
    EXPECT_EQ(seen, (Log{"press"}));
    dropTask.reset();
    EXPECT_EQ(stage->listenerCount(), 0u) << "the task's listeners went with it";
    EXPECT_EQ(pad->listenerCount(), 0u);
    // The release after the task is gone must find no listener to call.
    pointer(Kind::Up, 160, 160);
}

}  // namespace
