// The runtime: the order of one frame, pointer input (press, release, click, fall-through,
// roll over and out), the exact-fit window mapping, the injected clock and seeded randomness.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/escape_controls.h"
#include "platform/core/runtime.h"

namespace platform {
namespace {

using Log = std::vector<std::string>;

class RuntimeTest : public ::testing::Test {
protected:
    // Each SetUp takes the stage from Runtime::current() after the previous test's TearDown has
    // called Runtime::reset, so a test never holds the stage of a runtime it did not start with.
    void SetUp() override { stage = Runtime::current().stage(); }
    void TearDown() override { Runtime::reset(); }

    // A sprite with a filled rectangle, on the stage.
    std::shared_ptr<Sprite> button(const std::string& name, double x, double y, double w, double h) {
        // The fill gives the sprite a w by h hit area from its own origin, and the stage is its
        // parent, so button("b", 100, 100, 50, 50) answers to stage points from 100 to 150 on each
        // axis.
        auto s = DisplayObject::make<Sprite>();
        s->setName(name);
        s->graphics().beginFill(0x3366ff);
        s->graphics().drawRect(0, 0, w, h);
        s->graphics().endFill();
        s->setX(x);
        s->setY(y);
        stage->addChild(s);
        return s;
    }
    // Logs "<name> <type>" for each pointer event type reaching the object as the target.
    void watch(const std::shared_ptr<DisplayObject>& o) {
        // Checking the target keeps bubbled events out of the log: a click on a child also reaches
        // its parent's listener, but only the child's name is logged.
        for (const char* type : {event_type::MOUSE_DOWN, event_type::MOUSE_UP, event_type::CLICK,
                                 event_type::ROLL_OVER, event_type::ROLL_OUT}) {
            DisplayObject* raw = o.get();
            o->addEventListener(type, EventListener::lambda(raw, [this, raw](Event& e) {
                if (e.target() == raw) log.push_back(raw->name() + " " + e.type());
            }));
        }
    }
    // dispatchPointer handles the event at once, unlike queuePointer, whose events wait for the
    // next frame().
    void pointer(PointerEvent::Kind kind, double x, double y) { Runtime::current().dispatchPointer({kind, x, y}); }
    // On a watched object, Down then Up at one point logs mouseDown, mouseUp and click, after a
    // rollOver if the pointer was elsewhere before.
    void tap(double x, double y) {
        pointer(PointerEvent::Kind::Down, x, y);
        pointer(PointerEvent::Kind::Up, x, y);
    }

