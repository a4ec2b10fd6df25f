/*
 * Tests the timeline clip classes that registerTimelineClips adds, on synthetic symbols and then
 * on the shipped artwork. The fixture registers the classes and four symbols whose class names
 * select them. It then starts a plain 10-frame main timeline placing the chosen symbols, and each
 * test steps frames and checks current frames and playing state. The ShippedTimelineClips tests
 * load artwork and sounds from TALLIMOO_ASSETS_DIR without the fixture. They reset Runtime,
 * SoundCtrl and Tweens at their end.
 */
#include <gtest/gtest.h>

#include "app/apps/MainApp.h"
#include "app/data/GameData.h"
#include "app/SoundCtrl.h"
#include "app/fla/TimelineClips.h"
#include "app/register.h"
#include "platform/artwork/loader.h"
#include "platform/core/process_state.h"
#include "platform/core/runtime.h"
#include "platform/sound/sound.h"
#include "velmora/transitions/Tweens.h"

namespace {

using platform::SymbolDef;

// The frames are left empty; only the frame count and the class name matter to these tests.
std::shared_ptr<SymbolDef> clipSymbol(const std::string& id, const std::string& cls, int frames) {
    auto s = std::make_shared<SymbolDef>();
    s->id = id;
    s->className = cls;
    s->frames.resize(frames);
    return s;
}

// A main timeline of 10 frames holding the intro on frame 1 (and on), and optionally a logo.
class TimelineClipsTest : public ::testing::Test {
protected:
    // "plain" is a bare MovieClip, so the main timeline runs without a clip class; the frame
    // counts here (265, 60, 40, 5) are what the tests' frame numbers rest on.
    void SetUp() override {
        auto& rt = platform::Runtime::current();
        rt.classes().add<platform::MovieClip>("plain");
        _fla::registerTimelineClips(rt.classes());
        rt.library().addSymbol(clipSymbol("intro", "_fla::_preloaderandintro_1", 265));
        rt.library().addSymbol(clipSymbol("logo", "_fla::zerravo_first_6", 60));
        rt.library().addSymbol(clipSymbol("loop", "_fla::Timeline_165", 40));
        rt.library().addSymbol(clipSymbol("stopper", "_fla::Timeline_96", 5));
    }

    // A plain main timeline (no class) of 10 frames whose frame 1 places the given symbols.
    std::shared_ptr<platform::MovieClip> start(std::vector<std::string> children) {
        // Each child is placed under its symbol id as instance name, at depths counting up from 1;
        // frames 2 to 10 copy frame 1's placements, so the children stay on every frame.
        auto main = clipSymbol("main", "plain", 10);
        int depth = 1;
        for (const auto& c : children) main->frames[0].placements.push_back({c, c, c, depth++, {}});
        for (int f = 1; f < 10; ++f) main->frames[f].placements = main->frames[0].placements;
        auto& rt = platform::Runtime::current();
        rt.library().addSymbol(main);
        return rt.startMainTimeline("main");
    }
    // Finds a placed clip by instance name, which start() made equal to its symbol id.
    std::shared_ptr<platform::MovieClip> child(const std::string& name) {
        return platform::Runtime::current().mainTimeline()->child<platform::MovieClip>(name);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) platform::Runtime::current().frame();
    }
};

// A full load: the intro runs straight through to frame 265, then stops and lets the main timeline
// play.
TEST_F(TimelineClipsTest, FullyLoadedMovieLetsTheIntroRunOnAndThenPlaysTheMainTimeline) {
    auto main = start({"intro"});
    auto intro = child("intro");
    EXPECT_FALSE(main->isPlaying());  // frame 1 of the intro stopped it
    frames(1);                        // intro to frame 2: the load check starts listening
    EXPECT_EQ(intro->currentFrame(), 2);
    frames(1);  // the check finds the movie whole and lets the intro play on
    EXPECT_EQ(platform::enterFrameListenerCount(), 0u);
    // From frame 3, 86 frames bring the intro to frame 89.
    frames(86);
    EXPECT_EQ(intro->currentFrame(), 89);
    EXPECT_TRUE(main->get("a").looseEquals(1));
    // 176 more frames reach 265, the intro's last frame, where it stops and the main timeline
    // plays.
    frames(176);
    EXPECT_EQ(intro->currentFrame(), 265);
    EXPECT_FALSE(intro->isPlaying());
    EXPECT_TRUE(main->isPlaying());
}

