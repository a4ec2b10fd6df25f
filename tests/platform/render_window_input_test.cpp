// Window input mapped to the stage, and the cursor rule. No display needed.
#include <gtest/gtest.h>

#include "platform/core/simple_button.h"
#include "platform/window/pointer_input.h"

namespace platform {
namespace {

using Kind = PointerEvent::Kind;
using Type = WindowInput::Type;

// Mouse input for the translator: primary false stands for another button and fromTouch for a
// mouse event made up from a touch, both of which yield no events; the last field, the finger id,
// stays 0.
WindowInput mouse(Type type, double x, double y, bool primary = true, bool fromTouch = false) {
    return {type, x, y, primary, fromTouch, 0};
}

// Finger positions are fractions of the window from 0 to 1, not pixels.
WindowInput finger(Type type, int64_t id, double x, double y) { return {type, x, y, true, false, id}; }

void expectEvents(const std::vector<PointerEvent>& actual, const std::vector<PointerEvent>& expected) {
    // Sizes are asserted first so the loop never indexes past the shorter vector.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].kind, expected[i].kind) << i;
        EXPECT_DOUBLE_EQ(actual[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(actual[i].y, expected[i].y) << i;
    }
}

TEST(RenderWindowInputTest, MouseIsMappedToTheStageByExactFit) {
    // A 1600 x 300 window: x halves, y doubles.
    PointerInput input;
    // The stage is 800 x 600 stretched to fill the window: 400 * 800 / 1600 = 200 and 100 * 600 /
    // 300 = 200.
    expectEvents(input.translate(mouse(Type::MouseMove, 400, 100), 1600, 300), {{Kind::Move, 200, 200}});
    expectEvents(input.translate(mouse(Type::MouseDown, 800, 150), 1600, 300), {{Kind::Down, 400, 300}});
    expectEvents(input.translate(mouse(Type::MouseUp, 800, 150), 1600, 300), {{Kind::Up, 400, 300}});
    // Other buttons and mouse events made up from touches are not pointer input.
    EXPECT_TRUE(input.translate(mouse(Type::MouseDown, 1, 1, false), 1600, 300).empty());
    EXPECT_TRUE(input.translate(mouse(Type::MouseDown, 1, 1, true, true), 1600, 300).empty());
}

TEST(RenderWindowInputTest, FirstFingerDrivesThePointerInNormalisedWindowCoordinates) {
    PointerInput input;
    // 0.5 * 800 = 400 and 0.25 * 600 = 150, so the 1024 x 768 window size plays no part for
    // fingers; the Move comes before the Down so the pointer is at the touch point when it
    // presses.
    expectEvents(input.translate(finger(Type::FingerDown, 7, 0.5, 0.25), 1024, 768),
                 {{Kind::Move, 400, 150}, {Kind::Down, 400, 150}});
    // A second finger is ignored while the first is down.
    EXPECT_TRUE(input.translate(finger(Type::FingerDown, 8, 0.1, 0.1), 1024, 768).empty());
    EXPECT_TRUE(input.translate(finger(Type::FingerMove, 8, 0.2, 0.2), 1024, 768).empty());
    expectEvents(input.translate(finger(Type::FingerMove, 7, 0.75, 0.5), 1024, 768), {{Kind::Move, 600, 300}});
    expectEvents(input.translate(finger(Type::FingerUp, 7, 0.75, 0.5), 1024, 768), {{Kind::Up, 600, 300}});
    // Once it lifts, the next finger down takes over.
    EXPECT_EQ(input.translate(finger(Type::FingerDown, 8, 0.1, 0.1), 1024, 768).size(), 2u);
}

TEST(RenderWindowInputTest, HandCursorOverButtonsAndWhatIsInsideThem) {
    auto plainSprite = DisplayObject::make<Sprite>();
    auto buttonSprite = DisplayObject::make<Sprite>();
    buttonSprite->setButtonMode(true);
    auto labelInButton = DisplayObject::make<TextField>();
    buttonSprite->addChild(labelInButton);
    auto labelInPlain = DisplayObject::make<TextField>();
    plainSprite->addChild(labelInPlain);
    auto simpleButton = DisplayObject::make<SimpleButton>();

    // A null object shows no hand. The hand comes from button mode on the object or on a sprite
    // that holds it, so a label inside a plain sprite shows none, and a SimpleButton shows it
    // without button mode being set.
    EXPECT_FALSE(showsHandCursor(nullptr));
    EXPECT_FALSE(showsHandCursor(plainSprite.get()));
    EXPECT_FALSE(showsHandCursor(labelInPlain.get()));
    EXPECT_TRUE(showsHandCursor(buttonSprite.get()));
    EXPECT_TRUE(showsHandCursor(labelInButton.get()));
    EXPECT_TRUE(showsHandCursor(simpleButton.get()));
}

}  // namespace
}  // namespace platform
