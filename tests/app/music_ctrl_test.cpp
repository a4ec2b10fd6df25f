/*
 * Tests SoundCtrl, the music singleton, with a virtual clock and a silent audio device standing in
 * for real time and output. SetUp installs a 20-second sound named "music" and registers a button
 * symbol whose class holds a two-frame toggle clip. newButton builds one on the stage, and the
 * tests expect SoundCtrl to be bound to its toggle and playing by the time it returns. play moves
 * the clock in 100 ms steps and runs a runtime frame after each, so channel positions advance in
 * whole frames. The cases cover looping, switching off and on with a saved position, rebinding,
 * several buttons, a device that refuses output, and the shipped WAV file.
 */
#include <gtest/gtest.h>

#include "app/SoundCtrl.h"
#include "app/fla/mmm_49.h"
#include "platform/core/runtime.h"
#include "platform/sound/sound.h"

namespace {

using platform::MovieClip;
using platform::SymbolDef;

// The silent device, able to refuse output as a device without sound output does.
struct SwitchableDevice : platform::SilentAudioDevice {
    bool refuse = false;
    // Returning 0 instead of passing the call on to the silent device is how a refusal shows.
    // WithoutSoundOutputTheButtonStillToggles expects SoundCtrl to keep no channel then.
    int start(std::shared_ptr<const platform::SoundData> data, double startMs) override {
        return refuse ? 0 : SilentAudioDevice::start(std::move(data), startMs);
    }
};

// 20 s of music on the silent device, and music buttons built from a small artwork: a button
// `_fla::mmm_49` holding a two-frame toggle clip `music_mc`.
class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<platform::VirtualClock>();
        rt().setClock(clock);
        device = std::make_shared<SwitchableDevice>();
        auto& sound = platform::SoundService::current();
        sound.install(rt(), device);
        auto music = std::make_shared<platform::SoundData>();
        // 20000 samples at 1000 samples per second last 20000 ms. That is the end the loop tests
        // count toward: 199 frames reach 19900, and the 200th frame reaches the end.
        music->sampleRate = 1000;
        music->samples.assign(20000, 0);
        sound.addSound("music", music);

        // The list names the field that the placement called music_mc fills. newButton reads the
        // toggle back through that field.
        rt().classes().add<_fla::mmm_49>("_fla::mmm_49", {"music_mc"});
        auto toggle = std::make_shared<SymbolDef>();
        toggle->id = "Toggle";
        toggle->frames.resize(2);
        rt().library().addSymbol(toggle);
        auto button = std::make_shared<SymbolDef>();
        button->id = "MusicButton";
        button->className = "_fla::mmm_49";
        button->frames.resize(1);
        // Places the two-frame Toggle symbol under the instance name music_mc, the name registered
        // with the class above.
        button->frames[0].placements.push_back({"t", "music_mc", "Toggle", 1, {}});
        rt().library().addSymbol(button);
    }

    static platform::Runtime& rt() { return platform::Runtime::current(); }
    // A new music button on the stage; returns its toggle clip.
    std::shared_ptr<MovieClip> newButton() {
        // The cast below is unchecked. It relies on build making an object of the class named by
        // the symbol's className.
        auto obj = rt().library().build("MusicButton", rt().classes());
        rt().stage()->addChild(obj);
        // Construction runs only after the button is already a child of the stage.
        platform::constructSubtree(obj);
        return std::static_pointer_cast<_fla::mmm_49>(obj)->music_mc;
    }
    static void tap(const std::shared_ptr<MovieClip>& clip) {
        // The click is dispatched straight on the toggle clip, which is where the tests expect
        // SoundCtrl's click listener to sit.
        clip->dispatchEvent(std::make_shared<platform::MouseEvent>("click", true, 0, 0));
    }
    // Runs frames covering `ms` of the clock, 100 ms apart.
    void play(int64_t ms) {
        // The loop rounds up to whole frames. play(19900) runs 199 frames, and play(150) would run
        // 2 frames, moving the clock 200 ms.
        for (int64_t t = 0; t < ms; t += 100) {
            clock->advance(100);
            rt().frame();
        }
    }
    static std::shared_ptr<SoundCtrl> music() { return SoundCtrl::get_instance(); }

    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<SwitchableDevice> device;
};

TEST_F(MusicTest, TheFirstMusicButtonStartsTheMusicWhichLoops) {
    auto toggle = newButton();
    ASSERT_TRUE(music()->channel);
    EXPECT_TRUE(music()->hasSound);
    EXPECT_EQ(toggle->currentFrame(), 1);
    EXPECT_FALSE(toggle->isPlaying());
    EXPECT_TRUE(toggle->buttonMode()) << "the bounce is attached";

    // After 199 frames the first channel stands at 19900 ms. The next frame reaches 20000, the end
    // of the sound.
    play(19900);
    auto first = music()->channel;
    EXPECT_DOUBLE_EQ(first->position(), 19900);
    play(100);
    ASSERT_NE(music()->channel, first) << "a new pass after the end";
    EXPECT_DOUBLE_EQ(music()->channel->position(), 0);
    play(20000);
    EXPECT_DOUBLE_EQ(music()->channel->position(), 0) << "and again";
    // Each pass replaces the previous channel rather than adding to it, so only one channel is
    // active after two wraps.
    EXPECT_EQ(platform::SoundService::current().activeChannels(), 1u);
}

