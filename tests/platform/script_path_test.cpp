/*
 * Checks how resolvePath finds a display object from a dotted path under a root, how
 * visibleWithAncestors judges visibility, and how stageBounds maps local bounds to stage
 * coordinates. The fixture builds a small tree with duplicate names, a hidden branch and an
 * unnamed level. The cases record the lookup rules: the first name may match at any depth, and
 * each later name must be a direct child. "*" stands for exactly one level. A visible match is
 * preferred over an earlier hidden one, and the root itself is never a match.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/movie_clip.h"
#include "platform/headless/script.h"

namespace platform::headless {
namespace {

// Creates a named clip, attaches it under parent and returns it, so calls can nest to build a
// chain in one line.
std::shared_ptr<MovieClip> clip(DisplayObjectContainer& parent, const std::string& name) {
    auto c = std::make_shared<MovieClip>();
    c->setName(name);
    parent.addChild(c);
    return c;
}

// root1
//   panel_mc (hidden)        a_mc > exit_mc
//   panel_mc                 b_mc > exit_mc
//   btns_mc                  p1, (unnamed) > p3
class ScriptPathTest : public ::testing::Test {
public:
    void SetUp() override {
        root->setName("root1");
        hiddenPanel = clip(*root, "panel_mc");
        hiddenPanel->setVisible(false);
        hiddenExit = clip(*clip(*hiddenPanel, "a_mc"), "exit_mc");
        panel = clip(*root, "panel_mc");
        exit = clip(*clip(*panel, "b_mc"), "exit_mc");
        btns = clip(*root, "btns_mc");
        p1 = clip(*btns, "p1");
        // The empty name leaves the middle level unnamed, so p3 can be reached only through "*" or
        // by its own name.
        p3 = clip(*clip(*btns, ""), "p3");
    }

    std::shared_ptr<MovieClip> root = std::make_shared<MovieClip>();
    std::shared_ptr<MovieClip> hiddenPanel, hiddenExit, panel, exit, btns, p1, p3;
};

TEST_F(ScriptPathTest, Resolves) {
    struct Case {
        const char* path;
        // A pointer to member lets the table name fixture fields that SetUp fills in later. A null
        // member pointer means the path must resolve to nothing.
        std::shared_ptr<MovieClip> ScriptPathTest::*expected;  // null member: resolves to nothing
    };
    const Case cases[] = {
        {"btns_mc", &ScriptPathTest::btns},
        {"btns_mc.p1", &ScriptPathTest::p1},
        {"p3", &ScriptPathTest::p3},                  // first name anywhere below
        {"btns_mc.*.p3", &ScriptPathTest::p3},        // "*" is one level
        {"panel_mc", &ScriptPathTest::panel},         // the visible one, though the hidden one comes first
        {"exit_mc", &ScriptPathTest::exit},           // the one whose ancestors are all visible
        {"panel_mc.*.exit_mc", &ScriptPathTest::exit},
        {"a_mc.exit_mc", &ScriptPathTest::hiddenExit},  // only match, hidden by an ancestor
        {"*", &ScriptPathTest::panel},                // first visible object anywhere
        {"btns_mc.p3", nullptr},                      // not a direct child
        {"btns_mc.*.*.p3", nullptr},
        {"root1", nullptr},                           // the root itself is not searched
        {"nope", nullptr},
        {"btns_mc.nope", nullptr},
        {"", nullptr},
        {"btns_mc.", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto found = resolvePath(*root, c.path);
        if (!c.expected) {
            EXPECT_EQ(found, nullptr) << displayPath(found.get());
        } else {
            EXPECT_EQ(found, this->*c.expected) << displayPath(found.get());
        }
    }
}

// With both panels hidden, the first match in child order wins, both for a direct name and for a
// deep search.
TEST_F(ScriptPathTest, FallsBackToTheFirstMatchWhenNoneIsVisible) {
    panel->setVisible(false);
    EXPECT_EQ(resolvePath(*root, "panel_mc"), hiddenPanel);
    EXPECT_EQ(resolvePath(*root, "exit_mc"), hiddenExit);
}

// Each call searches the tree afresh. Removing b_mc leaves only the hidden exit_mc, and showing
// the first panel makes it the first visible match, ahead of the later one.
TEST_F(ScriptPathTest, FollowsTheTreeAsItIsNow) {
    panel->removeChild(panel->getChildByName("b_mc").get());
    EXPECT_EQ(resolvePath(*root, "exit_mc"), hiddenExit);
    hiddenPanel->setVisible(true);
    EXPECT_EQ(resolvePath(*root, "panel_mc"), hiddenPanel);
}

TEST_F(ScriptPathTest, VisibilityCountsEveryAncestor) {
    EXPECT_TRUE(visibleWithAncestors(*exit));
    EXPECT_FALSE(visibleWithAncestors(*hiddenExit));
    root->setVisible(false);
    EXPECT_FALSE(visibleWithAncestors(*p1));
}

// The root's x of 100 and scaleX of 2 apply to the box. Its 20-wide rectangle at local 0 maps to
// stage x 100 with width 40, y 50 comes from the box's own offset, and the height of 10 is
// unscaled.
TEST(ScriptStageBounds, FollowsTheTransformsOfAncestors) {
    auto root = std::make_shared<MovieClip>();
    auto box = std::make_shared<Sprite>();
    box->graphics().beginFill(0xff0000);
    box->graphics().drawRect(0, 0, 20, 10);
    root->addChild(box);
    root->setX(100);
    root->setScaleX(2);
    box->setY(50);
    Rectangle b = stageBounds(*box);
    EXPECT_DOUBLE_EQ(b.x, 100);
    EXPECT_DOUBLE_EQ(b.y, 50);
    EXPECT_DOUBLE_EQ(b.width, 40);
    EXPECT_DOUBLE_EQ(b.height, 10);
}

}  // namespace
}  // namespace platform::headless
