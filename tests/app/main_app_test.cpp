/*
 * Runs apps::MainApp on a hand-built library. The "main" symbol has frames 3 to 7 labelled start,
 * help, game, win and lost, and each frame places a LoggingScreen. SetUp swaps MainApp's services
 * for fakes: one returns a known panel, one counts interstitials and one logs the ads start. A
 * screen asks for a new scene by dispatching a SceneChangedEvent. gLog records the order of
 * removals, constructions and tween notifications.
 */
#include <gtest/gtest.h>

#include "app/apps/MainApp.h"
#include "app/data/GameData.h"
#include "app/events/SceneChangedEvent.h"
#include "platform/core/runtime.h"

namespace {

using platform::MovieClip;
using platform::Value;

// Shared by every screen and cleared in SetUp, so each test sees only its own entries.
std::vector<std::string> gLog;

// A screen that logs its construction, its removal, and the notifications it hears.
class LoggingScreen : public MovieClip {
public:
    void onConstruct() override {
        // stage() is checked at construction; the tests expect "on stage", so screens are built
        // after being added to the display list.
        gLog.push_back("construct " + name() + (stage() ? " on stage" : " off stage"));
        // Each record pairs this screen with the name "tween_handler"; get below resolves that
        // name to the function that runs.
        data::GameData::tweenObserver->addListener("tween_complete", utils::Observers::makeRecord(shared_from_this(), "tween_handler"));
        data::GameData::tweenObserver->addListener("tween_middle", utils::Observers::makeRecord(shared_from_this(), "tween_handler"));
        addEventListener(platform::event_type::REMOVED_FROM_STAGE, platform::EventListener::lambda(this, [this](platform::Event&) {
                             gLog.push_back("removed " + name() + (stage() ? " on stage" : " off stage"));
                         }));
    }
    Value get(std::string_view n) const override {
        if (n == "tween_handler") {
            // get is const, but the handler must reach the screen later to remove its own
            // listener.
            auto* self = const_cast<LoggingScreen*>(this);
            return platform::Function::make([self](const Value&, std::span<const Value> args) {
                gLog.push_back(self->name() + " hears " + args[0].toString());
                // Each screen stops listening once it has heard a notification, so a later change
                // cannot make it hear that notification twice.
                data::GameData::tweenObserver->removeListener(args[0].toString(),
                                                              utils::Observers::makeRecord(self->shared_from_this(), "tween_handler"));
                return Value();
            });
        }
        return MovieClip::get(n);
    }
    void request(const std::string& label) {
        dispatchEvent(std::make_shared<events::SceneChangedEvent>(events::SceneChangedEvent::SCENE_CHANGED, label));
    }
};

class MainAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        interstitials = 0;
        auto& rt = platform::Runtime::current();
        rt.classes().add<apps::MainApp>("apps::MainApp");
        rt.classes().add<LoggingScreen>("LoggingScreen");
        // Index f - 1 holds frame f's label; frames 1 and 2 stay unlabelled and place no screen.
        const char* labels[7] = {"", "", "start", "help", "game", "win", "lost"};
        for (int f = 3; f <= 7; ++f) {
            auto screen = std::make_shared<platform::SymbolDef>();
            screen->id = std::string("screen_") + labels[f - 1];
            screen->className = "LoggingScreen";
            screen->frames.resize(1);
            rt.library().addSymbol(screen);
        }
        auto main = std::make_shared<platform::SymbolDef>();
        main->id = "main";
        main->className = "apps::MainApp";
        main->frames.resize(7);
        for (int f = 3; f <= 7; ++f) {
            main->frames[f - 1].label = labels[f - 1];
            // Labels map to frame numbers counted from 1, for example "lost" to 7.
            main->labels[labels[f - 1]] = f;
            main->frames[f - 1].placements.push_back(
                {std::string("p") + labels[f - 1], labels[f - 1], std::string("screen_") + labels[f - 1], 1, {}});
        }
        rt.library().addSymbol(main);

        auto& services = apps::MainApp::services();
        panel = std::make_shared<platform::Sprite>();
        panel->setName("panel");
        // Returns the same panel whatever size is asked for, so tests can compare by pointer.
        services.makePromotionPanel = [this](double, double) { return panel; };
        services.showInterstitial = [this] { ++interstitials; };
        services.startAds = [] { gLog.push_back("ads"); };
        // Null if the timeline was not built as apps::MainApp, which the assertion below catches.
        app = std::dynamic_pointer_cast<apps::MainApp>(rt.startMainTimeline("main"));
        ASSERT_TRUE(app);
        // The launch sends no notification: forget what the first screen registered.
        data::GameData::reset();
    }
    // services() is static and its fakes capture this fixture, so they are cleared before the
    // fixture is destroyed.
    void TearDown() override { apps::MainApp::services() = {}; }

    std::shared_ptr<LoggingScreen> screen() const {
        for (const auto& c : app->children())
            if (auto s = std::dynamic_pointer_cast<LoggingScreen>(c)) return s;
        return nullptr;
    }

    std::shared_ptr<apps::MainApp> app;
    std::shared_ptr<platform::Sprite> panel;
    int interstitials = 0;
};

TEST_F(MainAppTest, LaunchRestsOnTheStartScreenWithThePanelOnTop) {
    EXPECT_EQ(app->currentFrame(), 3);
    EXPECT_EQ(app->currentLabel(), "start");
    EXPECT_FALSE(app->isPlaying());
    ASSERT_GT(app->numChildren(), 0);
    EXPECT_EQ(app->getChildAt(app->numChildren() - 1), panel);
    // The ads start is logged before the first screen's construction.
    EXPECT_EQ(gLog.front(), "ads");
    EXPECT_TRUE(app->get("a").isUndefined());
}

TEST_F(MainAppTest, SceneChangeBuildsTheNewScreenThenSendsBothNotifications) {
    gLog.clear();
    screen()->request("game");
    EXPECT_EQ(app->currentLabel(), "game");
    // The old screen is removed before the new one is built, and "tween_middle" arrives before
    // "tween_complete".
    EXPECT_EQ(gLog, (std::vector<std::string>{"removed start on stage", "construct game on stage", "game hears tween_middle",
                                              "game hears tween_complete"}));
    EXPECT_EQ(app->nextLabel, "game");
    EXPECT_EQ(panel->parent(), nullptr);
}

TEST_F(MainAppTest, PanelComesBackOnTopOnlyOnTheStartScreen) {
    screen()->request("help");
    EXPECT_EQ(panel->parent(), nullptr);
    screen()->request("win");
    EXPECT_EQ(panel->parent(), nullptr);
    screen()->request("start");
    EXPECT_EQ(app->getChildAt(app->numChildren() - 1), panel);
}

// Frame 7 is "lost"; win on frame 6 asks for none. Leaving and entering again counts a second
// time.
TEST_F(MainAppTest, EveryEntryToFrameSevenRequestsOneInterstitial) {
    screen()->request("win");
    EXPECT_EQ(interstitials, 0);
    screen()->request("lost");
    EXPECT_EQ(interstitials, 1);
    screen()->request("start");
    screen()->request("lost");
    EXPECT_EQ(interstitials, 2);
}

TEST_F(MainAppTest, TwoChangesInARowEachNotifyOnce) {
    screen()->request("win");
    gLog.clear();
    screen()->request("start");
    // Same order as a first change: the win screen's handlers were removed with it, and start
    // hears each notification once.
    EXPECT_EQ(gLog, (std::vector<std::string>{"removed win on stage", "construct start on stage", "start hears tween_middle",
                                              "start hears tween_complete"}));
}

}  // namespace
