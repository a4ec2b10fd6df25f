/*
 * Tests the sound service on a virtual clock with a silent device, then tests the mixer on its
 * own. SoundService::current is installed on the current Runtime with a device. play returns a
 * channel, or null when there is no device or the device refuses to start. A channel's position
 * follows the clock from its starting offset. Completion arrives as one soundComplete event during
 * a later runtime frame, after that frame's enterFrame. The mixer test shows resampling to the
 * output rate, summing, clamping to the 16-bit range and per-voice positions.
 */
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/sound/mixer.h"
#include "platform/sound/sound.h"

namespace {

using platform::Event;
using platform::EventListener;
using platform::SoundData;

// A sound of `ms` milliseconds at 1000 samples a second.
std::shared_ptr<const SoundData> soundOf(int ms, int16_t value = 100) {
    // At 1000 samples a second each sample lasts 1 ms, so the sample count equals the length in
    // ms.
    auto d = std::make_shared<SoundData>();
    d->sampleRate = 1000;
    d->samples.assign(static_cast<size_t>(ms), value);
    return d;
}

// The silent device on the runtime's virtual clock, a frame every 1000/30 ms.
class SoundServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The virtual clock replaces the runtime's clock, so time moves only through advance.
        clock = std::make_shared<platform::VirtualClock>();
        rt().setClock(clock);
        service().install(rt(), std::make_shared<platform::SilentAudioDevice>());
        service().addSound("blip", soundOf(1000));
    }
    static platform::Runtime& rt() { return platform::Runtime::current(); }
    static platform::SoundService& service() { return platform::SoundService::current(); }
    // Advances the clock by `ms`, then runs one frame.
    void frameAfter(int64_t ms) {
        // The clock is advanced before the frame runs, so the frame sees the new time.
        clock->advance(ms);
        rt().frame();
    }
    std::shared_ptr<platform::VirtualClock> clock;
};

TEST_F(SoundServiceTest, PositionFollowsTheClockFromTheStartPosition) {
    // Playing from 250 ms starts the position there, and 400 ms on the clock brings it to 650.
    // After stop, the position stays put and the channel no longer counts as active.
    auto channel = service().sound("blip")->play(250);
    ASSERT_TRUE(channel);
    EXPECT_DOUBLE_EQ(channel->position(), 250);
    clock->advance(400);
    EXPECT_DOUBLE_EQ(channel->position(), 650);
    channel->stop();
    clock->advance(100);
    EXPECT_DOUBLE_EQ(channel->position(), 650) << "a stopped channel keeps its position";
    EXPECT_EQ(service().activeChannels(), 0u);
}

TEST_F(SoundServiceTest, SoundCompleteComesInALaterFrameOnceTheEndIsReached) {
    std::vector<std::string> log;
    auto channel = service().sound("blip")->play(0);
    ASSERT_TRUE(channel);
    channel->addEventListener("soundComplete", EventListener::lambda(this, [&](Event& e) {
        log.push_back(e.type() + "@" + std::to_string(rt().getTimer()));
    }));
    // A listener on enterFrame shows where in the frame the completion arrives.
    auto marker = std::make_shared<platform::EventDispatcher>();
    bool marked = false;
    marker->addEventListener("enterFrame", EventListener::lambda(this, [&](Event&) {
        // Logs only once, on the first frame at or after 1000 ms, so its place in the log shows
        // where completion falls within that frame.
        if (marked || rt().getTimer() < 1000) return;
        marked = true;
        log.push_back("enterFrame");
    }));

    frameAfter(999);
    EXPECT_TRUE(log.empty()) << "1 ms before the end";
    // At 999 ms the 1000 ms sound is not over. The frame at 1000 logs enterFrame before
    // soundComplete, so completion is sent after enterFrame.
    frameAfter(1);
    EXPECT_EQ(log, (std::vector<std::string>{"enterFrame", "soundComplete@1000"}));
    EXPECT_DOUBLE_EQ(channel->position(), 1000);
    frameAfter(1000);
    EXPECT_EQ(log.size(), 2u) << "sent once";
}

TEST_F(SoundServiceTest, CompletionIsNeverSentInsidePlayNorAfterStop) {
    int completions = 0;
    auto count = EventListener::lambda(this, [&](Event&) { ++completions; });
    // Started at or past its end: finished at once, but told only in the next frame.
    auto atEnd = service().sound("blip")->play(5000);
    ASSERT_TRUE(atEnd);
    atEnd->addEventListener("soundComplete", count);
    EXPECT_EQ(completions, 0);
    frameAfter(0);
    EXPECT_EQ(completions, 1);

    auto stopped = service().sound("blip")->play(0);
    stopped->addEventListener("soundComplete", count);
    // Stopped at 500 ms, the channel sends nothing even after the clock passes its end.
    clock->advance(500);
    stopped->stop();
    frameAfter(2000);
    EXPECT_EQ(completions, 1);
}

TEST_F(SoundServiceTest, AListenerMayStartTheSoundAgain) {
    std::shared_ptr<platform::SoundChannel> current = service().sound("blip")->play(0);
    int passes = 1;
    // A std::function lets the handler refer to itself when it hooks itself onto each new channel.
    std::function<void(Event&)> again = [&](Event&) {
        ++passes;
        current = service().sound("blip")->play(0);
        current->addEventListener("soundComplete", EventListener::lambda(this, again));
    };
    current->addEventListener("soundComplete", EventListener::lambda(this, again));
    // With the sound restarted at each end, it finishes at every whole second. Ten ends plus the
    // first play make 11 passes, and only the latest channel stays active.
    for (int i = 0; i < 100; ++i) frameAfter(100);  // 10 s: ends at 1 s, 2 s, ... 10 s
    EXPECT_EQ(passes, 11);
    EXPECT_EQ(service().activeChannels(), 1u) << "finished channels are let go";
}

