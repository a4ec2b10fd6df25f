// Tooth brushing on its shipped artwork: the paste stroke, the brush phase with its one bubble
// per move, the foam fade and its timing, and the clean-up at any point.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "minigames/apps/CursorApp.h"
#include "minigames/button_effect.h"
#include "minigames/mechanics/point_tracing.h"
#include "minigames/ui/G6.h"
#include "platform/artwork/validate.h"
#include "platform/core/process_state.h"
#include "platform/core/runtime.h"
#include "tests/minigames/task_host.h"

namespace {

using platform::MovieClip;
using platform::Placement;
using platform::Runtime;
using platform::SymbolDef;
using task_host::centre;
using task_host::down;
using task_host::move;
using task_host::up;
namespace et = platform::event_type;

// The shipped Task6 as the round shows it; the host counts what the task reports.
class G6Test : public ::testing::Test {
public:
    void SetUp() override { build(false); }
    // The shipped artwork, checked as the program checks it; with `bareArrow` the paste arrow has
    // no points.
    void build(bool bareArrow) {
        task_host::startWithShippedArtwork();
        auto& rt = Runtime::current();
        if (bareArrow) {
            auto arrow = std::make_shared<SymbolDef>(*rt.library().find("ToothArrow"));
            for (auto& frame : arrow->frames)
                std::erase_if(frame.placements, [](const Placement& p) { return p.name.starts_with("pt"); });
            rt.library().addSymbol(arrow);
        }
        platform::validateArtwork(rt.library(), rt.classes());
        minigames::setButtonEffect([this](const std::shared_ptr<platform::InteractiveObject>& b) {
            bounced.push_back(b->name() + (b->hasEventListener(et::CLICK) ? " listening" : " not listening"));
        });
        stageListeners = rt.stage()->listenerCount();
        host.show("Task6");
        game = host.task<ui::G6>();
        ASSERT_TRUE(game);
    }

    platform::Point point(int k) const { return centre(*game->arrow1->getChildByName("pt" + std::to_string(k))); }
    int points() const { return static_cast<int>(minigames::tracePoints(game->arrow1.get()).size()); }
    std::shared_ptr<MovieClip> bubble(int i) const { return std::dynamic_pointer_cast<MovieClip>(game->paopao_mc->getChildAt(i)); }
    int shown() const {
        int n = 0;
        for (int i = 0; i < game->paopao_mc->numChildren(); ++i) n += bubble(i)->alpha() >= 1;
        return n;
    }
    // A paste stroke over every point, then the tap on "next".
    void paste() {
        down(point(1));
        for (int k = 1; k <= points(); ++k) move(point(k));
        up(point(points()));
        ASSERT_TRUE(game->next_mc->visible());
        game->next_mc->dispatchEvent(std::make_shared<platform::MouseEvent>("click", true, 0, 0));
    }
    // Shows every bubble with one finger-down stroke.
    void brushAll() {
        down(centre(*bubble(0)));
        for (int i = 0; i < game->paopao_mc->numChildren(); ++i) move(centre(*bubble(i)));
    }