// 995/1000 is 99.5 %, which rounds to 100 and runs on; 994/1000 is 99.4 %, which rounds to 99 and
// holds; 0/5 holds.
TEST_F(TimelineClipsTest, LoadRatioIsRoundedToTheNearestPercent) {
    struct Case {
        uint32_t loaded, total;
        bool runsOn;
    };
    for (Case c : {Case{995, 1000, true}, Case{994, 1000, false}, Case{1, 1, true}, Case{0, 5, false}}) {
        // Each case needs a fresh runtime and library, so process state is reset and the fixture
        // set up again.
        platform::resetProcessState();
        SetUp();
        platform::Runtime::current().loaderInfo() = {c.loaded, c.total};
        start({"intro"});
        auto intro = child("intro");
        // After 3 frames an intro that runs on is at frame 3 or later, and one that holds is at
        // frame 2 or earlier.
        frames(3);
        if (c.runsOn) EXPECT_GE(intro->currentFrame(), 3) << c.loaded << "/" << c.total;
        else EXPECT_LE(intro->currentFrame(), 2) << c.loaded << "/" << c.total;
    }
}

// On a root without "a" the logo stays on frame 1; the second half sets "a" to 1 before building
// the logo, which then plays to its 60th and last frame.
TEST_F(TimelineClipsTest, LogoPlaysOnlyWhenTheIntroHasMarkedTheRoot) {
    auto main = start({"logo"});
    auto logo = child("logo");
    frames(3);
    EXPECT_EQ(logo->currentFrame(), 1);

    platform::resetProcessState();
    SetUp();
    main = start({});
    main->set("a", 1);
    auto& rt = platform::Runtime::current();
    auto built = rt.library().build("logo", rt.classes());
    main->addChild(built);
    platform::constructSubtree(built);
    frames(70);
    EXPECT_EQ(std::static_pointer_cast<platform::MovieClip>(built)->currentFrame(), 60);
}

TEST_F(TimelineClipsTest, LoopRepeatsFramesThirteenToThirtyThree) {
    start({"loop", "stopper"});
    auto loop = child("loop");
    frames(32);  // reaching frame 33 jumps back to 13 within the same tick
    EXPECT_EQ(loop->currentFrame(), 13);
    // From frame 13, 19 frames reach 32; the next one takes it to 33, which sends it back to 13.
    frames(19);
    EXPECT_EQ(loop->currentFrame(), 32);
    frames(1);
    EXPECT_EQ(loop->currentFrame(), 13);
    // The stopper clip stops on its first frame and stays there.
    EXPECT_EQ(child("stopper")->currentFrame(), 1);
    EXPECT_FALSE(child("stopper")->isPlaying());
}

// The shipped artwork: the intro sits under the loading card of frames 1-2, which the main
// timeline leaves at once for the start screen, so its end never plays the main timeline off a
// screen; the logo rests on its first frame there and the butterfly keeps looping.
TEST(ShippedTimelineClips, TheStartScreenStaysPutWhileItsClipsRun) {
    auto& rt = platform::Runtime::current();
    platform::SoundService::current().install(rt, nullptr);
    app::registerClasses(rt.classes());
    platform::loadArtwork(TALLIMOO_ASSETS_DIR, rt.library());
    const auto& info = rt.loaderInfo();
    // A load ratio below 1 would hold the intro, so the shipped movie must report itself whole.
    EXPECT_EQ(info.bytesLoaded, info.bytesTotal) << "the movie is whole from the start";

    auto main = rt.startMainTimeline("main");
    auto byClass = [&](const std::string& cls) -> std::shared_ptr<platform::MovieClip> {
        for (const auto& c : main->children())
            if (c->className() == cls) return std::dynamic_pointer_cast<platform::MovieClip>(c);
        return nullptr;
    };
    // The intro is not a child of the main timeline at this point, as the note above the test
    // explains.
    EXPECT_EQ(byClass("_fla::_preloaderandintro_1"), nullptr);
    auto logo = byClass("_fla::zerravo_first_6");
    auto loop = byClass("_fla::Timeline_165");
    ASSERT_TRUE(logo);
    ASSERT_TRUE(loop);
    // 400 frames outlast the intro's 265, so any play of the main timeline from its end would show
    // here.
    for (int i = 0; i < 400; ++i) {  // past the intro's 265 frames
        rt.frame();
        ASSERT_EQ(main->currentFrame(), 3) << "after frame " << i;
        ASSERT_FALSE(main->isPlaying());
    }
    EXPECT_EQ(logo->currentFrame(), 1);
    EXPECT_GE(loop->currentFrame(), 13);
    EXPECT_LE(loop->currentFrame(), 32);
    // This test has no fixture, so it resets the runtime and the sound and tween state itself.
    platform::Runtime::reset();
    SoundCtrl::reset();
    velmora::transitions::Tweens::resetForTests();
}