TEST_F(SoundServiceTest, NoOutputGivesNoChannel) {
    service().install(rt(), nullptr);
    EXPECT_EQ(service().sound("blip")->play(0), nullptr);
    // start returning 0 is treated as a refusal: play then gives no channel, just as with a null
    // device.
    struct Refusing : platform::AudioDevice {
        int start(std::shared_ptr<const SoundData>, double) override { return 0; }
        void stop(int) override {}
        double positionMs(int) override { return 0; }
        bool finished(int) override { return true; }
    };
    service().install(rt(), std::make_shared<Refusing>());
    EXPECT_EQ(service().sound("blip")->play(0), nullptr);
}

// A clip whose second frame carries the knock: the round sends it there.
TEST_F(SoundServiceTest, TheKnockPlaysWhenTheKnockClipReachesItsSecondFrame) {
    // Records each SoundData handed to start before passing it on, so the test sees which sound a
    // frame triggered.
    struct Recording : platform::SilentAudioDevice {
        int start(std::shared_ptr<const SoundData> data, double startMs) override {
            started.push_back(data);
            return SilentAudioDevice::start(std::move(data), startMs);
        }
        std::vector<std::shared_ptr<const SoundData>> started;
    };
    auto device = std::make_shared<Recording>();
    service().install(rt(), device);
    auto knock = soundOf(900);
    service().addSound("knock", knock);

    auto def = std::make_shared<platform::SymbolDef>();
    def->id = "KnockSound";
    def->frames.resize(2);
    def->frames[1].sound = "knock";
    rt().library().addSymbol(def);
    auto clip = std::static_pointer_cast<platform::MovieClip>(rt().library().build("KnockSound", rt().classes()));
    rt().stage()->addChild(clip);
    platform::constructSubtree(clip);
    // Frame 1 carries no sound and plays nothing. Going to frame 2 starts the knock once, and
    // going to frame 2 again while already there does not.
    clip->gotoAndStop(1);
    EXPECT_TRUE(device->started.empty());
    clip->gotoAndStop(2);
    ASSERT_EQ(device->started.size(), 1u);
    EXPECT_EQ(device->started[0], knock);
    clip->gotoAndStop(2);
    EXPECT_EQ(device->started.size(), 1u) << "staying on the frame does not knock again";

    // The change to the shared def takes effect on the built clip. Entering frame 1 then fails to
    // find the sound and leaves a trace line naming it and its expected file under sounds/.
    def->frames[0].sound = "no-such-sound";
    clip->gotoAndStop(1);
    clip->gotoAndStop(1);
    ASSERT_FALSE(rt().traceLines().empty());
    EXPECT_EQ(rt().traceLines().back(), "sound: no sound \"no-such-sound\" to play (sounds/no-such-sound.wav is missing)");
}

TEST_F(SoundServiceTest, AMissingSoundIsSaidOnceAndNeverPlays) {
    service().install(rt(), std::make_shared<platform::SilentAudioDevice>());
    // Each of the three plays of an unknown name returns null, but the trace mentions the name
    // only once.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(service().sound("music")->play(0), nullptr);
    size_t said = 0;
    for (const auto& line : rt().traceLines()) said += line.find("no sound \"music\"") != std::string::npos;
    EXPECT_EQ(said, 1u);
}

TEST(SoundMixer, MixesVoicesResampledAndClampedAndTracksTheirPositions) {
    platform::Mixer mixer(2000);
    auto loud = std::make_shared<SoundData>();
    // The loud voice starts 1 ms in, its second sample, and the low one lasts 2 output samples.
    loud->sampleRate = 1000;  // half the output rate: each sample lasts two output samples
    loud->samples = {30000, 30000, 30000, 30000};
    auto low = std::make_shared<SoundData>();
    low->sampleRate = 2000;
    low->samples = {-100, -100};
    int a = mixer.start(loud, 1);  // from its second sample
    int b = mixer.start(low, 0);
    ASSERT_NE(a, 0);
    ASSERT_NE(a, b);

    int16_t out[8];
    // Mixes 4 output samples into the first half of out.
    mixer.mix(out, 4);
    // The loud voice's 30000 plus the low voice's -100.
    EXPECT_EQ(out[0], 29900);
    EXPECT_EQ(out[2], 30000) << "the short voice has ended";
    // 4 output samples at 2000 Hz are 2 ms. Added to the 1 ms start, that puts a at 3 ms of its 4.
    EXPECT_DOUBLE_EQ(mixer.positionMs(a), 3);
    EXPECT_TRUE(mixer.finished(b));
    EXPECT_FALSE(mixer.finished(a));

    int c = mixer.start(loud, 0);
    mixer.mix(out, 8);
    // The two loud voices sum to 30000 + 30000 = 60000, above the int16 maximum of 32767.
    EXPECT_EQ(out[0], 32767) << "the sum is clamped";
    EXPECT_TRUE(mixer.finished(a));
    // a had 1 ms left, so it ends during this mix, and its position stays at its full 4 ms length.
    EXPECT_DOUBLE_EQ(mixer.positionMs(a), 4);
    mixer.stop(c);
    EXPECT_TRUE(mixer.finished(c));
    EXPECT_EQ(mixer.voiceCount(), 2u);
}

}  // namespace
