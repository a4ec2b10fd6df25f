// Window input mapped to the stage, and the cursor rule. Runs without a display: SDL events are
// made by hand.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/window/pointer_input.h"

namespace platform {
namespace {

using Kind = PointerEvent::Kind;

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

void expectEvents(const std::vector<PointerEvent>& actual, const std::vector<PointerEvent>& expected) {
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
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 400;
    move.motion.y = 100;
    expectEvents(input.translate(move, 1600, 300), {{Kind::Move, 200, 200}});
    expectEvents(input.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 800, 150), 1600, 300), {{Kind::Down, 400, 300}});
    expectEvents(input.translate(mouseButton(SDL_MOUSEBUTTONUP, 800, 150), 1600, 300), {{Kind::Up, 400, 300}});
    // Other buttons and mouse events made up from touches are not pointer input.
    EXPECT_TRUE(input.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT), 1600, 300).empty());
    EXPECT_TRUE(input.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), 1600, 300)
                    .empty());
}

TEST(RenderWindowInputTest, FirstFingerDrivesThePointerInNormalisedWindowCoordinates) {
    PointerInput input;
    expectEvents(input.translate(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), 1024, 768),
                 {{Kind::Move, 400, 150}, {Kind::Down, 400, 150}});
    // A second finger is ignored while the first is down.
    EXPECT_TRUE(input.translate(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), 1024, 768).empty());
    EXPECT_TRUE(input.translate(finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f), 1024, 768).empty());
    expectEvents(input.translate(finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f), 1024, 768), {{Kind::Move, 600, 300}});
    expectEvents(input.translate(finger(SDL_FINGERUP, 7, 0.75f, 0.5f), 1024, 768), {{Kind::Up, 600, 300}});
    // Once it lifts, the next finger down takes over.
    EXPECT_EQ(input.translate(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), 1024, 768).size(), 2u);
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

    EXPECT_FALSE(showsHandCursor(nullptr));
    EXPECT_FALSE(showsHandCursor(plainSprite.get()));
    EXPECT_FALSE(showsHandCursor(labelInPlain.get()));
    EXPECT_TRUE(showsHandCursor(buttonSprite.get()));
    EXPECT_TRUE(showsHandCursor(labelInButton.get()));
    EXPECT_TRUE(showsHandCursor(simpleButton.get()));
}

}  // namespace
}  // namespace platform
