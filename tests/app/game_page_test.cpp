#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/data/GameData.h"
#include "app/events/SceneChangedEvent.h"
#include "app/gameconfig.h"
#include "app/ui/UIGamePage.h"
#include "platform/core/process_state.h"
#include "platform/core/runtime.h"
#include "tests/test_support/symbols.h"

namespace {

using test_support::symbol;
using test_support::place;

using platform::Event;
using platform::MouseEvent;
using platform::MovieClip;
using platform::Placement;
using platform::Runtime;
using platform::SymbolDef;
using ui::UIGamePage;

std::vector<std::string> gTaskLog;
int gAdY = 0;

// Stands in for a task on the panel: reports its set-up and clean-up and sends the two events of
// the task contract on demand.
class ProbeTask : public MovieClip {
public:
    void onConstruct() override {
        number = parent() ? static_cast<MovieClip*>(parent())->currentFrame() : 0;
        gTaskLog.push_back("built " + std::to_string(number));
        addEventListener(platform::event_type::REMOVED_FROM_STAGE,
                         platform::EventListener::lambda(this, [this](Event&) { gTaskLog.push_back("cleanup " + std::to_string(number)); }));
    }
    void complete() { dispatchEvent(Event::make("TaskComplete", true)); }
    void exit() { dispatchEvent(Event::make("GameExit", true)); }
    int number = 0;
};

// The knock sound's clip: stands still on its silent first frame until told otherwise.
class StillClip : public MovieClip {
public:
    void onConstruct() override { stop(); }
};

// A round screen made by hand with every child the page needs; the task panel has nine frames,
// frames 1 to 8 holding a probe task. The main timeline plays the document class's part: it
// records every screen request and takes the page off the stage.
class GamePageTest : public ::testing::Test {
public:
    void SetUp() override {
        gameconfig::Ad_y = gAdY;
        requests.clear();
        auto& rt = Runtime::current();
        clock = std::make_shared<platform::VirtualClock>();
        rt.setClock(clock);
        rt.classes().add<UIGamePage>("ui::UIGamePage");
        rt.classes().add<ProbeTask>("ProbeTask");
        rt.classes().add<StillClip>("StillClip");
        auto& lib = rt.library();
        lib.addSymbol(symbol("box", 1));
        lib.addSymbol(symbol("twoFrames", 2));
        auto sound = symbol("sound", 2);
        sound->className = "StillClip";
        lib.addSymbol(sound);
        auto probe = symbol("probe", 1);
        probe->className = "ProbeTask";
        lib.addSymbol(probe);
        auto buttons = symbol("buttons", 1, SymbolDef::Kind::Sprite);
        for (int i = 1; i <= 8; ++i) place(*buttons, 1, "p" + std::to_string(i), "box");
        for (int i = 1; i <= 8; ++i) place(*buttons, 1, "r" + std::to_string(i), "box");
        lib.addSymbol(buttons);
        auto clockSym = symbol("clock", 1, SymbolDef::Kind::Sprite);
        place(*clockSym, 1, "m_mc", "box");
        lib.addSymbol(clockSym);
        auto pausePanel = symbol("pausePanel", 1, SymbolDef::Kind::Sprite);
        place(*pausePanel, 1, "resume_mc", "box");
        lib.addSymbol(pausePanel);
        auto panel = symbol("panel", 9);
        for (int n = 1; n <= 8; ++n) place(*panel, n, "task", "probe");
        lib.addSymbol(panel);
        auto page = symbol("page", 1);
        page->className = "ui::UIGamePage";
        for (auto [name, sym] : std::vector<std::pair<std::string, std::string>>{{"door_mc", "twoFrames"},
                                                                                 {"head_mc", "twoFrames"},
                                                                                 {"clock_mc", "clock"},
                                                                                 {"btns_mc", "buttons"},
                                                                                 {"main_mc", "box"},
                                                                                 {"pause_mc", "box"},
                                                                                 {"panel_mc", "panel"},
                                                                                 {"knock_mc", "box"},
                                                                                 {"pausePanel_mc", "pausePanel"},
                                                                                 {"knock_sd_mc", "sound"}})
            place(*page, 1, name, sym);
        lib.addSymbol(page);
        auto main = symbol("main", 1);
        place(*main, 1, "page", "page");
        lib.addSymbol(main);

        this->main = rt.startMainTimeline("main");
        this->page = this->main->child<UIGamePage>("page");
        ASSERT_TRUE(this->page);
        gTaskLog.clear();  // the panel's first frame built and removed task 1 during set-up
        this->main->addEventListener(events::SceneChangedEvent::SCENE_CHANGED, platform::EventListener::lambda(this, [this](Event& e) {
                                         requests.push_back(static_cast<events::SceneChangedEvent&>(e).label);
                                         this->main->removeChild(this->page.get());
                                     }));
    }

