/*
 * Runs scripts through ScriptRunner against a small game on the current Runtime, and checks the
 * exit status, the text on the error stream and the effects on the tree. runText returns 0 when
 * every command succeeds and 1 when an expectation or until fails. It returns 2 for a syntax
 * error, a missing main timeline or a failed screenshot. Failure messages start with "file:line:
 * source:". Each frame advances the clock by 1000/30 ms, truncated to whole milliseconds, so the
 * first three frames run at 33, 66 and 100.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/process_state.h"
#include "platform/core/runtime.h"
#include "platform/headless/script.h"

namespace platform::headless {
namespace {

// A main timeline of three frames labelled "intro" (1) and "play" (3) that stops on its last
// frame, holding a 50 x 50 sprite "btn" at (100, 100) that records the pointer events it gets,
// and an empty clip "dial".
class ScriptRunnerTest : public ::testing::Test {
protected:
    // Registers a three-frame symbol "main" labelled on frames 1 and 3, then starts it as the main
    // timeline. The frame script added for index 2 calls stop, so after "frames 2" the timeline
    // rests on "play".
    void SetUp() override {
        Runtime& rt = Runtime::current();
        auto def = std::make_shared<SymbolDef>();
        def->id = "main";
        def->frames.resize(3);
        def->frames[0].label = "intro";
        def->frames[2].label = "play";
        def->labels = {{"intro", 1}, {"play", 3}};
        rt.library().addSymbol(def);
        main = rt.startMainTimeline("main");
        // The lambda holds a raw pointer, so the frame script does not keep the clip alive through
        // a shared_ptr of its own.
        main->addFrameScript(2, [m = main.get()] { m->stop(); });

        btn = std::make_shared<Sprite>();
        btn->setName("btn");
        btn->graphics().beginFill(0x3366cc);
        btn->graphics().drawRect(0, 0, 50, 50);
        btn->setX(100);
        btn->setY(100);
        main->addChild(btn);
        auto dial = std::make_shared<MovieClip>();
        dial->setName("dial");
        main->addChild(dial);
        // Records event type names in arrival order, so a tap can be checked to give mouseDown,
        // then mouseUp, then click.
        for (const char* type : {event_type::MOUSE_DOWN, event_type::MOUSE_UP, event_type::CLICK}) {
            btn->addEventListener(type, EventListener::lambda(this, [this](Event& e) { events.push_back(e.type()); }));
        }
    }

    // Resets the current Runtime, so the next test starts without the "main" symbol or its tree.
    void TearDown() override { Runtime::reset(); }

    // Scripts run through this helper report as "test.txt" and write to out and err, which keep
    // their text across runs unless cleared.
    int run(const std::string& script) { return runner.runText(script, "test.txt"); }

    std::shared_ptr<MovieClip> main;
    std::shared_ptr<Sprite> btn;
    std::vector<std::string> events;
    std::ostringstream out, err;
    // out and err are declared before runner, so they already exist when the runner takes their
    // addresses.
    ScriptRunner runner{ScriptOptions{.out = &out, .err = &err}};
};

TEST_F(ScriptRunnerTest, ExpectationsGiveExitStatusAndMessage) {
    struct Case {
        const char* script;
        int status;
        const char* message;  // part of what goes to stderr ("" when nothing should)
    };
    // The prop cases bound the match tolerance: 100.0009 matches an x of 100, while 100.002 does
    // not. An unknown property reads as NaN and fails. An unknown command gives status 2.
    const Case cases[] = {
        {"expect visible btn", 0, ""},
        {"expect exists btn\nexpect missing nope", 0, ""},
        {"expect label intro", 0, ""},
        {"frames 2\nexpect label play", 0, ""},
        {"expect frame dial 1", 0, ""},
        {"expect frame dial 2", 1, "test.txt:1: expect frame dial 2: expected dial on frame 2, found root1.dial on frame 1"},
        {"expect hidden btn", 1, "test.txt:1: expect hidden btn: expected btn hidden, found root1.btn visible"},
        {"frames 1\nexpect exists nope", 1,
         "test.txt:2: expect exists nope: expected nope to exist, found the path nope resolved to nothing"},
        {"expect visible a.b", 1, "the path a.b resolved to nothing"},
        {"expect hidden nope", 1, "the path nope resolved to nothing"},
        {"expect missing btn", 1, "expected btn to be missing, found the path resolved to root1.btn"},
        {"expect label play", 1,
         "test.txt:1: expect label play: expected the main timeline at label \"play\", found label \"intro\" on frame 1"},
        {"expect frame btn 1", 1, "found root1.btn is a"},
        {"expect trace hello", 1, "expected a trace line containing \"hello\", found no trace lines"},
        {"expect prop btn x 100", 0, ""},
        {"expect prop btn x 100.0009", 0, ""},
        {"expect prop btn scaleX 1", 0, ""},
        {"expect prop btn x 100.002", 1,
         "test.txt:1: expect prop btn x 100.002: expected btn x 100.002, found root1.btn x 100"},
        {"expect prop btn nothing 0", 1, "found root1.btn nothing NaN"},
        {"expect prop nope x 0", 1, "the path nope resolved to nothing"},
        {"tap nope", 1, "test.txt:1: tap nope: the path nope resolved to nothing"},
        {"bogus", 2, "test.txt:1: unknown command \"bogus\""},
    };
    // Each case calls resetProcessState and SetUp again, so it runs against a freshly built tree.
    // err is cleared so that only this case's message is searched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        platform::resetProcessState();
        SetUp();
        err.str("");
        EXPECT_EQ(run(c.script), c.status);
        // An empty expected message means stderr must stay empty. Otherwise it only has to contain
        // the given text.
        if (*c.message) {
            EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        } else {
            EXPECT_EQ(err.str(), "");
        }
    }
}

// Visibility counts every ancestor, and the failure message names the one that hides the object,
// here root1, the main timeline.
TEST_F(ScriptRunnerTest, HiddenAncestorIsNamedInTheMessage) {
    main->setVisible(false);
    EXPECT_EQ(run("expect hidden btn"), 0);
    EXPECT_EQ(run("expect visible btn"), 1);
    EXPECT_NE(err.str().find("found root1.btn hidden (by root1)"), std::string::npos) << err.str();
}

// A failed expectation ends the run at once. The later frames and dump never run, so no frame
// passes and nothing reaches out.
TEST_F(ScriptRunnerTest, FailureStopsTheScript) {
    EXPECT_EQ(run("expect exists nope\nframes 5\ndump"), 1);
    EXPECT_EQ(runner.frames(), 0);
    EXPECT_EQ(out.str(), "");
}

TEST_F(ScriptRunnerTest, ScriptErrorRunsNothing) {
    EXPECT_EQ(run("frames 5\nframes five"), 2);
    EXPECT_EQ(runner.frames(), 0);
    EXPECT_EQ(err.str(), "test.txt:2: \"five\" is not a whole number\n");
}

// "frames 3" runs at 33, 66 and 100 ms. "wait 100" then runs whole frames until 100 more ms have
// passed, to 200. On the fixture runner, "wait 1000" takes 30 frames and getTimer reads 1000, and
// "wait 0" adds no frame.
TEST_F(ScriptRunnerTest, ClockAdvancesAThirtiethOfASecondPerFrame) {
    std::vector<int64_t> times;
    ScriptRunner timed(ScriptOptions{.runFrame = [&](int64_t now) { times.push_back(now); }});
    EXPECT_EQ(timed.runText("frames 3\nwait 100", "t.txt"), 0);
    EXPECT_EQ(times, (std::vector<int64_t>{33, 66, 100, 133, 166, 200}));

    EXPECT_EQ(run("wait 1000"), 0);
    EXPECT_EQ(runner.frames(), 30);
    EXPECT_EQ(getTimer(), 1000);
    EXPECT_EQ(run("wait 0"), 0);
    EXPECT_EQ(runner.frames(), 30);
}

TEST_F(ScriptRunnerTest, ContinuesTheClockOfFramesRunBefore) {
    std::vector<int64_t> times;
    // framesBefore = 2 counts two frames as already run, so the next frame is the third, at 3 *
    // 1000/30 = 100 ms.
    ScriptRunner timed(ScriptOptions{.runFrame = [&](int64_t now) { times.push_back(now); }, .framesBefore = 2});
    EXPECT_EQ(timed.runText("frames 1", "t.txt"), 0);
    EXPECT_EQ(times, (std::vector<int64_t>{100}));
}

// A condition that never holds runs frames until the timeout: 500 ms is 15 frames at 30 a second.
// The message then gives the last state found.
TEST_F(ScriptRunnerTest, UntilTimesOut) {
    EXPECT_EQ(run("until exists never 500"), 1);
    EXPECT_EQ(runner.frames(), 15);
    EXPECT_NE(err.str().find("test.txt:1: until exists never 500: timed out after 500 ms waiting for never to exist, "
                             "found the path never resolved to nothing"),
              std::string::npos)
        << err.str();
}

// With no milliseconds given, until waits 10000 ms, and nowMs reports that the runner's clock
// reached it.
TEST_F(ScriptRunnerTest, UntilDefaultsToTenSeconds) {
    EXPECT_EQ(run("until trace never"), 1);
    EXPECT_EQ(runner.nowMs(), 10000);
}

// A condition that is already true runs no frame. The listener adds "late" on the first frame at
// or after 400 ms, which is frame 12 (12 * 1000/30 = 400), and until stops there.
TEST_F(ScriptRunnerTest, UntilStopsAsSoonAsTheConditionHolds) {
    EXPECT_EQ(run("until label intro"), 0);
    EXPECT_EQ(runner.frames(), 0);

    main->addEventListener(event_type::ENTER_FRAME, EventListener::lambda(this, [this](Event&) {
        // The getChildByName check keeps later frames from adding a second "late".
        if (getTimer() >= 400 && !main->getChildByName("late")) {
            auto late = std::make_shared<Sprite>();
            late->setName("late");
            main->addChild(late);
        }
    }));
    EXPECT_EQ(run("until exists late 1000"), 0);
    EXPECT_EQ(runner.frames(), 12);  // frame 12 is at 400 ms
    EXPECT_EQ(run("until label play 100"), 0);
}

// Each frame adds 0.25 to scaleX, so it goes from 1 to 2 in 4 frames. The second until has 100 ms,
// or 3 frames, and scaleX steps 2.25, 2.5, 2.75, passing 2.1 without ever equalling it, so it
// times out.
TEST_F(ScriptRunnerTest, UntilPropWaitsForTheValue) {
    main->addEventListener(event_type::ENTER_FRAME, EventListener::lambda(this, [this](Event&) {
        btn->setScaleX(btn->scaleX() + 0.25);
    }));
    EXPECT_EQ(run("until prop btn scaleX 2 1000"), 0);
    EXPECT_EQ(runner.frames(), 4);
    EXPECT_EQ(run("until prop btn scaleX 2.1 100"), 1);
    EXPECT_NE(err.str().find("waiting for btn scaleX 2.1, found root1.btn scaleX 2.75"), std::string::npos)
        << err.str();
}

// A tap takes two frames. 149,101 lies inside the 50 x 50 sprite at 100,100, which spans 100 to
// 150, and gives one full set of events. 10,10 misses the sprite and adds none.
TEST_F(ScriptRunnerTest, TapPressesAndReleasesOnTheObject) {
    EXPECT_EQ(run("tap btn"), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"mouseDown", "mouseUp", "click"}));
    EXPECT_EQ(runner.frames(), 2);

    events.clear();
    EXPECT_EQ(run("tap 149 101\ntap 10 10"), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"mouseDown", "mouseUp", "click"}));
}

// Tapping by path picks the visible one of the two sprites named "btn" and presses its centre: 300
// + 10/2 = 305 and 200 + 10/2 = 205. The hidden btn gets no events.
TEST_F(ScriptRunnerTest, TapOnTheVisibleOneOfTwoSameNamedObjects) {
    btn->setVisible(false);
    auto other = std::make_shared<Sprite>();
    other->setName("btn");
    other->graphics().beginFill(0);
    other->graphics().drawRect(0, 0, 10, 10);
    other->setX(300);
    other->setY(200);
    main->addChild(other);
    std::vector<double> at;
    other->addEventListener(event_type::CLICK, EventListener::lambda(this, [&](Event& e) {
        auto& m = static_cast<MouseEvent&>(e);
        at = {m.stageX, m.stageY};
    }));
    EXPECT_EQ(run("tap btn"), 0);
    EXPECT_EQ(at, (std::vector<double>{305, 205}));
    EXPECT_TRUE(events.empty());
}

// "drag 0 10 80 90" moves to the start and presses in frame 1. It then moves 10 pixels on each
// axis in each of frames 2 to 9 and releases in frame 10, so this drag takes 10 frames.
TEST_F(ScriptRunnerTest, DragMovesInStepsOneFramePerStep) {
    std::vector<std::string> seen;
    auto record = [&](Event& e) {
        auto& m = static_cast<MouseEvent&>(e);
        std::ostringstream s;
        s << m.type() << " " << m.stageX << "," << m.stageY << " @" << Runtime::current().frameCount();
        seen.push_back(s.str());
    };
    auto stage = Runtime::current().stage();
    for (const char* type : {event_type::MOUSE_DOWN, event_type::MOUSE_MOVE, event_type::MOUSE_UP})
        stage->addEventListener(type, EventListener::lambda(this, record));
    EXPECT_EQ(run("drag 0 10 80 90"), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"mouseMove 0,10 @1", "mouseDown 0,10 @1", "mouseMove 10,20 @2",
                                              "mouseMove 20,30 @3", "mouseMove 30,40 @4", "mouseMove 40,50 @5",
                                              "mouseMove 50,60 @6", "mouseMove 60,70 @7", "mouseMove 70,80 @8",
                                              "mouseMove 80,90 @9", "mouseUp 80,90 @10"}));
    EXPECT_EQ(runner.frames(), 10);
}

// expect trace passes if any trace line so far contains the text. The third run's message counts
// the 2 lines traced during the second run, so trace lines survive between runs on the same
// runtime.
TEST_F(ScriptRunnerTest, ExpectTraceFindsAnyLineSoFar) {
    btn->addEventListener(event_type::CLICK, EventListener::lambda(this, [](Event&) {
        trace("task complete: 3 of 5");
        trace("next");
    }, 1));
    EXPECT_EQ(run("expect trace complete"), 1);
    EXPECT_EQ(run("tap btn\nexpect trace complete: 3 of\nexpect trace next"), 0);
    EXPECT_EQ(run("expect trace complete: 4"), 1);
    EXPECT_NE(err.str().find("found 2 trace lines, the last \"next\""), std::string::npos) << err.str();
}

// The screenshot callback gets the path and an error string to fill in. Returning false ends the
// run with status 2, and the filled text follows "cannot write the screenshot:".
TEST_F(ScriptRunnerTest, ScreenshotGoesThroughTheCallback) {
    std::vector<std::string> paths;
    ScriptRunner shooting(ScriptOptions{.screenshot = [&](const std::string& path, std::string&) {
                                            paths.push_back(path);
                                            return true;
                                        },
                                        .err = &err});
    EXPECT_EQ(shooting.runText("screenshot a.png\nframes 1\nscreenshot shots/b.png", "t.txt"), 0);
    EXPECT_EQ(paths, (std::vector<std::string>{"a.png", "shots/b.png"}));

    ScriptRunner failing(ScriptOptions{.screenshot = [&](const std::string&, std::string& error) {
                                           error = "cannot open x/a.png";
                                           return false;
                                       },
                                       .err = &err});
    EXPECT_EQ(failing.runText("screenshot x/a.png", "t.txt"), 2);
    EXPECT_NE(err.str().find("t.txt:1: screenshot x/a.png: cannot write the screenshot: cannot open x/a.png"),
              std::string::npos)
        << err.str();
}

// Without a callback the runner writes a PNG file itself. The check reads bytes 1 to 3 of the
// file's signature. The process id in the directory name keeps parallel test processes apart.
TEST_F(ScriptRunnerTest, ScreenshotWritesAPngByDefault) {
    auto dir = std::filesystem::temp_directory_path() / ("script_shot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto file = (dir / "stage.png").string();
    EXPECT_EQ(run("screenshot " + file), 0) << err.str();
    std::ifstream in(file, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::filesystem::remove_all(dir);
}

// dump writes the tree to out, indented two spaces per level. Each object's line shows its class,
// its visibility and its stage bounds as x,y and width x height, and clips also show their frame,
// frame count and label.
TEST_F(ScriptRunnerTest, DumpPrintsTheTree) {
    btn->setVisible(false);
    EXPECT_EQ(run("dump"), 0);
    std::string text = out.str();
    EXPECT_NE(text.find("\n  root1 "), std::string::npos) << text;
    EXPECT_NE(text.find(" frame 1/3 \"intro\" visible"), std::string::npos) << text;
    EXPECT_NE(text.find("\n    btn " + btn->className() + " hidden bounds 100,100 50x50\n"), std::string::npos) << text;
}

TEST(ScriptRunnerWithoutGame, MissingMainTimelineIsAnError) {
    std::ostringstream err;
    ScriptRunner runner(ScriptOptions{.err = &err});
    EXPECT_EQ(runner.runText("frames 1\nexpect exists btn", "t.txt"), 2);
    EXPECT_NE(err.str().find("t.txt:2: expect exists btn: there is no main timeline"), std::string::npos) << err.str();
    Runtime::reset();
}

}  // namespace
}  // namespace platform::headless