    std::shared_ptr<Stage> stage;
    Log log;
};

// Scripts sit on both frames of the two-frame timeline, so each frame() logs "timeline": the first
// frame() steps to frame 2 and the second wraps back to frame 1.
TEST_F(RuntimeTest, OneFrameRunsInputTimelinesEnterFrameThenDeferredWork) {
    auto& rt = Runtime::current();
    auto def = std::make_shared<SymbolDef>();
    def->id = "Ticker";
    def->frames.resize(2);
    rt.library().addSymbol(def);
    auto clip = rt.startMainTimeline("Ticker");
    clip->addFrameScript(1, [&] { log.push_back("timeline"); });
    clip->addFrameScript(0, [&] { log.push_back("timeline"); });
    auto target = button("b", 0, 0, 100, 100);
    target->addEventListener(event_type::MOUSE_DOWN, EventListener::lambda(this, [&](Event&) {
        log.push_back("input");
        // Work posted now waits for this frame's deferred step.
        rt.post([&] { log.push_back("deferred"); });
    }));
    // This clip is never added to the stage, yet the expected log shows that it still receives
    // ENTER_FRAME.
    auto offList = DisplayObject::make<MovieClip>();
    offList->addEventListener(event_type::ENTER_FRAME, EventListener::lambda(this, [&](Event&) {
        log.push_back("enterFrame");
    }));
    rt.addPoller([&] { log.push_back("poll"); });

    rt.queuePointer({PointerEvent::Kind::Down, 10, 10});
    EXPECT_TRUE(log.empty()) << "queued input waits for the frame";
    rt.frame();
    // Work posted from the input listener runs in this same frame's deferred step, after the
    // pollers. The second frame has no input, so it has no deferred work either.
    EXPECT_EQ(log, (Log{"input", "timeline", "enterFrame", "poll", "deferred"}));
    log.clear();
    rt.frame();
    EXPECT_EQ(log, (Log{"timeline", "enterFrame", "poll"}));
    EXPECT_EQ(rt.frameCount(), 2u);
}

TEST_F(RuntimeTest, ErrorsInAFrameAreTracedAndTheFrameGoesOn) {
    auto& rt = Runtime::current();
    // The throwing enterFrame listener and the throwing posted work each become one trace line.
    // The work posted after the bad work still runs, and the lines follow the frame's order:
    // enterFrame before deferred.
    auto thrower = DisplayObject::make<MovieClip>();
    thrower->addEventListener(event_type::ENTER_FRAME, EventListener::lambda(this, [](Event&) {
        throw ScriptError("bad enterFrame");
    }));
    rt.post([] { throw ScriptError("bad work"); });
    rt.post([&] { log.push_back("next work"); });
    rt.frame();
    EXPECT_EQ(log, (Log{"next work"}));
    ASSERT_EQ(rt.traceLines().size(), 2u);
    EXPECT_NE(rt.traceLines()[0].find("bad enterFrame"), std::string::npos);
    EXPECT_NE(rt.traceLines()[1].find("bad work"), std::string::npos);
}

TEST_F(RuntimeTest, TapOnASpriteGivesDownUpAndClick) {
    auto b = button("b", 100, 100, 50, 50);
    watch(b);
    // b stands at (100, 100), so the tap at (120, 130) is (20, 30) in b's own coordinates, and
    // mouseY reads 30.
    tap(120, 130);
    EXPECT_EQ(log, (Log{"b rollOver", "b mouseDown", "b mouseUp", "b click"}));
    EXPECT_DOUBLE_EQ(stage->pointerX(), 120);
    EXPECT_DOUBLE_EQ(b->mouseY(), 30);

    // The click bubbles to the parent, with the pointer in the listener's coordinates.
    double localX = -1;
    // The stage is the root, so the local x of the bubbled click equals the stage x: 125.
    stage->addEventListener(event_type::CLICK, EventListener::lambda(this, [&](Event& e) {
        localX = static_cast<MouseEvent&>(e).localX();
    }));
    tap(125, 130);
    EXPECT_DOUBLE_EQ(localX, 125);
}

TEST_F(RuntimeTest, PressOnOneObjectAndReleaseOnAnotherIsNoClick) {
    auto a = button("a", 0, 0, 50, 50);
    auto b = button("b", 100, 0, 50, 50);
    watch(a);
    watch(b);
    // The press is on a and the release on b, so there is no click. The move gives a rollOut and b
    // a rollOver, and mouseUp goes to b, which is under the pointer at release.
    pointer(PointerEvent::Kind::Down, 10, 10);
    pointer(PointerEvent::Kind::Move, 110, 10);
    pointer(PointerEvent::Kind::Up, 110, 10);
    EXPECT_EQ(log, (Log{"a rollOver", "a mouseDown", "a rollOut", "b rollOver", "b mouseUp"}));
}

TEST_F(RuntimeTest, ObjectIgnoringThePointerLetsThePressReachWhatLiesBelow) {
    auto below = button("below", 0, 0, 100, 100);
    // cover is added after below, so it lies on top; inner fills the same 100 by 100 area inside
    // cover.
    auto cover = button("cover", 0, 0, 100, 100);
    auto inner = DisplayObject::make<Sprite>();
    inner->setName("inner");
    inner->graphics().beginFill(0);
    inner->graphics().drawRect(0, 0, 100, 100);
    cover->addChild(inner);
    watch(below);
    watch(cover);
    watch(inner);

    struct Case {
        const char* what;
        bool mouseEnabled, mouseChildren;
        const char* pressed;
    };
    const Case cases[] = {
        {"both on: the deepest child", true, true, "inner"},
        {"children off: the cover itself", true, false, "cover"},
        {"cover off, children on: its child", false, true, "inner"},
        {"both off: what lies below", false, false, "below"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cover->setMouseEnabled(c.mouseEnabled);
        cover->setMouseChildren(c.mouseChildren);
        // Clearing the log after the move drops the rollOut left over from the previous case. Only
        // click lines are compared, because the rollOver lines differ from case to case.
        pointer(PointerEvent::Kind::Move, 500, 500);  // away, so each case starts outside
        log.clear();
        pointer(PointerEvent::Kind::Down, 50, 50);
        pointer(PointerEvent::Kind::Up, 50, 50);
        Log clicks;
        for (const auto& line : log)
            if (line.find(" click") != std::string::npos) clicks.push_back(line);
        EXPECT_EQ(clicks, (Log{std::string(c.pressed) + " click"}));
    }
}

TEST_F(RuntimeTest, RollOverAndOutFollowThePointer) {
    auto a = button("a", 0, 0, 50, 50);
    auto b = button("b", 100, 0, 50, 50);
    // child covers (0, 0) to (10, 10) inside a, so at (5, 5) the pointer is over both child and a.
    auto child = DisplayObject::make<Sprite>();
    child->setName("child");
    child->graphics().beginFill(0);
    child->graphics().drawRect(0, 0, 10, 10);
    a->addChild(child);
    watch(a);
    watch(b);
    watch(child);

    const struct {
        double x, y;
        Log expected;
    } steps[] = {
        {20, 20, {"a rollOver"}},
        {25, 25, {}},
        {5, 5, {"child rollOver"}},  // a is still under the pointer: no rollOut for it
        {110, 10, {"child rollOut", "a rollOut", "b rollOver"}},
        {300, 300, {"b rollOut"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::to_string(s.x) + "," + std::to_string(s.y));
        log.clear();
        pointer(PointerEvent::Kind::Move, s.x, s.y);
        EXPECT_EQ(log, s.expected);
    }
    // After the last step nothing is under the pointer, so hovered() is null.
    EXPECT_EQ(Runtime::current().hovered(), nullptr);
}

TEST_F(RuntimeTest, RemovedObjectUnderThePointerIsNotClicked) {
    auto b = button("b", 0, 0, 50, 50);
    watch(b);
    b->addEventListener(event_type::MOUSE_DOWN, EventListener::lambda(this, [&](Event&) {
        // Removing b from inside its mouseDown listener means the release finds nothing there: b
        // gets no mouseUp and no click.
        stage->removeChild(b.get());
    }));
    tap(10, 10);
    EXPECT_EQ(log, (Log{"b rollOver", "b mouseDown"}));
}

// Exact fit scales each axis on its own to an 800 by 600 stage: x = wx * 800 / w and y = wy * 600
// / h. For example, 1136 by 640 maps (142, 64) to (100, 60). With a window width of 0, both
// coordinates come out 0, even though the height is 300.
TEST(WindowMapping, ExactFitStretchesEachAxis) {
    const struct {
        int w, h;
        double wx, wy, sx, sy;
    } cases[] = {
        {800, 600, 400, 300, 400, 300},
        {1600, 1200, 1600, 1200, 800, 600},
        {1600, 1200, 400, 300, 200, 150},
        {1136, 640, 1136, 640, 800, 600},
        {1136, 640, 568, 320, 400, 300},
        {1136, 640, 142, 64, 100, 60},
        {400, 300, 100, 75, 200, 150},
        {400, 300, 0, 0, 0, 0},
        {0, 300, 10, 10, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Point p = windowToStage(c.wx, c.wy, c.w, c.h);
        EXPECT_DOUBLE_EQ(p.x, c.sx);
        EXPECT_DOUBLE_EQ(p.y, c.sy);
    }
}

TEST_F(RuntimeTest, VirtualClockDrivesGetTimer) {
    // advance adds to the virtual time and set replaces it: 33 + 34 reads 67, then set(5000) reads
    // 5000. The free getTimer() and Runtime::getTimer() report the same clock.
    auto clock = std::make_shared<VirtualClock>();
    Runtime::current().setClock(clock);
    EXPECT_EQ(getTimer(), 0);
    clock->advance(33);
    clock->advance(34);
    EXPECT_EQ(getTimer(), 67);
    clock->set(5000);
    EXPECT_EQ(Runtime::current().getTimer(), 5000);
    // Frames do not move a virtual clock by themselves.
    Runtime::current().frame();
    EXPECT_EQ(getTimer(), 5000);
}

TEST_F(RuntimeTest, SeededRandomIsReproducibleAndInRange) {
    // Seeding before each draw of 1000 values makes the same seed give the same sequence and a
    // different seed a different one. Every value lies in [0, 1), and the mean lies within 0.05 of
    // 0.5.
    auto draw = [](uint64_t seed) {
        Runtime::current().seed(seed);
        std::vector<double> v;
        for (int i = 0; i < 1000; ++i) v.push_back(mathRandom());
        return v;
    };
    auto first = draw(42);
    EXPECT_EQ(draw(42), first);
    EXPECT_NE(draw(43), first);
    double sum = 0;
    for (double d : first) {
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
        sum += d;
    }
    EXPECT_NEAR(sum / first.size(), 0.5, 0.05);
    // A fresh runtime starts from the same sequence.
    Runtime::reset();
    double a = mathRandom();
    Runtime::reset();
    EXPECT_EQ(mathRandom(), a);
}

TEST_F(RuntimeTest, ALongRunKeepsOnlyTheRecentTraceLines) {
    auto& rt = Runtime::current();
    // Turning echo off keeps the thousands of lines off stderr.
    rt.setTraceEcho(false);
    const size_t total = Runtime::kMaxTraceLines * 3 + 7;
    for (size_t i = 0; i < total; ++i) rt.trace("line " + std::to_string(i));
    // The test bounds the kept count only between half the cap and the cap, so the runtime may
    // drop old lines several at a time. The newest line must always be last.
    EXPECT_LE(rt.traceLines().size(), Runtime::kMaxTraceLines);
    EXPECT_GE(rt.traceLines().size(), Runtime::kMaxTraceLines / 2);
    EXPECT_EQ(rt.traceLines().back(), "line " + std::to_string(total - 1));
}

TEST_F(RuntimeTest, ControlCharactersAreEscapedInTheTraceAndOnStderr) {
    struct Case {
        const char* what;
        std::string text;
        std::string escaped;  // escapeControls: text from outside, kept on one line
        std::string traced;   // a trace line: line breaks and tabs of a message stay
    } cases[] = {
        {"plain text stays", "5====ca-app-pub-1/11", "5====ca-app-pub-1/11", "5====ca-app-pub-1/11"},
        {"a reply ending in a line break", "A|c|i#5#30#noad\r\n", "A|c|i#5#30#noad\\r\\n", "A|c|i#5#30#noad\\r\n"},
        {"a tab", "a\tb", "a\\tb", "a\tb"},
        {"a terminal escape sequence", "\x1b]0;owned\x07\x1b[2J", "\\x1b]0;owned\\x07\\x1b[2J",
         "\\x1b]0;owned\\x07\\x1b[2J"},
        {"a NUL byte and DEL", std::string("a\0b\x7f", 4), "a\\x00b\\x7f", "a\\x00b\\x7f"},
        {"a C1 control in UTF-8", "x\xc2\x9b" "31mred", "x\\u009b31mred", "x\\u009b31mred"},
        {"letters beyond ASCII stay", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xc2\xa0", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xc2\xa0",
         "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xc2\xa0"},
    };
    auto& rt = Runtime::current();
    rt.setTraceEcho(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(escapeControls(c.text), c.escaped);
        // Capturing only around trace() makes the echo exactly the trace line plus one newline.
        testing::internal::CaptureStderr();
        rt.trace(c.text);
        std::string echoed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(rt.traceLines().back(), c.traced);
        EXPECT_EQ(echoed, c.traced + "\n");
    }
    // Echo is switched off again so that later traces in this runtime stay quiet.
    rt.setTraceEcho(false);
}

}  // namespace
}  // namespace platform