    // Sends "tween_complete" as the document class does after the jump; the round starts now.
    void startRound() { data::GameData::tweenObserver->sendNotify(data::GameData::TWEEN_COMPLETE, platform::Value()); }
    // Runs one frame at `ms` after the start of the round (round started at clock 0).
    void tickAt(int64_t ms) {
        clock->set(ms);
        Runtime::current().frame();
    }
    void tap(platform::DisplayObject& obj) { obj.dispatchEvent(std::make_shared<MouseEvent>("click", true, 0, 0)); }
    void tapTask(int n) { tap(*page->btns_mc->getChildByName("p" + std::to_string(n))); }
    std::shared_ptr<ProbeTask> task() const { return page->panel_mc->child<ProbeTask>("task"); }
    bool knocking() const { return page->knock_mc->visible(); }
    int door() const { return page->door_mc->currentFrame(); }

    // Seeds the random source so that its next draw satisfies `want`.
    static void seedForNextDraw(const std::function<bool(double)>& want) {
        auto& rt = Runtime::current();
        for (uint64_t s = 1;; ++s) {
            rt.seed(s);
            if (want(rt.random())) {
                rt.seed(s);
                return;
            }
        }
    }
    // The first wait of the round becomes `ms` (8000..10000).
    static void seedFirstWait(int ms) {
        seedForNextDraw([ms](double r) { return 8000 + static_cast<int>(std::floor(r * 2001)) == ms; });
    }
    static void seedDrawAbove(bool above) {
        seedForNextDraw([above](double r) { return above ? r > 0.5 : r <= 0.5; });
    }

    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<MovieClip> main;
    std::shared_ptr<UIGamePage> page;
    std::vector<std::string> requests;
};

TEST_F(GamePageTest, SetUpShowsTheRoundAtRestAndWaitsForTweenComplete) {
    EXPECT_EQ(page->panel_mc->currentFrame(), 9);
    EXPECT_EQ(page->door_mc->currentFrame(), 1);
    EXPECT_EQ(page->head_mc->currentFrame(), 1);
    EXPECT_FALSE(page->knock_mc->visible());
    EXPECT_FALSE(page->pausePanel_mc->visible());
    for (int i = 1; i <= 8; ++i) EXPECT_FALSE(page->btns_mc->getChildByName("r" + std::to_string(i))->visible()) << i;

    // Long after set-up nothing has happened: neither the clock nor the knock runs yet.
    tickAt(400000);
    EXPECT_TRUE(requests.empty());
    EXPECT_FALSE(page->hasEventListener("enterFrame"));
    EXPECT_EQ(data::GameData::tweenObserver->listFor("tween_complete")->size(), 1u);

    startRound();
    EXPECT_TRUE(data::GameData::tweenObserver->listFor("tween_complete")->empty());
    EXPECT_EQ(page->timeStamp, 400000);
    EXPECT_GE(page->nextAlertTime, 8000);
    EXPECT_LE(page->nextAlertTime, 10000);
    tickAt(400000 + 299999);
    EXPECT_TRUE(requests.empty());
    // A second notification reaches nobody: the record went with the first.
    startRound();
    EXPECT_EQ(page->timeStamp, 400000);
}

TEST_F(GamePageTest, ResumeButtonMovesByAdY) {
    gAdY = -20;
    platform::resetProcessState();
    platform::resetProcessState();
    SetUp();
    gAdY = 0;
    EXPECT_EQ(page->resume_mc->y(), -20);
}

TEST_F(GamePageTest, ClockLosesAtExactlyFiveMinutes) {
    startRound();
    tickAt(150000);
    EXPECT_DOUBLE_EQ(page->clock_mc->getChildByName("m_mc")->rotation(), 180);
    tickAt(299999);
    EXPECT_TRUE(requests.empty());
    tickAt(300000);
    EXPECT_EQ(requests, std::vector<std::string>{"lost"});
    EXPECT_TRUE(page->ended());
}

TEST_F(GamePageTest, KnockDoorAndNextWaitFollowTheirTimes) {
    seedFirstWait(8000);
    startRound();
    ASSERT_EQ(page->nextAlertTime, 8000);
    tickAt(7999);
    EXPECT_FALSE(knocking());
    EXPECT_EQ(page->knock_sd_mc->currentFrame(), 1);
    tickAt(8000);
    EXPECT_TRUE(knocking());
    EXPECT_EQ(page->knock_sd_mc->currentFrame(), 2);
    EXPECT_EQ(door(), 1);
    tickAt(10999);
    EXPECT_EQ(door(), 1);
    tickAt(11000);
    EXPECT_FALSE(knocking());
    EXPECT_EQ(page->knock_sd_mc->currentFrame(), 1);
    EXPECT_EQ(door(), 2);
    tickAt(13499);
    EXPECT_EQ(door(), 2);
    tickAt(13500);
    EXPECT_EQ(door(), 1);
    EXPECT_EQ(page->bfStatus, data::GameData::BF_STATUS_IDLE);
    EXPECT_EQ(page->nextAlertStamp, 13500);
    const int next = page->nextAlertTime;
    EXPECT_GE(next, 15000);
    EXPECT_LE(next, 18000);
    tickAt(13500 + next - 1);
    EXPECT_FALSE(knocking());
    tickAt(13500 + next);
    EXPECT_TRUE(knocking());
    EXPECT_TRUE(requests.empty());
}

TEST_F(GamePageTest, OneTransitionPerTickEvenAfterALongGap) {
    seedFirstWait(8000);
    startRound();
    tickAt(20000);  // knocking begins now, although the door would long be due
    EXPECT_TRUE(knocking());
    EXPECT_EQ(door(), 1);
    tickAt(20001);
    EXPECT_EQ(door(), 1);
    tickAt(23000);
    EXPECT_EQ(door(), 2);
}

// A wait of 9000 ms; a task opened some time into it, with a draw above or not above 0.5.
struct PostponeCase {
    const char* name;
    int task;
    int openedAt;
    bool drawAbove;
    int knockAt;
};

TEST_F(GamePageTest, KnockPostponementTable) {
    const PostponeCase cases[] = {
        {"long task, lucky draw: knock t + 1000 after the tap", 2, 5000, true, 22000},
        {"long task, unlucky draw: no change", 2, 5000, false, 9000},
        {"task 7 with exactly its length left: no change", 7, 5000, true, 9000},
        {"short task well inside the wait: no change", 1, 1000, true, 9000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::resetProcessState();
        platform::resetProcessState();
        SetUp();
        seedFirstWait(9000);
        startRound();
        tickAt(c.openedAt);
        seedDrawAbove(c.drawAbove);
        tapTask(c.task);
        task()->exit();
        tickAt(c.knockAt - 1);
        EXPECT_FALSE(knocking());
        tickAt(c.knockAt);
        EXPECT_TRUE(knocking());
    }
}

TEST_F(GamePageTest, PostponementIsConsideredOncePerWait) {
    seedFirstWait(9000);
    startRound();
    tickAt(5000);
    seedDrawAbove(false);
    tapTask(2);
    task()->exit();
    // A later long task in the same wait is not considered, even with a lucky draw.
    tickAt(6000);
    seedDrawAbove(true);
    tapTask(8);
    task()->exit();
    tickAt(9000);
    EXPECT_TRUE(knocking());
}

TEST_F(GamePageTest, TasksOpenedWhileKnockingOrDoorOpenLeaveThePostponementForTheNextWait) {
    seedFirstWait(8000);
    startRound();
    tickAt(8000);  // knocking
    seedDrawAbove(true);
    tapTask(1);
    task()->exit();
    tickAt(11000);  // door open: open and leave a task between two ticks
    seedDrawAbove(true);
    tapTask(3);
    task()->exit();
    EXPECT_FALSE(page->isAdjust);
    tickAt(13500);  // door closed, the next wait begins
    ASSERT_TRUE(requests.empty());
    const int wait = page->nextAlertTime;
    tickAt(14500);
    seedDrawAbove(true);
    tapTask(8);  // 20000 ms: outlasts any wait of 15000-18000 with 1000 gone
    task()->exit();
    EXPECT_EQ(page->nextAlertTime, 1000 + 20000 + 1000);
    tickAt(13500 + wait);
    EXPECT_FALSE(knocking());
    tickAt(13500 + 22000);
    EXPECT_TRUE(knocking());
}

TEST_F(GamePageTest, OpenDoorWithATaskOpenLosesAndTheTaskCleansUp) {
    seedFirstWait(8000);
    startRound();
    tickAt(8000);
    tapTask(4);  // while knocking: no postponement
    tickAt(10999);
    EXPECT_TRUE(requests.empty());
    tickAt(11000);
    EXPECT_EQ(requests, std::vector<std::string>{"lost"});
    EXPECT_EQ(gTaskLog, (std::vector<std::string>{"built 4", "cleanup 4"}));
    EXPECT_EQ(page->stage(), nullptr);
    EXPECT_EQ(page->knock_sd_mc->currentFrame(), 1);
    EXPECT_EQ(page->knock_sd_mc->parent(), nullptr);
    EXPECT_FALSE(page->hasEventListener("enterFrame"));
}

TEST_F(GamePageTest, TaskOpenedWhileTheDoorIsOpenLosesUnlessTheDoorClosesOnTheNextTick) {
    struct Case {
        int nextTick;
        std::vector<std::string> requests;
    } cases[] = {{13499, {"lost"}}, {13500, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nextTick);
        platform::resetProcessState();
        platform::resetProcessState();
        SetUp();
        seedFirstWait(8000);
        startRound();
        tickAt(8000);
        tickAt(11000);
        ASSERT_EQ(door(), 2);
        tapTask(1);
        EXPECT_TRUE(requests.empty());
        tickAt(c.nextTick);
        EXPECT_EQ(requests, c.requests);
    }
}

TEST_F(GamePageTest, DoorAndTimeLimitOnTheSameTickLoseOnce) {
    seedFirstWait(8000);
    startRound();
    tickAt(8000);  // knocking
    tapTask(6);
    tickAt(1000);
    tickAt(5000);
    const double hand = page->clock_mc->getChildByName("m_mc")->rotation();
    // The next tick is at the time limit and the door opens on it.
    tickAt(300000);
    EXPECT_EQ(requests, std::vector<std::string>{"lost"});
    EXPECT_EQ(page->clock_mc->getChildByName("m_mc")->rotation(), hand);  // no clock step
    tickAt(300001);
    EXPECT_EQ(requests.size(), 1u);
}

// Pausing for P ms in each knock state moves that state's deadline and the time limit by P.
TEST_F(GamePageTest, PauseMovesEveryDeadline) {
    struct Case {
        const char* state;
        std::vector<int> ticksBefore;  // ticks that bring the cycle into the state
        int deadline;                  // unpaused time of the state's next transition
        std::function<bool(GamePageTest&)> changed;
    } cases[] = {
        {"waiting", {}, 8000, [](GamePageTest& t) { return t.knocking(); }},
        {"knocking", {8000}, 11000, [](GamePageTest& t) { return t.door() == 2; }},
        {"door open", {8000, 11000}, 13500, [](GamePageTest& t) { return t.door() == 1; }},
    };
    const int P = 40000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        platform::resetProcessState();
        platform::resetProcessState();
        SetUp();
        seedFirstWait(8000);
        startRound();
        for (int t : c.ticksBefore) tickAt(t);
        const int pausedAt = c.ticksBefore.empty() ? 100 : c.ticksBefore.back() + 100;
        tickAt(pausedAt);
        const double hand = page->clock_mc->getChildByName("m_mc")->rotation();
        tap(*page->pause_mc);
        EXPECT_TRUE(page->pausePanel_mc->visible());
        tickAt(pausedAt + P - 1);
        tickAt(300000);  // time limit of unpaused time would be due: paused, nothing happens
        EXPECT_TRUE(requests.empty());
        EXPECT_EQ(page->clock_mc->getChildByName("m_mc")->rotation(), hand);
        clock->set(pausedAt + P);
        tap(*page->resume_mc);
        EXPECT_FALSE(page->pausePanel_mc->visible());
        EXPECT_EQ(page->pauseTime, P);
        tickAt(c.deadline + P - 1);
        EXPECT_FALSE(c.changed(*this));
        tickAt(c.deadline + P);
        EXPECT_TRUE(c.changed(*this));
        // No task is open, so only the clock can end the round.
        tickAt(300000 + P - 1);
        EXPECT_TRUE(requests.empty());
        tickAt(300000 + P);
        EXPECT_EQ(requests, std::vector<std::string>{"lost"});
    }
}

// Some tasks listen on the stage itself; while paused no press, move or release reaches them,
// wherever it lands, and after the resume they hear everything again.
TEST_F(GamePageTest, WhilePausedNoPointerEventReachesTheStageListeners) {
    auto& rt = Runtime::current();
    auto stage = rt.stage();
    std::vector<std::string> heard;
    for (const char* type : {"mouseDown", "mouseMove", "mouseUp"})
        stage->addEventListener(type, platform::EventListener::lambda(this, [&heard](Event& e) { heard.push_back(e.type()); }));
    const size_t ownListeners = stage->listenerCount();
    auto press = [&rt](double x, double y) {
        for (auto kind : {platform::PointerEvent::Kind::Move, platform::PointerEvent::Kind::Down, platform::PointerEvent::Kind::Up})
            rt.dispatchPointer({kind, x, y});
    };
    // The panel stands in for what lies under the pause panel: a picture that takes the finger.
    page->panel_mc->graphics().beginFill(0x336699);
    page->panel_mc->graphics().drawRect(100, 100, 200, 200);
    startRound();
    tap(*page->pause_mc);
    press(150, 150);  // on the panel
    press(600, 500);  // on nothing but the stage
    EXPECT_TRUE(heard.empty()) << heard.front();
    tap(*page->resume_mc);
    EXPECT_EQ(stage->listenerCount(), ownListeners);
    press(150, 150);
    press(600, 500);
    EXPECT_EQ(heard, (std::vector<std::string>{"mouseMove", "mouseDown", "mouseUp", "mouseMove", "mouseDown", "mouseUp"}));
    // A round left while paused takes its hold off the stage.
    tap(*page->pause_mc);
    tap(*page->main_mc);
    EXPECT_EQ(requests, std::vector<std::string>{"start"});
    EXPECT_EQ(stage->listenerCount(), ownListeners);
}

TEST_F(GamePageTest, HomeButtonEndsTheRoundAtAnyMoment) {
    struct Case {
        const char* name;
        bool paused;
        bool taskOpen;
    } cases[] = {{"idle", false, false}, {"paused", true, false}, {"task open", false, true}, {"paused with task open", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::resetProcessState();
        platform::resetProcessState();
        SetUp();
        startRound();
        tickAt(1000);
        if (c.taskOpen) tapTask(5);
        if (c.paused) tap(*page->pause_mc);
        tap(*page->main_mc);
        EXPECT_EQ(requests, std::vector<std::string>{"start"});
        EXPECT_EQ(gTaskLog, (c.taskOpen ? std::vector<std::string>{"built 5", "cleanup 5"} : std::vector<std::string>{}));
        EXPECT_FALSE(page->hasEventListener("enterFrame"));
        EXPECT_FALSE(page->hasEventListener("TaskComplete"));
        EXPECT_FALSE(page->hasEventListener("GameExit"));
        // Nothing ends the round again.
        tap(*page->main_mc);
        tap(*page->resume_mc);
        tickAt(400000);
        EXPECT_EQ(requests.size(), 1u);
    }
}

TEST_F(GamePageTest, WinComesWhenLeavingATaskWithEightFinished) {
    startRound();
    // Leaving before finishing counts nothing.
    tapTask(3);
    task()->exit();
    EXPECT_EQ(page->finished, 0);
    EXPECT_TRUE(page->btns_mc->visible());
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        tapTask(n);
        EXPECT_FALSE(page->btns_mc->visible());
        EXPECT_EQ(page->status, data::GameData::STATUS_GAMING);
        EXPECT_EQ(page->panel_mc->currentFrame(), n);
        task()->complete();
        EXPECT_TRUE(page->btns_mc->getChildByName("r" + std::to_string(n))->visible());
        EXPECT_FALSE(page->btns_mc->child<platform::InteractiveObject>("p" + std::to_string(n))->mouseEnabled());
        EXPECT_EQ(page->head_mc->currentFrame(), n >= 5 ? 2 : 1);
        EXPECT_TRUE(requests.empty());  // finished but not left: no win yet
        task()->exit();
        EXPECT_EQ(page->status, data::GameData::STATUS_IDLE);
        if (n < 8) {
            EXPECT_TRUE(page->btns_mc->visible());
            EXPECT_EQ(page->panel_mc->currentFrame(), 9);
        }
    }
    EXPECT_EQ(requests, std::vector<std::string>{"win"});
    EXPECT_EQ(page->finished, 8);
}

}  // namespace
