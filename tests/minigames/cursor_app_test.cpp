#include <gtest/gtest.h>

#include <memory>

#include "minigames/apps/CursorApp.h"
#include "platform/core/runtime.h"

namespace {

using apps::CursorApp;
using platform::MovieClip;
using platform::Rectangle;
using platform::Runtime;

// A tool clip whose drawing spans (-30, -10) to (+20, +10) around its registration point, on a
// root clip that has the stage's coordinates.
class CursorAppTest : public ::testing::Test {
public:
    void SetUp() override {
        root = std::make_shared<MovieClip>();
        Runtime::current().stage()->addChild(root);
        tool = makeTool();
    }
    std::shared_ptr<MovieClip> makeTool() {
        auto clip = std::make_shared<MovieClip>();
        clip->graphics().beginFill(0xff0000);
        clip->graphics().drawRect(-30, -10, 50, 20);
        root->addChild(clip);
        return clip;
    }
    void moveTo(double x, double y) {
        Runtime::current().dispatchPointer({platform::PointerEvent::Kind::Move, x, y});
    }
    size_t moveListeners() const { return Runtime::current().stage()->listenerCount(platform::event_type::MOUSE_MOVE); }

    std::shared_ptr<MovieClip> root, tool;
};

TEST_F(CursorAppTest, ClampsTheBoundsNotTheRegistrationPoint) {
    const Rectangle scissors{172, 177, 450, 271};
    CursorApp::set_cursor(tool, scissors);
    EXPECT_FALSE(tool->mouseEnabled());
    EXPECT_FALSE(tool->mouseChildren());
    struct Case {
        double px, py, x, y;
    } cases[] = {
        {400, 300, 400, 300},  // inside: follows the pointer
        {100, 300, 202, 300},  // left edge of the bounds on the rectangle's left
        {202, 300, 202, 300},  // exactly on the edge: no shift
        {700, 300, 602, 300},  // right: bounds' right (x + 20) on 622
        {400, 100, 400, 187},  // top: bounds' top (y - 10) on 177
        {400, 500, 400, 438},  // bottom: bounds' bottom (y + 10) on 448
        {0, 0, 202, 187},      // both at once
    };
    for (const auto& c : cases) {
        moveTo(c.px, c.py);
        EXPECT_DOUBLE_EQ(tool->x(), c.x) << "pointer " << c.px << "," << c.py;
        EXPECT_DOUBLE_EQ(tool->y(), c.y) << "pointer " << c.px << "," << c.py;
    }
}

TEST_F(CursorAppTest, AToolWiderThanTheRectangleIsClampedOneEdgePerMove) {
    // The bounds are measured once per move: left wins over right when both are out, and a
    // pointer far to the right puts the right edge on the rectangle's right edge.
    CursorApp::set_cursor(tool, Rectangle{100, 100, 20, 300});
    for (double px : {0.0, 110.0}) {
        moveTo(px, 200);
        EXPECT_DOUBLE_EQ(tool->getRect(root.get()).left(), 100) << px;
    }
    moveTo(700, 200);
    EXPECT_DOUBLE_EQ(tool->getRect(root.get()).right(), 120);
}

TEST_F(CursorAppTest, WithoutARectangleTheToolJustFollows) {
    CursorApp::set_cursor(tool, std::nullopt);
    moveTo(3, 590);
    EXPECT_DOUBLE_EQ(tool->x(), 3);
    EXPECT_DOUBLE_EQ(tool->y(), 590);
}

TEST_F(CursorAppTest, ANewToolReplacesTheOldWhichStaysWhereItWas) {
    CursorApp::set_cursor(tool, std::nullopt);
    moveTo(300, 300);
    auto second = makeTool();
    CursorApp::set_cursor(second, std::nullopt);
    EXPECT_EQ(moveListeners(), 1u);
    moveTo(500, 400);
    EXPECT_DOUBLE_EQ(tool->x(), 300);
    EXPECT_DOUBLE_EQ(second->x(), 500);
    CursorApp::set_cursor(nullptr, std::nullopt);
    EXPECT_EQ(moveListeners(), 0u);
    EXPECT_EQ(CursorApp::cursor(), nullptr);
}

TEST_F(CursorAppTest, AToolThatLeftTheStageCanStillBeCleared) {
    CursorApp::set_cursor(tool, std::nullopt);
    root->removeChild(tool.get());
    moveTo(10, 10);  // the listener finds the tool off the list and leaves it alone
    CursorApp::set_cursor(nullptr, std::nullopt);
    EXPECT_EQ(moveListeners(), 0u);
}

}  // namespace
