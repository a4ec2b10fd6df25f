/*
 * Checks that BubbleBtns::attach makes a button grow to 1.1 times its resting scale on roll-over
 * and shrink back on roll-out. Each test gets a fresh VirtualClock set on the runtime and a
 * half-scale MovieClip, and time passes only through frame(). The tests also cover a roll-out
 * cutting into a running grow, a button sized before it joins the stage, and the effect letting go
 * once the button leaves the stage.
 */
#include <gtest/gtest.h>

#include "app/com/brunnik/effects/BubbleBtns.h"
#include "platform/core/runtime.h"
#include "platform/core/simple_button.h"
#include "velmora/transitions/Tweens.h"

namespace com::brunnik::effects {
namespace {

using velmora::transitions::Tweens;

class BubbleBtnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<platform::VirtualClock>();
        platform::Runtime::current().setClock(clock);
        button = platform::DisplayObject::make<platform::MovieClip>();
        // Half scale, so the grown size is 0.5 * 1.1 = 0.55 and both the grown and the resting
        // size differ from the default of 1.
        button->setScaleX(0.5);
        button->setScaleY(0.5);
    }

    // The clock moves before enterFrame is broadcast, so each tween reads the new time on that
    // same frame.
    void frame(int64_t ms) {
        clock->advance(ms);
        platform::broadcastEnterFrame();
    }
    void roll(const char* type) { button->dispatchEvent(std::make_shared<platform::MouseEvent>(type, false, 0, 0)); }
    void putOnStage() { platform::Runtime::current().stage()->addChild(button); }

    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<platform::MovieClip> button;
};

TEST_F(BubbleBtnsTest, GrowsOnRollOverAndReturnsOnRollOut) {
    putOnStage();
    BubbleBtns::attach(button);
    EXPECT_TRUE(button->buttonMode());
    roll(platform::event_type::ROLL_OVER);
    frame(100);
    EXPECT_GT(button->scaleX(), 0.5);
    frame(400);
    // 100 + 400 ms have passed and the grow has ended, so the scale is exactly 0.55.
    EXPECT_EQ(button->scaleX(), 0.5 * 1.1);
    EXPECT_EQ(button->scaleY(), 0.5 * 1.1);
    roll(platform::event_type::ROLL_OUT);
    frame(500);
    EXPECT_EQ(button->scaleX(), 0.5);
    EXPECT_EQ(button->scaleY(), 0.5);
}

TEST_F(BubbleBtnsTest, RollOutDuringTheRollOverTakesOverFromTheCurrentSize) {
    putOnStage();
    BubbleBtns::attach(button);
    roll(platform::event_type::ROLL_OVER);
    frame(50);
    const double overshoot = button->scaleX();
    EXPECT_GT(overshoot, 0.55);  // the elastic ease overshoots
    roll(platform::event_type::ROLL_OUT);
    EXPECT_EQ(Tweens::getTweenCount(button), 2);  // one tween holds both scales
    frame(16);
    EXPECT_LT(button->scaleX(), overshoot);
    frame(500);
    EXPECT_EQ(button->scaleX(), 0.5);
}

TEST_F(BubbleBtnsTest, OffStageButtonTakesItsRestingSizeWhenItArrives) {
    auto effect = BubbleBtns::attach(button);
    button->setScaleX(2);
    button->setScaleY(2);
    putOnStage();
    // The resting size is read when the button reaches the stage (scale 2), not when attach is
    // called (scale 0.5).
    EXPECT_EQ(effect->iscaleX, 2);
    EXPECT_EQ(effect->maxScaleY, 2 * 1.1);
    button->setScaleX(3);  // later changes do not move the resting size
    roll(platform::event_type::ROLL_OUT);
    frame(500);
    EXPECT_EQ(button->scaleX(), 2);
}

TEST_F(BubbleBtnsTest, NothingHappensAfterTheButtonLeavesTheStage) {
    putOnStage();
    std::weak_ptr<BubbleBtns> effect = BubbleBtns::attach(button);
    ASSERT_FALSE(effect.expired());
    platform::Runtime::current().stage()->removeChild(button.get());
    // Removing the button from the stage drops the effect's listeners, and this weak_ptr cannot
    // keep it alive.
    EXPECT_TRUE(effect.expired());  // its listeners were all that kept it
    EXPECT_EQ(button->listenerCount(), 0u);
    roll(platform::event_type::ROLL_OVER);
    EXPECT_FALSE(Tweens::isTweening(button));
    // A roll-over after removal starts no tween, so the tween engine is never started.
    EXPECT_FALSE(Tweens::inited());
}

TEST_F(BubbleBtnsTest, SimpleButtonBouncesWithoutButtonMode) {
    auto simple = platform::DisplayObject::make<platform::SimpleButton>();
    platform::Runtime::current().stage()->addChild(simple);
    BubbleBtns::attach(simple);
    simple->dispatchEvent(std::make_shared<platform::MouseEvent>(platform::event_type::ROLL_OVER, false, 0, 0));
    frame(500);
    EXPECT_EQ(simple->scaleX(), 1.1);
}

}  // namespace
}  // namespace com::brunnik::effects