TEST_F(MusicTest, SwitchedOffAndOnItResumesWhereItWasAndTheNextPassStartsAtZero) {
    auto toggle = newButton();
    play(12000);
    tap(toggle);
    EXPECT_FALSE(music()->hasSound);
    EXPECT_EQ(music()->channel, nullptr);
    // Switching off keeps the position the channel had reached: 12000 ms after 120 frames.
    EXPECT_DOUBLE_EQ(music()->position, 12000);
    EXPECT_EQ(toggle->currentFrame(), 2);
    EXPECT_EQ(platform::SoundService::current().activeChannels(), 0u);

    play(30000);  // off for longer than the music lasts: nothing restarts it
    EXPECT_EQ(music()->channel, nullptr);
    tap(toggle);
    ASSERT_TRUE(music()->channel);
    // Switching back on resumes from the saved 12000 ms, not from 0.
    EXPECT_DOUBLE_EQ(music()->channel->position(), 12000);
    EXPECT_EQ(toggle->currentFrame(), 1);

    // 12000 + 7900 = 19900. One more frame ends this pass, and the new pass starts at 0 rather
    // than at the saved position.
    play(7900);
    EXPECT_DOUBLE_EQ(music()->channel->position(), 19900);
    play(100);
    EXPECT_DOUBLE_EQ(music()->channel->position(), 0);

    // Off and on again at once: the saved position, not 0.
    play(3000);
    // Both taps happen within one frame, so the clock has not moved. The resumed channel therefore
    // stands at the 3000 ms just saved.
    tap(toggle);
    tap(toggle);
    EXPECT_DOUBLE_EQ(music()->channel->position(), 3000);
}

TEST_F(MusicTest, BindingTheSameClipTwiceChangesNothing) {
    auto toggle = newButton();
    // The toggle is set to frame 2 before rebinding. This shows that binding the same clip again
    // neither resets the frame nor adds a second click listener.
    toggle->gotoAndStop(2);
    music()->set_mc(toggle);
    EXPECT_EQ(toggle->currentFrame(), 2);
    EXPECT_EQ(toggle->listenerCount("click"), 1u);
}

TEST_F(MusicTest, ALaterButtonShowsTheStateAndAnEarlierOneStillToggles) {
    auto first = newButton();
    tap(first);
    auto second = newButton();
    // A button built while the music is off starts on frame 2, the off frame.
    EXPECT_EQ(second->currentFrame(), 2) << "built while off";
    tap(first);
    EXPECT_TRUE(music()->hasSound);
    // The tap on the first button shows the new state on the clip bound last, while the first clip
    // stays on frame 2.
    EXPECT_EQ(second->currentFrame(), 1) << "the clip bound last shows the change";
    EXPECT_EQ(first->currentFrame(), 2);
    auto third = newButton();
    EXPECT_EQ(third->currentFrame(), 1) << "built while on";
}

TEST_F(MusicTest, WithoutSoundOutputTheButtonStillToggles) {
    device->refuse = true;
    auto toggle = newButton();
    EXPECT_EQ(music()->channel, nullptr);
    play(5000);
    tap(toggle);  // on, but no channel: nothing saved
    EXPECT_FALSE(music()->hasSound);
    // With no channel there was nothing to save, so the position stays 0 even though 5000 ms
    // passed.
    EXPECT_DOUBLE_EQ(music()->position, 0);
    EXPECT_EQ(toggle->currentFrame(), 2);
    device->refuse = false;
    tap(toggle);  // plays from the last saved position: 0
    ASSERT_TRUE(music()->channel);
    // Once output is allowed again, playback starts from the last saved position, which is still
    // 0.
    EXPECT_DOUBLE_EQ(music()->channel->position(), 0);
    EXPECT_EQ(toggle->currentFrame(), 1);
}

// The shipped music: a usable loop of the right length, whose end runs into its start.
TEST(MusicAsset, IsALoopOfSixteenToThirtySeconds) {
    std::string error;
    // TALLIMOO_ASSETS_DIR comes from the build. On failure the loader's message is printed with
    // the assertion.
    auto music = platform::loadWavFile(std::string(TALLIMOO_ASSETS_DIR) + "/sounds/music.wav", &error);
    ASSERT_TRUE(music) << error;
    EXPECT_GE(music->lengthMs(), 16000);
    EXPECT_LE(music->lengthMs(), 30000);
    const auto& s = music->samples;
    // The first and last samples must differ by less than 1500, so the join between passes has no
    // sudden step.
    EXPECT_LT(std::abs(s.front() - s.back()), 1500) << "no click where the loop joins";
    int peak = 0;
    // Each sample is widened to int before abs, so -32768 gives 32768 instead of overflowing a
    // 16-bit value.
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 8000) << "audible";
}

}  // namespace
