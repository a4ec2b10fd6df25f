// The shipped artwork loads, passes the check against the screens' classes, and keeps the frames,
// labels and instance names that the game's code drives.
#include "tests/platform/artwork_fixture.h"

#include "app/register.h"
#include "platform/artwork/validate.h"

using namespace platform;

namespace {

// The classes the program registers for the artwork's symbols.
ClassRegistry screenClasses() {
    // A fresh registry, filled the same way the program fills its own.
    ClassRegistry c;
    app::registerClasses(c);
    return c;
}

// Each test loads the shipped artwork into its own library.
class ShippedArtwork : public ::testing::Test {
protected:
    void SetUp() override { loadArtwork(TALLIMOO_ASSETS_DIR, lib); }

    // Throws instead of returning null, so a missing symbol fails the test with the symbol's id.
    const SymbolDef& symbol(const std::string& id) const {
        const SymbolDef* d = lib.find(id);
        if (!d) throw std::runtime_error("no symbol " + id);
        return *d;
    }
    // The symbol of the instance `name` on frame `frame` of `parent`, or null.
    const SymbolDef* child(const SymbolDef& parent, const std::string& name, int frame = 1) const {
        for (const auto& p : parent.frames.at(frame - 1).placements)
            if (p.name == name) return lib.find(p.symbol);
        return nullptr;
    }
    // The symbol that the main timeline shows on a label's frame (its first class-bearing child).
    const SymbolDef* screenAt(const std::string& label) const {
        const SymbolDef& main = symbol("main");
        for (const auto& p : main.frames.at(main.labels.at(label) - 1).placements)
            if (!lib.find(p.symbol)->className.empty() && p.name != "music_mc") return lib.find(p.symbol);
        return nullptr;
    }

    SymbolLibrary lib;
};

TEST_F(ShippedArtwork, PassesTheCheckAgainstTheScreenClasses) {
    EXPECT_EQ(artwork_test::artworkError([&] { validateArtwork(lib, screenClasses()); }), "");
}

TEST_F(ShippedArtwork, MainTimelineShowsEachScreenOnItsLabel) {
    const SymbolDef& main = symbol("main");
    EXPECT_EQ(main.className, "apps::MainApp");
    // Seven frames: the screens take frames 3 to 7, with start on 3.
    ASSERT_EQ(main.totalFrames(), 7);
    EXPECT_EQ(main.labels.at("start"), 3);
    const std::map<std::string, std::string> classOf = {{"start", "ui::UIStartPage"}, {"help", "ui::UIHelp"},
                                                       {"game", "ui::UIGamePage"},  {"win", "ui::UIWin"},
                                                       {"lost", "ui::UILost"}};
    for (const auto& [label, cls] : classOf) {
        const SymbolDef* screen = screenAt(label);
        ASSERT_NE(screen, nullptr) << label;
        EXPECT_EQ(screen->className, cls) << label;
    }
    // Comparing sums holds for help and game on frames 4 and 5 in either order; the same goes for
    // win and lost on 6 and 7.
    EXPECT_EQ(main.labels.at("help") + main.labels.at("game"), 9);  // frames 4 and 5
    EXPECT_EQ(main.labels.at("win") + main.labels.at("lost"), 13);  // frames 6 and 7
    for (int f = 3; f <= 7; ++f) {
        const SymbolDef* music = child(main, "music_mc", f);
        ASSERT_NE(music, nullptr) << "frame " << f;
        EXPECT_EQ(music->className, "_fla::mmm_49");
        // The last placement on a frame is drawn last, so the music button stays above the screen.
        EXPECT_EQ(main.frames[f - 1].placements.back().name, "music_mc") << "the music button sits on top";
    }
    const SymbolDef* toggle = child(*child(main, "music_mc", 3), "music_mc");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->totalFrames(), 2);
}

TEST_F(ShippedArtwork, HelpScreenAnimatesFortyOneFramesWithStartOnTheLast) {
    const SymbolDef* help = screenAt("help");
    ASSERT_NE(help, nullptr);
    // start_mc is missing on frame 1 and present only by frame 41; that is why the banner test
    // waits 45 frames on the help screen.
    ASSERT_EQ(help->totalFrames(), 41);
    EXPECT_NE(child(*help, "start_mc", 41), nullptr);
    EXPECT_EQ(child(*help, "start_mc", 1), nullptr);
}

TEST_F(ShippedArtwork, RoundScreenClipsHaveTheFramesTheRoundDrives) {
    const SymbolDef* game = screenAt("game");
    ASSERT_NE(game, nullptr);
    auto frames = [&](const char* name) { return child(*game, name)->totalFrames(); };
    EXPECT_EQ(frames("door_mc"), 2);
    EXPECT_EQ(frames("head_mc"), 2);
    EXPECT_EQ(frames("knock_sd_mc"), 2);
    const SymbolDef* sound = child(*game, "knock_sd_mc");
    // Only frame 2 carries the knock sound, so moving the clip to frame 2 plays it.
    EXPECT_EQ(sound->frames[0].sound, "");
    EXPECT_EQ(sound->frames[1].sound, "knock");

    const SymbolDef* panel = child(*game, "panel_mc");
    // Frames 1 to 8 each hold exactly one task, of class ui::G1 to ui::G8, and frame 9 is empty.
    ASSERT_EQ(panel->totalFrames(), 9);
    for (int f = 1; f <= 8; ++f) EXPECT_FALSE(panel->frames[f - 1].placements.empty()) << "frame " << f;
    EXPECT_TRUE(panel->frames[8].placements.empty());
    for (int f = 1; f <= 8; ++f) {  // frame n holds task n and nothing else
        ASSERT_EQ(panel->frames[f - 1].placements.size(), 1u) << "frame " << f;
        EXPECT_EQ(lib.find(panel->frames[f - 1].placements[0].symbol)->className, "ui::G" + std::to_string(f));
    }

    // The clock hand turns about the clock's centre and points up at rotation 0.
    const SymbolDef* clock = child(*game, "clock_mc");
    for (const auto& p : clock->frames[0].placements) {
        if (p.name != "m_mc") continue;
        EXPECT_EQ(p.transform.x, 0);
        EXPECT_EQ(p.transform.y, 0);
        EXPECT_EQ(p.transform.rotation, 0);
        // These are the bounds of the hand graphic about the pivot. A top above -30 and a bottom
        // under 10 mean it reaches well upward and only a little below, so at rotation 0 it points
        // up.
        Rectangle hand = lib.find(lib.find(p.symbol)->frames[0].placements.at(0).symbol)->graphics.bounds(false);
        EXPECT_LT(hand.top(), -30);
        EXPECT_LT(hand.bottom(), 10);
    }
}

}  // namespace
