/*
 * Tests the common set-up and teardown that ui::BaseGame gives a task. A probe subclass writes
 * each hook, and what it saw of the done sign or the stage, into the shared gLog. The fixture
 * builds a main timeline holding a stopped two-frame panel: frame 1 carries the task and frame 2
 * is empty. The panel listens for TaskComplete and GameExit as a round does, and on GameExit it
 * moves to frame 2, which removes the task. Each test compares gLog with the expected order of
 * button effect, hooks, panel events and destroy.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "minigames/button_effect.h"
#include "minigames/ui/BaseGame.h"
#include "platform/core/runtime.h"
#include "tests/test_support/symbols.h"

namespace {

using test_support::symbol;
using test_support::place;

using platform::Event;
using platform::MovieClip;
using platform::Placement;
using platform::Runtime;
using platform::SymbolDef;

// Written by the probe's hooks, the fixture's panel listeners and the button effect. SetUp clears
// it so each test starts empty.
std::vector<std::string> gLog;

// A task that logs its hooks and what it saw of the common set-up when they ran.
class ProbeGame : public ui::BaseGame {
public:
    // Logged after the base set-up, so done_visible=0 shows the base hides the done sign.
    void init_ui() override {
        BaseGame::init_ui();
        gLog.push_back(std::string("init_ui done_visible=") + (done_mc->visible() ? "1" : "0"));
    }
    void start_game() override {
        BaseGame::start_game();
        gLog.push_back("start_game");
    }
    // Logged after the base teardown; on_stage=1 means destroy ran while the task was still on the
    // stage.
    void destroy() override {
        BaseGame::destroy();
        gLog.push_back(std::string("destroy on_stage=") + (stage() ? "1" : "0"));
    }
    void win() { complete(); }
};

// A panel whose frame 1 holds the probe task and frame 2 nothing, on the main timeline; the test
// listens on the panel as the round does.
class BaseGameTest : public ::testing::Test {
public:
    void SetUp() override {
        gLog.clear();
        // The button effect is replaced by a logger, so the log shows which buttons set-up passed
        // to it. Only exit_mc is expected.
        minigames::setButtonEffect([](const std::shared_ptr<platform::InteractiveObject>& b) { gLog.push_back("effect " + b->name()); });
        auto& rt = Runtime::current();
        // The two names listed with the class are the children the tests reach as done_mc and
        // exit_mc.
        rt.classes().add<ProbeGame>("ProbeGame", {"done_mc", "exit_mc"});
        auto& lib = rt.library();
        lib.addSymbol(symbol("box", 1));
        // Five frames, so a playing sign shows up as a change of currentFrame.
        lib.addSymbol(symbol("sign", 5));
        auto task = symbol("task", 1, "ProbeGame");
        place(*task, 1, "done_mc", "sign");
        place(*task, 1, "exit_mc", "box");
        lib.addSymbol(task);
        auto panel = symbol("panel", 2);
        place(*panel, 1, "task", "task");
        lib.addSymbol(panel);
        auto main = symbol("main", 1);
        place(*main, 1, "panel_mc", "panel");
        lib.addSymbol(main);
        // Starting the main timeline builds the panel and its task on the stage, so the set-up
        // hooks have already run when SetUp returns.
        main_ = rt.startMainTimeline("main");
        panel_ = main_->child<MovieClip>("panel_mc");
        // Stopped so the panel stays on frame 1; only the GameExit handler moves it.
        panel_->stop();
        for (const char* type : {ui::BaseGame::TASK_COMPLETE, ui::BaseGame::GAME_EXIT})
            panel_->addEventListener(type, platform::EventListener::lambda(this, [this](Event& e) {
                                         gLog.push_back(std::string("panel got ") + e.type() + " done_visible=" +
                                                        (game()->done_mc->visible() ? "1" : "0"));
                                         // Frame 2 removes the task, so an exit tap ends in
                                         // destroy within the same dispatch.
                                         if (e.type() == ui::BaseGame::GAME_EXIT) panel_->gotoAndStop(2);
                                     }, e_tag(type)));
    }
    // Gives the GameExit listener tag 1 and the TaskComplete listener tag 0, so the two lambdas
    // registered for the same owner differ.
    static unsigned e_tag(const char* type) { return std::string(type) == ui::BaseGame::GAME_EXIT ? 1 : 0; }
    // Looked up on each call, so after a frame change it returns the current child or null.
    std::shared_ptr<ProbeGame> game() const { return panel_->child<ProbeGame>("task"); }

    std::shared_ptr<MovieClip> main_, panel_;
};

TEST_F(BaseGameTest, SetUpRunsOnceInOrderOnTheStage) {
    ASSERT_TRUE(game());
    EXPECT_EQ(gLog, (std::vector<std::string>{"effect exit_mc", "init_ui done_visible=0", "start_game"}));
    // The ADDED_TO_STAGE listener is gone after set-up, so re-adding cannot repeat set-up.
    EXPECT_FALSE(game()->hasEventListener(platform::event_type::ADDED_TO_STAGE));
    EXPECT_TRUE(game()->exit_mc->hasEventListener(platform::event_type::CLICK));
}

TEST_F(BaseGameTest, CompleteReportsBeforeTheDoneSignShowsAndPlaysIn) {
    // Hidden, the sign's animation waits on its first frame.
    for (int f = 0; f < 3; ++f) Runtime::current().frame();
    EXPECT_EQ(game()->done_mc->currentFrame(), 1);
    EXPECT_FALSE(game()->done_mc->isPlaying());
    gLog.clear();
    game()->win();
    // The panel hears TaskComplete while the sign is still hidden, so completion is reported
    // before the sign shows.
    EXPECT_EQ(gLog, (std::vector<std::string>{"panel got TaskComplete done_visible=0"}));
    EXPECT_TRUE(game()->done_mc->visible());
    EXPECT_EQ(game()->done_mc->currentFrame(), 1);
    Runtime::current().frame();
    // The sign advances only on the next frame, so it plays in from frame 1.
    EXPECT_EQ(game()->done_mc->currentFrame(), 2);
}

TEST_F(BaseGameTest, ExitTapRemovesTheTaskAndDestroysItWithinTheTap) {
    auto task = game();
    gLog.clear();
    task->exit_mc->dispatchEvent(std::make_shared<platform::MouseEvent>("click", true, 0, 0));
    // The panel's handler runs first and removes the task; destroy follows in the same tap, while
    // the task is still on the stage.
    EXPECT_EQ(gLog, (std::vector<std::string>{"panel got GameExit done_visible=0", "destroy on_stage=1"}));
    EXPECT_EQ(task->parent(), nullptr);
    // No removal listener is left, so nothing destroys the task again later.
    EXPECT_FALSE(task->hasEventListener(platform::event_type::REMOVED_FROM_STAGE));
}

TEST_F(BaseGameTest, ASecondDestroyFromTheRemovalIsHarmless) {
    auto task = game();
    // An explicit destroy, then the removal by frame 2 calls destroy again; the test only requires
    // that this ends with the task detached.
    task->destroy();
    panel_->gotoAndStop(2);
    EXPECT_EQ(gLog.back(), "destroy on_stage=1");
    EXPECT_EQ(task->parent(), nullptr);
}

TEST_F(BaseGameTest, ATaskBuiltOffTheStageSetsUpOnItsFirstAddedToStage) {
    auto& rt = Runtime::current();
    auto task = std::dynamic_pointer_cast<ProbeGame>(rt.library().build("task", rt.classes()));
    ASSERT_TRUE(task);
    gLog.clear();
    // Constructing off the stage runs no set-up; it leaves an ADDED_TO_STAGE listener waiting.
    platform::constructSubtree(task);
    EXPECT_TRUE(gLog.empty());
    EXPECT_TRUE(task->hasEventListener(platform::event_type::ADDED_TO_STAGE));
    main_->addChild(task);
    EXPECT_EQ(gLog, (std::vector<std::string>{"effect exit_mc", "init_ui done_visible=0", "start_game"}));
    main_->removeChild(task.get());
    main_->addChild(task);
    // The removal logged one destroy (entry 4), and the second add ran no set-up.
    EXPECT_EQ(gLog.size(), 4u) << "set up once: only the destroy of the removal was added";
}

}  // namespace