// The round's knock clip (a clip that rests on frame 1) knocks through the sound service when the
// round sends it to frame 2, while the music plays on.
TEST(ShippedTimelineClips, TheRoundsKnockClipPlaysTheKnockOnItsSecondFrame) {
    // Records every sound started on it, then starts it like the silent device, so the test can
    // tell which sounds started and in what order.
    struct Recording : platform::SilentAudioDevice {
        int start(std::shared_ptr<const platform::SoundData> data, double startMs) override {
            started.push_back(data);
            return SilentAudioDevice::start(std::move(data), startMs);
        }
        std::vector<std::shared_ptr<const platform::SoundData>> started;
    };
    // Runtime, game data, app services, tweens and sound control are reset first, so no earlier
    // test's state is inherited.
    platform::Runtime::reset();
    data::GameData::reset();
    apps::MainApp::services() = {};
    velmora::transitions::Tweens::resetForTests();
    SoundCtrl::reset();
    auto& rt = platform::Runtime::current();
    // A virtual clock, advanced by hand 33 ms per frame, makes the knock time repeatable.
    auto clock = std::make_shared<platform::VirtualClock>();
    rt.setClock(clock);
    auto device = std::make_shared<Recording>();
    auto& sound = platform::SoundService::current();
    sound.install(rt, device);
    sound.loadFolder(std::string(TALLIMOO_ASSETS_DIR) + "/sounds");
    const auto knock = sound.sound("knock")->data();
    const auto music = sound.sound("music")->data();
    ASSERT_TRUE(knock);
    ASSERT_TRUE(music);
    app::registerClasses(rt.classes());
    platform::loadArtwork(TALLIMOO_ASSETS_DIR, rt.library());
    auto main = rt.startMainTimeline("main");
    // Starting the main timeline starts the music and nothing else.
    ASSERT_EQ(device->started, (std::vector<std::shared_ptr<const platform::SoundData>>{music}));

    std::shared_ptr<platform::DisplayObject> start;
    for (const auto& c : main->children())
        if (auto screen = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(c))
            if (auto play = screen->getChildByName("play_mc")) start = play;
    ASSERT_TRUE(start);
    // A bubbling click on play_mc takes the main timeline to the "game" label.
    start->dispatchEvent(std::make_shared<platform::MouseEvent>("click", true, 0, 0));
    ASSERT_EQ(main->currentLabel(), "game");
    std::shared_ptr<platform::MovieClip> knockClip;
    for (const auto& c : main->children())
        if (auto page = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(c))
            if (auto k = page->getChildByName("knock_sd_mc")) knockClip = std::dynamic_pointer_cast<platform::MovieClip>(k);
    ASSERT_TRUE(knockClip);

    // The first knock comes 8 to 10 s into the round.
    size_t before = device->started.size();
    int64_t knockedAt = -1;
    // Up to 330 frames of 33 ms, about 10.9 s, stopping at the first sound started after the mark.
    for (int i = 0; i < 11 * 30 && knockedAt < 0; ++i) {
        clock->advance(33);
        rt.frame();
        if (device->started.size() > before) knockedAt = clock->nowMs();
    }
    ASSERT_GE(knockedAt, 8000);
    // The bound of 10,100 ms leaves room past 10 s for the 33 ms frame step.
    EXPECT_LE(knockedAt, 10100);
    EXPECT_EQ(device->started.back(), knock);
    EXPECT_EQ(knockClip->currentFrame(), 2);
    // The knock starts alongside the music, so two channels are active.
    EXPECT_EQ(sound.activeChannels(), 2u) << "the music and the knock";

    platform::Runtime::reset();
    SoundCtrl::reset();
    velmora::transitions::Tweens::resetForTests();
}

}  // namespace
