// The ring shell game on its shipped artwork: the six shuffle variants, the box and shuffle
// clips' events, right and wrong picks, input that must not act, and the clean-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "minigames/button_effect.h"
#include "minigames/events/RingEvent.h"
#include "minigames/fla/RingClips.h"
#include "minigames/ui/G3.h"
#include "platform/core/runtime.h"
#include "tests/minigames/task_host.h"

namespace {

using events::RingEvent;
using platform::Event;
using platform::EventListener;
using platform::MovieClip;
using platform::Runtime;

void click(platform::DisplayObject& obj) { obj.dispatchEvent(std::make_shared<platform::MouseEvent>("click", true, 0, 0)); }

// The shipped Task3 as the round shows it; the host counts what the task reports.
class G3Test : public ::testing::Test {
public:
    void SetUp() override {
        task_host::startWithShippedArtwork();
        minigames::setButtonEffect([this](const std::shared_ptr<platform::InteractiveObject>& b) { bounced.push_back(b->name()); });
        host.show("Task3");
        game = host.task<ui::G3>();
        ASSERT_TRUE(game);
    }

    std::shared_ptr<MovieClip> box(int k) const { return game->btns_mc->child<MovieClip>("t" + std::to_string(k)); }
    // The box whose ring shows, or 0.
    int ringBox() const {
        int found = 0;
        for (int k = 1; k <= 3; ++k)
            if (box(k)->child<MovieClip>("ring_mc")->visible()) found = found ? -1 : k;
        return found;
    }
    // Runs frames until the condition holds; false after `limit` frames.
    bool runUntil(const std::function<bool()>& done, int limit = 400) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Runtime::current().frame();
        }
        return done();
    }
    // One try: go, the shuffle to its end, then a tap on box `pick` (0: the box with the ring),
    // and the opening to its end. Returns the box that held the ring.
    int play(int pick = 0) {
        click(*game->go_mc);
        EXPECT_TRUE(runUntil([&] { return game->btns_mc->visible(); }));
        int ring = ringBox();
        EXPECT_GE(ring, 1);
        click(*box(pick ? pick : ring));
        EXPECT_TRUE(runUntil([&] { return game->go_mc->visible() || host.completions > 0; }));
        return ring;
    }

    task_host::Host host;
    std::shared_ptr<ui::G3> game;
    std::vector<std::string> bounced;
};

TEST_F(G3Test, SetUpShowsOnlyTheStartSignAndGoButton) {
    for (const auto& hidden : {game->p1, game->p2, game->btns_mc, game->wrong_mc, game->right_mc, game->done_mc})
        EXPECT_FALSE(hidden->visible()) << hidden->name();
    EXPECT_TRUE(game->go_mc->visible());
    EXPECT_TRUE(game->start_mc->visible());
    EXPECT_EQ(game->round_mc->currentFrame(), 1);
    EXPECT_EQ(bounced, (std::vector<std::string>{"exit_mc", "t1", "t2", "t3", "go_mc"}));
    auto order = game->trysOrder();
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
}

TEST_F(G3Test, EachTryPlaysItsVariantAndTheSeventhRepeatsTheFirst) {
    const auto order = game->trysOrder();
    std::map<int, int> ringOfVariant;
    for (int t = 0; t < 7; ++t) {
        int v = order[t % 6];
        click(*game->go_mc);
        auto playing = v <= 3 ? game->p1 : game->p2;
        auto other = v <= 3 ? game->p2 : game->p1;
        std::string label = "t" + std::to_string((v - 1) % 3 + 1);
        EXPECT_TRUE(playing->visible()) << "try " << t + 1;
        EXPECT_FALSE(other->visible()) << "try " << t + 1;
        EXPECT_EQ(playing->currentFrameLabel(), label) << "try " << t + 1;
        EXPECT_TRUE(playing->isPlaying());
        ASSERT_TRUE(runUntil([&] { return game->btns_mc->visible(); }));
        EXPECT_FALSE(game->p1->visible());
        EXPECT_FALSE(game->p2->visible());
        EXPECT_EQ(game->p1->currentFrame(), 1);
        EXPECT_EQ(game->p2->currentFrame(), 1);
        int ring = ringBox();
        ASSERT_GE(ring, 1) << "exactly one box shows the ring";
        if (t == 6) {
            EXPECT_EQ(ring, ringOfVariant[v]) << "the seventh try is the first again";
        }
        ringOfVariant[v] = ring;
        click(*box(ring % 3 + 1));  // a wrong pick keeps the task going
        ASSERT_TRUE(runUntil([&] { return game->go_mc->visible(); }));
    }
    EXPECT_EQ(host.completions, 0);
}

