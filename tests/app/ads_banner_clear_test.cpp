// The banner never takes a button's tap. For every size class of device screen (phones and
// tablets, either way up) and the ends of the button offset the store may hold, the game runs
// with its banner shown, and a finger on the centre of every button of every screen reaches that
// button, through the runtime's own hit test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/cli/game.h"
#include "app/events/SceneChangedEvent.h"
#include "app/gameconfig.h"
#include "app/settings.h"
#include "platform/ads/ads_service.h"
#include "platform/core/process_state.h"
#include "platform/core/runtime.h"
#include "platform/headless/script.h"

namespace {

namespace fs = std::filesystem;
using platform::DisplayObject;
using platform::PointerEvent;
using platform::Runtime;

struct Device {
    const char* kind;
    int x, y;
};

// iOS screens from the smallest phone to the largest tablet, landscape and portrait. Phones get
// the 320 x 50 banner; a side of 1024 or 2048 gets the 728 x 90 leaderboard.
const Device kDevices[] = {
    {"phone", 480, 320},   {"phone", 320, 480},   {"phone", 960, 640},   {"phone", 640, 960},
    {"phone", 1136, 640},  {"phone", 640, 1136},  {"phone", 1334, 750},  {"phone", 750, 1334},
    {"phone", 2208, 1242}, {"phone", 1242, 2208}, {"tablet", 1024, 768}, {"tablet", 768, 1024},
    {"tablet", 2048, 1536}, {"tablet", 1536, 2048}, {"tablet", 2732, 2048}, {"tablet", 2048, 2732},
};

// Buttons by path, as scripts name them: the start screen's, and the round's top row (home,
// pause, music), which every task leaves within reach.
const std::vector<std::string> kStartButtons = {"play_mc", "help_mc", "rate_mc", "web_mc", "studio_mc", "social1_mc",
                                                "social2_mc", "music_mc"};
const std::vector<std::string> kTopRow = {"main_mc", "pause_mc", "music_mc"};

class BannerClearTest : public ::testing::Test {
protected:
    // A folder of this process's own: other test runs on the machine play the same cases.
    void SetUp() override { storeDir = fs::temp_directory_path() / ("tallimoo_banner_clear_" + std::to_string(::getpid())); }
    void TearDown() override {
        app::stopGame();
        fs::remove_all(storeDir);
    }