    task_host::Host host;
    std::shared_ptr<ui::G6> game;
    std::vector<std::string> bounced;
    size_t stageListeners = 0;
};

TEST_F(G6Test, SetUpHidesTheFoamAndStartsThePastePhase) {
    ASSERT_GT(game->paopao_mc->numChildren(), 0);
    for (int i = 0; i < game->paopao_mc->numChildren(); ++i) {
        EXPECT_EQ(bubble(i)->alpha(), 0) << i;
        EXPECT_EQ(bubble(i)->currentFrame(), 1) << i;
    }
    EXPECT_EQ(game->toothbrush_mc->currentFrame(), 1);
    EXPECT_FALSE(game->next_mc->visible());
    EXPECT_FALSE(game->arrow1->mouseEnabled());
    EXPECT_FALSE(game->arrow1->mouseChildren());
    EXPECT_EQ(apps::CursorApp::cursor(), game->toothpaste_mc);
    EXPECT_EQ(bounced, (std::vector<std::string>{"exit_mc listening", "next_mc not listening"}))
        << "next_mc bounces from before its click listener";
    EXPECT_TRUE(Runtime::current().stage()->hasEventListener(et::MOUSE_DOWN));
}

TEST_F(G6Test, APasteStrokeCountsOnlyWhenItPassesEveryPoint) {
    ASSERT_GE(points(), 2);
    // Missing the last point: nothing changes, and the next press starts afresh.
    down(point(1));
    for (int k = 1; k < points(); ++k) move(point(k));
    up(point(points() - 1));
    EXPECT_FALSE(game->next_mc->visible());
    EXPECT_EQ(game->toothbrush_mc->currentFrame(), 1);
    EXPECT_EQ(apps::CursorApp::cursor(), game->toothpaste_mc);
    // Points flagged by an earlier stroke do not carry over.
    down(point(points()));
    move(point(points()));
    up(point(points()));
    EXPECT_FALSE(game->next_mc->visible());
    // Moves without a press flag nothing.
    for (int k = 1; k <= points(); ++k) move(point(k));
    EXPECT_FALSE(minigames::isHit(*game->arrow1->getChildByName("pt1")));
    // A whole stroke, in reverse order.
    down(point(points()));
    for (int k = points(); k >= 1; --k) move(point(k));
    up(point(1));
    EXPECT_TRUE(game->next_mc->visible());
    EXPECT_EQ(game->toothbrush_mc->currentFrame(), 2);
    EXPECT_FALSE(game->arrow1->visible());
    EXPECT_FALSE(game->toothpaste_mc->visible());
    EXPECT_EQ(apps::CursorApp::cursor(), nullptr);
    EXPECT_EQ(Runtime::current().stage()->listenerCount(), stageListeners) << "no paste listener is left";
}

TEST_F(G6Test, AnArrowWithoutPointsPassesTheCheckAndTheFirstStroke) {
    build(true);
    ASSERT_EQ(points(), 0);
    down({400, 300});
    up({400, 300});
    EXPECT_TRUE(game->next_mc->visible());
    EXPECT_EQ(game->toothbrush_mc->currentFrame(), 2);
}

TEST_F(G6Test, BrushingNeedsTheFingerDownAndShowsOneBubblePerMove) {
    paste();
    EXPECT_FALSE(game->next_mc->visible());
    EXPECT_EQ(game->toothbrush_mc->currentFrame(), 3);
    EXPECT_EQ(apps::CursorApp::cursor(), game->toothbrush_mc);
    // Finger up: moving over the foam shows nothing.
    for (int i = 0; i < game->paopao_mc->numChildren(); ++i) move(centre(*bubble(i)));
    EXPECT_EQ(shown(), 0);
    // Finger down: each move shows at most one bubble, the lowest-indexed one under the brush.
    auto between = centre(*bubble(0));
    between.x = (between.x + centre(*bubble(1)).x) / 2;
    down(between);
    move(between);
    ASSERT_EQ(shown(), 1) << "the brush covers two bubbles here, one move shows one";
    EXPECT_EQ(bubble(0)->alpha(), 1);
    EXPECT_TRUE(bubble(0)->isPlaying());
    move(between);
    EXPECT_EQ(shown(), 2);
    move(between);
    EXPECT_EQ(shown(), 2) << "shown bubbles never count again";
    // Lifted again: nothing more.
    up(between);
    move(centre(*bubble(2)));
    EXPECT_EQ(shown(), 2);
}

TEST_F(G6Test, TheFoamFadeEndsTheTaskOnItsFrameAndOnlyThen) {
    paste();
    brushAll();
    // The last bubble starts the fade in the same move; success waits for the fade.
    EXPECT_EQ(shown(), game->paopao_mc->numChildren());
    EXPECT_FALSE(game->toothbrush_mc->visible());
    EXPECT_FALSE(game->zi_mc->visible());
    EXPECT_EQ(apps::CursorApp::cursor(), nullptr);
    EXPECT_EQ(host.completions, 0);
    EXPECT_EQ(Runtime::current().stage()->listenerCount(), stageListeners) << "the brush listeners went";
    up(centre(*bubble(0)));
    // Alpha is kept in 1/256 steps, so each frame takes 13/256 off: 256 - 19 * 13 = 9 > 0 after
    // 19 frames, and the 20th goes below 0.
    for (int f = 1; f <= 19; ++f) {
        Runtime::current().frame();
        ASSERT_EQ(host.completions, 0) << "frame " << f;
        ASSERT_GT(game->paopao_mc->alpha(), 0);
    }
    Runtime::current().frame();
    EXPECT_EQ(host.completions, 1);
    EXPECT_TRUE(game->done_mc->visible());
    for (int f = 0; f < 5; ++f) Runtime::current().frame();
    EXPECT_EQ(host.completions, 1);
    EXPECT_FALSE(game->hasEventListener(et::ENTER_FRAME));
}

TEST_F(G6Test, LeavingMidFadeReportsNothing) {
    paste();
    brushAll();
    auto task = game;
    game.reset();
    Runtime::current().frame();
    host.leave();
    EXPECT_EQ(task->parent(), nullptr);
    EXPECT_FALSE(task->hasEventListener(et::ENTER_FRAME));
    for (int f = 0; f < 40; ++f) Runtime::current().frame();
    EXPECT_EQ(host.completions, 0);
}

TEST_F(G6Test, LeavingInEitherPhaseLeavesNoListenerOrCursor) {
    struct Case {
        const char* when;
        std::function<void(G6Test&)> reach;
    } cases[] = {
        {"mid paste stroke", [](G6Test& t) { down(t.point(1)); move(t.point(1)); }},
        {"waiting for next", [](G6Test& t) {
             down(t.point(1));
             for (int k = 1; k <= t.points(); ++k) move(t.point(k));
             up(t.point(1));
         }},
        {"brushing, finger down", [](G6Test& t) { t.paste(); down(centre(*t.bubble(0))); move(centre(*t.bubble(0))); }},
    };
    for (const auto& c : cases) {
        platform::resetProcessState();
        SetUp();
        c.reach(*this);
        auto task = game;
        auto next = game->next_mc;
        game.reset();
        host.leave();
        EXPECT_EQ(Runtime::current().stage()->listenerCount(), stageListeners) << c.when;
        EXPECT_EQ(apps::CursorApp::cursor(), nullptr) << c.when;
        EXPECT_FALSE(next->hasEventListener(et::CLICK)) << c.when;
        EXPECT_FALSE(task->hasEventListener(et::REMOVED_FROM_STAGE)) << c.when;
        task->destroy();  // a second clean-up changes nothing
        EXPECT_EQ(Runtime::current().stage()->listenerCount(), stageListeners) << c.when;
    }
}

}  // namespace