TEST_F(G3Test, ShuffleSegmentsEndOnTheirStopFramesUnderEachBox) {
    // Every segment stops on one of its clip's three stop frames and names the box of that frame.
    const std::map<std::string, std::array<int, 3>> stops = {{"p1", {49, 98, 148}}, {"p2", {71, 140, 207}}};
    std::set<int> boxes;
    for (const auto& clip : {game->p1, game->p2}) {
        for (const char* label : {"t1", "t2", "t3"}) {
            std::vector<int> reported;
            int frameAtEvent = 0;
            auto listener = EventListener::lambda(this, [&](Event& e) {
                reported.push_back(static_cast<RingEvent&>(e).ringId);
                frameAtEvent = clip->currentFrame();
            });
            clip->addEventListener(RingEvent::RING_HIDE_COMPLETE, listener);
            clip->setVisible(true);
            clip->gotoAndPlay(label);
            ASSERT_TRUE(runUntil([&] { return !reported.empty(); }, 300)) << clip->name() << " " << label;
            clip->removeEventListener(RingEvent::RING_HIDE_COMPLETE, listener);
            const auto& s = stops.at(clip->name());
            ASSERT_EQ(reported.size(), 1u);
            EXPECT_EQ(frameAtEvent, s[reported[0] - 1]) << clip->name() << " " << label;
            boxes.insert(reported[0]);
        }
    }
    EXPECT_EQ(boxes, (std::set<int>{1, 2, 3})) << "the ring can end under any box";
}

// The swaps fill each segment up to its stop frame at a pace a child can follow: no cup crosses
// more than a sixth of the distance between two cups in one frame.
TEST_F(G3Test, ShufflesSwapAtAPaceToFollowUntilTheirStopFrames) {
    const std::map<std::string, std::array<int, 3>> stops = {{"p1", {49, 98, 148}}, {"p2", {71, 140, 207}}};
    constexpr double kCupSpacing = 120;
    for (const auto& clip : {game->p1, game->p2}) {
        for (int segment = 0; segment < 3; ++segment) {
            const int stop = stops.at(clip->name())[segment];
            clip->setVisible(true);
            clip->gotoAndPlay(segment == 0 ? 2 : stops.at(clip->name())[segment - 1] + 1);
            // Each cup's place on the frame before; the task takes the clip back to its frame 1
            // once it reaches the stop frame.
            std::map<std::shared_ptr<platform::DisplayObject>, double> was;
            double fastest = 0;
            int lastMove = 0;
            while (clip->isPlaying()) {
                for (const auto& child : clip->children()) {
                    if (!dynamic_cast<_fla::EL_3297_6353_124*>(child.get())) continue;
                    auto it = was.find(child);
                    if (it != was.end() && it->second != child->x()) {
                        fastest = std::max(fastest, std::abs(child->x() - it->second));
                        lastMove = clip->currentFrame();
                    }
                    was[child] = child->x();
                }
                Runtime::current().frame();
            }
            SCOPED_TRACE(clip->name() + " segment " + std::to_string(segment + 1));
            EXPECT_LE(fastest, kCupSpacing / 6);
            EXPECT_GE(lastMove, stop - 3) << "the cups come to rest only as the segment ends";
        }
    }
}

TEST_F(G3Test, ABoxReportsItsOwnNumberWhenOpenAndStops) {
    std::vector<int> ids;
    game->addEventListener(RingEvent::OPEN_COMPLETE, EventListener::lambda(this, [&](Event& e) {
        ids.push_back(static_cast<RingEvent&>(e).ringId);
    }, 7));
    auto b = box(3);
    b->gotoAndPlay(2);
    ASSERT_TRUE(runUntil([&] { return !ids.empty(); }, 20));
    EXPECT_EQ(ids, (std::vector<int>{3}));
    EXPECT_EQ(b->currentFrame(), 10);
    EXPECT_FALSE(b->isPlaying());
}

TEST_F(G3Test, ProgressCountsRightPicksWhateverTheWrongOnes) {
    auto wrongBox = [&](int ring) { return ring % 3 + 1; };
    std::vector<int> frames;
    for (int rights = 0; rights < 3;) {
        click(*game->go_mc);
        ASSERT_TRUE(runUntil([&] { return game->btns_mc->visible(); }));
        int ring = ringBox();
        // A wrong pick first, then the right one on the next try.
        click(*box(wrongBox(ring)));
        ASSERT_TRUE(runUntil([&] { return game->go_mc->visible(); }));
        EXPECT_TRUE(game->wrong_mc->visible());
        EXPECT_FALSE(game->right_mc->visible());
        frames.push_back(game->round_mc->currentFrame());
        play();
        ++rights;
        frames.push_back(game->round_mc->currentFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 2, 3, 3, 4}));
    EXPECT_EQ(host.completions, 1);
    EXPECT_TRUE(game->done_mc->visible());
    EXPECT_TRUE(game->right_mc->visible());
    EXPECT_FALSE(game->go_mc->visible()) << "no further try after the win";
}