    // Starts the game on the device with the offset in its store, and lets the banner arrive.
    bool launch(const Device& device, int adY) {
        platform::resetProcessState();
        auto& settings = app::Settings::current();
        settings.screenResolutionX = device.x;
        settings.screenResolutionY = device.y;
        settings.promoHost = "127.0.0.1:9";  // refused at once: no strip of other games
        fs::remove_all(storeDir);
        fs::create_directories(storeDir);
        std::ofstream(storeDir / "Pemberlo.json") << R"({"Ad_y": )" << adY << "}";
        app::GameSetup setup;
        setup.assetsDir = TALLIMOO_ASSETS_DIR;
        setup.storeDir = storeDir.string();
        std::string error;
        if (!app::startGame(setup, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        EXPECT_EQ(gameconfig::Ad_y, adY);
        frames(3);
        auto ads = platform::ads::AdsService::current();
        EXPECT_TRUE(ads && ads->bannerShown());
        return ads && ads->bannerShown();
    }

    void frames(int n) {
        auto& rt = Runtime::current();
        for (int i = 0; i < n; ++i) {
            static_cast<platform::VirtualClock&>(rt.clock()).advance(1000 / Runtime::kFrameRate);
            rt.frame();
        }
    }
    std::shared_ptr<DisplayObject> find(const std::string& path) const {
        return platform::headless::resolvePath(*Runtime::current().mainTimeline(), path);
    }
    static platform::Point centre(const DisplayObject& obj) {
        auto b = platform::headless::stageBounds(obj);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    static std::string pathOf(const DisplayObject* obj) {
        std::string path;
        for (; obj && obj->parent(); obj = obj->parent()) path = obj->name() + (path.empty() ? "" : "." + path);
        return path.empty() ? "nothing" : path;
    }

    // A finger over the button's centre must be over the button (or something inside it).
    void expectReachable(const std::string& screen, const std::vector<std::string>& buttons) {
        auto& rt = Runtime::current();
        for (const auto& name : buttons) {
            auto button = find(name);
            ASSERT_TRUE(button) << screen << ": no " << name;
            const platform::Point at = centre(*button);
            rt.dispatchPointer({PointerEvent::Kind::Move, at.x, at.y});
            auto hit = rt.hovered();
            auto* holder = dynamic_cast<platform::DisplayObjectContainer*>(button.get());
            const bool reached = hit && (hit == button || (holder && holder->contains(hit.get())));
            EXPECT_TRUE(reached) << screen << ": a finger on " << name << " at (" << at.x << ", " << at.y << ") reaches "
                                 << pathOf(hit.get());
        }
    }
    // Taps the button, through the same hit test.
    void tap(const std::string& name) {
        auto button = find(name);
        ASSERT_TRUE(button) << name;
        const platform::Point at = centre(*button);
        for (auto kind : {PointerEvent::Kind::Move, PointerEvent::Kind::Down, PointerEvent::Kind::Up})
            Runtime::current().dispatchPointer({kind, at.x, at.y});
    }
    // The tooth-brushing task's paste: a stroke over every point of its arrow.
    void pasteStroke() {
        auto& rt = Runtime::current();
        std::vector<platform::Point> points;
        for (int k = 1; auto point = find("task.arrow1.pt" + std::to_string(k)); ++k) points.push_back(centre(*point));
        ASSERT_FALSE(points.empty());
        rt.dispatchPointer({PointerEvent::Kind::Down, points.front().x, points.front().y});
        for (auto p : points) rt.dispatchPointer({PointerEvent::Kind::Move, p.x, p.y});
        rt.dispatchPointer({PointerEvent::Kind::Up, points.back().x, points.back().y});
        ASSERT_TRUE(find("task.next_mc")->visible());
    }
    void showScreen(const char* label) {
        Runtime::current().mainTimeline()->dispatchEvent(
            std::make_shared<events::SceneChangedEvent>(events::SceneChangedEvent::SCENE_CHANGED, label));
        frames(1);
    }

    // Every screen in turn: start, help, the round (paused too, and each task), win and lost.
    // The screens are changed as their buttons ask, so that a button that fails its check does
    // not hide the screens after it.
    void visitEveryScreen() {
        expectReachable("start", kStartButtons);
        showScreen("help");
        frames(45);  // the help screen's start button settles on its frame 41
        expectReachable("help", {"start_mc", "music_mc"});
        showScreen("game");
        std::vector<std::string> round = kTopRow;
        for (int n = 1; n <= 8; ++n) round.push_back("btns_mc.p" + std::to_string(n));
        expectReachable("round", round);
        tap("pause_mc");
        expectReachable("paused", {"resume_mc", "main_mc", "music_mc"});
        tap("resume_mc");
        for (int n = 1; n <= 8; ++n) {
            const std::string task = "task " + std::to_string(n);
            tap("btns_mc.p" + std::to_string(n));
            ASSERT_TRUE(find("task")) << task;
            std::vector<std::string> buttons = kTopRow;
            buttons.push_back("task.exit_mc");
            if (n == 3) {  // the go button, then the cups once a shuffle has ended
                expectReachable(task, {"task.go_mc"});
                tap("task.go_mc");
                for (int f = 0; f < 90 && !find("task.btns_mc")->visible(); ++f) frames(1);
                for (const char* b : {"task.btns_mc.t1", "task.btns_mc.t2", "task.btns_mc.t3"}) buttons.push_back(b);
            }
            if (n == 6) {  // the brush's button, once the paste is on
                pasteStroke();
                buttons.push_back("task.next_mc");
            }
            expectReachable(task, buttons);
            tap("task.exit_mc");
            ASSERT_FALSE(find("task")) << task;
        }
        showScreen("win");
        expectReachable("win", {"replay_mc", "music_mc"});
        showScreen("lost");
        expectReachable("lost", {"replay_mc", "music_mc"});
    }

    fs::path storeDir;
};

TEST_F(BannerClearTest, EveryButtonOfEveryScreenIsReachableBesideTheBanner) {
    for (const auto& device : kDevices) {
        for (int adY : {gameconfig::kMinAdY, 0, gameconfig::kMaxAdY}) {
            SCOPED_TRACE(std::string(device.kind) + " " + std::to_string(device.x) + " x " + std::to_string(device.y) +
                         ", Ad_y " + std::to_string(adY));
            if (launch(device, adY)) visitEveryScreen();
        }
    }
}

}  // namespace
