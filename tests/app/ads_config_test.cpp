// What the ads take from the local store: a stored banner identifier only when it is well formed,
// a stored button offset only when it keeps every moved button tappable on the stage.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/gameconfig.h"
#include "app/register.h"
#include "app/settings.h"
#include "platform/artwork/loader.h"
#include "platform/core/runtime.h"

namespace {

namespace fs = std::filesystem;

class AdsStoredSettings : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per process as well as per test: the tests may run at once.
        dir = fs::temp_directory_path() / ("tallimoo_ads_config_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Writes the store file and runs the start-up steps that read it.
    void launchWith(const std::string& storeFile) {
        gameconfig::applySettings();
        std::ofstream(dir / "Pemberlo.json", std::ios::binary) << storeFile;
        gameconfig::openStore(dir.string());
        gameconfig::ConfigUpdate();
    }

    fs::path dir;
};

TEST_F(AdsStoredSettings, OnlyWellFormedIdentifiersAndUsableOffsetsAreApplied) {
    const std::string builtIn = app::Settings::builtIn().adId;
    struct Case {
        const char* name;
        std::string file;
        int32_t adY;
        std::string adId;
    } cases[] = {
        {"a usual identifier", R"({"Ad_y": -40, "Ad_ID": "ca-app-pub-7350194026385018/1234567890"})", -40,
         "ca-app-pub-7350194026385018/1234567890"},
        {"empty identifier", R"({"Ad_y": -40, "Ad_ID": ""})", -40, builtIn},
        {"identifier with a line break", R"({"Ad_y": -40, "Ad_ID": "ca-app-pub-1/99\n"})", -40, builtIn},
        {"identifier with a space", R"({"Ad_y": -40, "Ad_ID": "ca-app-pub-1 /99"})", -40, builtIn},
        {"identifier with a quote", R"({"Ad_y": -40, "Ad_ID": "ca-app-pub-1/99\"x"})", -40, builtIn},
        {"identifier with a control character", R"({"Ad_y": -40, "Ad_ID": "ca-app\u0001-pub"})", -40, builtIn},
        {"identifier of the longest length", R"({"Ad_y": 0, "Ad_ID": ")" + std::string(256, 'a') + R"("})", 0,
         std::string(256, 'a')},
        {"identifier one longer", R"({"Ad_y": 0, "Ad_ID": ")" + std::string(257, 'a') + R"("})", 0, builtIn},
        {"lowest usable offset", R"({"Ad_y": -300, "Ad_ID": "noad"})", -300, builtIn},
        {"highest usable offset", R"({"Ad_y": 40, "Ad_ID": "noad"})", 40, builtIn},
        // An unusable offset is dropped like one of the wrong kind: nothing stored applies.
        {"offset below the range", R"({"Ad_y": -301, "Ad_ID": "ca-app-pub-1/99"})", 0, builtIn},
        {"offset above the range", R"({"Ad_y": 41, "Ad_ID": "ca-app-pub-1/99"})", 0, builtIn},
        {"offset far off the stage", R"({"Ad_y": 100000, "Ad_ID": "noad"})", 0, builtIn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launchWith(c.file);
        EXPECT_EQ(gameconfig::Ad_y, c.adY);
        EXPECT_EQ(gameconfig::Ad_ID, c.adId);
    }
}

// The offset range is tied to the artwork: at either end every button that the screens move
// keeps its centre at least 20 units inside the stage.
TEST(AdsOffsetRange, KeepsEveryMovedButtonOnTheStage) {
    auto& rt = platform::Runtime::current();
    app::registerClasses(rt.classes());
    platform::loadArtwork(TALLIMOO_ASSETS_DIR, rt.library());
    struct Moved {
        const char* screen;
        const char* button;
    } moved[] = {{"StartScreen", "play_mc"}, {"StartScreen", "help_mc"}, {"HelpScreen", "start_mc"},
                 {"WinScreen", "replay_mc"}, {"LostScreen", "replay_mc"}, {"PausePanel", "resume_mc"}};
    for (const auto& m : moved) {
        SCOPED_TRACE(std::string(m.screen) + "." + m.button);
        const platform::SymbolDef* screen = rt.library().find(m.screen);
        ASSERT_NE(screen, nullptr);
        const platform::Placement* placement = nullptr;
        for (const auto& frame : screen->frames)
            for (const auto& p : frame.placements)
                if (p.name == m.button) placement = &p;
        ASSERT_NE(placement, nullptr);
        // The pause panel sits at the stage's origin, so its coordinates are the stage's too.
        double centreY = placement->transform.y;
        EXPECT_GE(centreY + gameconfig::kMinAdY, 20);
        EXPECT_LE(centreY + gameconfig::kMaxAdY, 580);
    }
}

}  // namespace