TEST_F(G3Test, TheNextGoHidesTheSignsAndClosesEveryBox) {
    click(*game->go_mc);
    ASSERT_TRUE(runUntil([&] { return game->btns_mc->visible(); }));
    click(*box(ringBox() % 3 + 1));  // a wrong pick
    ASSERT_TRUE(runUntil([&] { return game->go_mc->visible(); }));
    ASSERT_TRUE(game->wrong_mc->visible());
    click(*game->go_mc);
    EXPECT_FALSE(game->wrong_mc->visible());
    EXPECT_FALSE(game->right_mc->visible());
    EXPECT_FALSE(game->start_mc->visible());
    EXPECT_FALSE(game->go_mc->visible());
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(box(k)->currentFrame(), 1) << k;
        EXPECT_FALSE(box(k)->isPlaying()) << k;
    }
}

TEST_F(G3Test, BoxesDoNotAnswerDuringAShuffleOrAfterOneWasOpened) {
    // Before the first try and during a shuffle the boxes are hidden: a tap does nothing.
    click(*box(2));
    EXPECT_EQ(box(2)->currentFrame(), 1);
    click(*game->go_mc);
    runUntil([] { return false; }, 10);
    click(*box(1));
    EXPECT_EQ(box(1)->currentFrame(), 1);
    EXPECT_FALSE(box(1)->isPlaying());
    ASSERT_TRUE(runUntil([&] { return game->btns_mc->visible(); }));
    EXPECT_TRUE(game->btns_mc->mouseChildren());
    // One box opens; the others stay shut until the next shuffle ends.
    click(*box(1));
    EXPECT_FALSE(game->btns_mc->mouseChildren());
    click(*box(2));
    EXPECT_EQ(box(2)->currentFrame(), 1);
    ASSERT_TRUE(runUntil([&] { return game->go_mc->visible(); }));
    EXPECT_EQ(game->round_mc->currentFrame() + (game->wrong_mc->visible() ? 1 : 0), 2) << "one answer counted";
}

TEST_F(G3Test, TheShuffleOrderIsAFairPermutation) {
    // Each value should take the first place about equally often, and every order should occur.
    struct Probe : ui::G3 {
        using G3::start_game;
    };
    Probe probe;
    std::map<int, int> first;
    std::set<std::array<int, 6>> orders;
    for (int i = 0; i < 12000; ++i) {
        probe.start_game();
        ++first[probe.trysOrder()[0]];
        orders.insert(probe.trysOrder());
    }
    for (int v = 1; v <= 6; ++v) EXPECT_NEAR(first[v], 2000, 250) << v;
    EXPECT_EQ(orders.size(), 720u);
}

TEST_F(G3Test, LeavingRemovesTheRingListenersAndRanEveryOverride) {
    auto task = game;
    game.reset();
    size_t stageListeners = Runtime::current().stage()->listenerCount();
    click(*task->go_mc);
    ASSERT_TRUE(task->hasEventListener(RingEvent::RING_HIDE_COMPLETE));
    ASSERT_TRUE(task->hasEventListener(RingEvent::OPEN_COMPLETE));
    host.panel->gotoAndStop(2);  // the round leaves the task mid-shuffle
    EXPECT_EQ(task->parent(), nullptr);
    EXPECT_FALSE(task->hasEventListener(RingEvent::RING_HIDE_COMPLETE));
    EXPECT_FALSE(task->hasEventListener(RingEvent::OPEN_COMPLETE));
    EXPECT_FALSE(task->hasEventListener(platform::event_type::REMOVED_FROM_STAGE));
    EXPECT_EQ(Runtime::current().stage()->listenerCount(), stageListeners);
    task->destroy();  // a second clean-up changes nothing
    EXPECT_EQ(host.completions, 0);
}

TEST(RingEventTest, CloneKeepsTheBoxAndTheTextLeavesItOut) {
    RingEvent e(RingEvent::OPEN_COMPLETE, 3);
    auto copy = std::dynamic_pointer_cast<RingEvent>(e.clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ringId, 3);
    EXPECT_EQ(copy->type(), "open_complete");
    EXPECT_TRUE(copy->bubbles());
    EXPECT_FALSE(copy->cancelable());
    EXPECT_EQ(e.toString(), "[RingEvent type=\"open_complete\" bubbles=true cancelable=false eventPhase=0]");
}

}  // namespace
