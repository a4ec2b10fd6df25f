// Every task that follows a stroke or a drag ends it when the finger is lifted over the banner ad,
// which the ads service keeps above the game: a press in the task, moves, and a release at the
// banner's place, all through the runtime's pointer path, on the shipped artwork.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "minigames/mechanics/dragging.h"
#include "minigames/mechanics/point_tracing.h"
#include "minigames/ui/G2.h"
#include "minigames/ui/G5.h"
#include "minigames/ui/G6.h"
#include "minigames/ui/G7.h"
#include "platform/ads/ads_service.h"
#include "platform/core/hit_test.h"
#include "platform/core/runtime.h"
#include "platform/core/stage.h"
#include "tests/minigames/task_host.h"

namespace {

using platform::DisplayObject;
using platform::MovieClip;
using platform::Point;
using platform::Runtime;
using task_host::centre;
namespace et = platform::event_type;

// The child at a path of instance names ("leg1.arrow1.pt2") under `from`.
std::shared_ptr<DisplayObject> at(DisplayObject& from, const std::string& path) {
    auto found = std::static_pointer_cast<DisplayObject>(from.shared_from_this());
    std::stringstream names(path);
    for (std::string name; found && std::getline(names, name, '.');) {
        auto* container = dynamic_cast<platform::DisplayObjectContainer*>(found.get());
        found = container ? container->getChildByName(name) : nullptr;
    }
    return found;
}
Point centreOf(ui::BaseGame& task, const std::string& path) {
    auto object = at(task, path);
    EXPECT_TRUE(object) << path;
    return object ? centre(*object) : Point{};
}
// The centres of an arrow's points, in order.
std::vector<Point> pointsOf(ui::BaseGame& task, const std::string& arrow) {
    std::vector<Point> points;
    for (auto& point : minigames::tracePoints(std::dynamic_pointer_cast<MovieClip>(at(task, arrow)).get()))
        points.push_back(centre(*point));
    EXPECT_FALSE(points.empty()) << arrow;
    return points;
}

// Release listeners, on the stage and on the task clip: a stroke's, while one is under way.
size_t releaseListeners(const ui::BaseGame& task) {
    return Runtime::current().stage()->listenerCount(et::MOUSE_UP) + task.listenerCount(et::MOUSE_UP);
}

struct Case {
    const char* what;
    const char* symbol;
    // Anything the task needs before the stroke (the brush needs the paste first).
    std::function<void(ui::BaseGame&)> before;
    // Where the finger presses, then moves on the way to the banner.
    std::function<std::vector<Point>(ui::BaseGame&)> path;
    // What shows after the release, and after a later move with no button held.
    std::function<void(ui::BaseGame&)> ended;
};

// Over the banner an item is neither in the basket nor on its place: it goes back where it lay,
// and a later move leaves it there.
void backInPlace(ui::BaseGame& task) {
    auto item = at(task, "p1");
    auto home = minigames::DragGame::initPos(*item);
    ASSERT_TRUE(home);
    EXPECT_EQ(item->x(), home->x);
    EXPECT_EQ(item->y(), home->y);
    EXPECT_TRUE(item->visible());
}

// The finger passes over the whole play area, every 20 units.
void sweep() {
    for (double y = 100; y <= 500; y += 20)
        for (double x = 150; x <= 650; x += 20) task_host::move({x, y});
}
// A sweep with no button held changes nothing; the same sweep with the button held does (so the
// sweep does reach what it should not change).
void sweepChangesNothingButWithTheButtonHeld(const std::function<int()>& changed) {
    const int before = changed();
    sweep();
    EXPECT_EQ(changed(), before) << "with no button held";
    task_host::down({400, 300});
    sweep();
    task_host::up({400, 300});
    EXPECT_GT(changed(), before) << "with the button held";
}

void pasteOnTheBrush(ui::BaseGame& task) {
    task_host::stroke(pointsOf(task, "arrow1"));
    task_host::tap(centreOf(task, "next_mc"));
    ASSERT_EQ(static_cast<ui::G6&>(task).toothbrush_mc->currentFrame(), 3);
}

const Case kCases[] = {
    {"legs: a traced arrow counts", "Task2", nullptr,
     [](ui::BaseGame& t) { return pointsOf(t, "leg1.arrow1"); },
     [](ui::BaseGame& t) {
         auto& legs = static_cast<ui::G2&>(t);
         EXPECT_EQ(legs.leg1->currentFrame(), 2);
         EXPECT_TRUE(legs.line.shape()->graphics().empty());
     }},
    {"basket: the item goes back", "Task4", nullptr,
     [](ui::BaseGame& t) { return std::vector<Point>{centreOf(t, "p1")}; }, backInPlace},
    {"hair: a traced strand counts and the line goes", "Task5", nullptr,
     [](ui::BaseGame& t) { return pointsOf(t, "arrow_mc.a1"); },
     [](ui::BaseGame& t) {
         auto& hair = static_cast<ui::G5&>(t);
         EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(at(t, "hair_mc.b1"))->currentFrame(), 2);
         EXPECT_EQ(hair.arrow_mc->currentFrame(), 2);
         EXPECT_TRUE(hair.line.shape()->graphics().empty());
     }},
    {"teeth, paste: a traced arrow puts the paste on", "Task6", nullptr,
     [](ui::BaseGame& t) { return pointsOf(t, "arrow1"); },
     [](ui::BaseGame& t) {
         auto& teeth = static_cast<ui::G6&>(t);
         EXPECT_EQ(teeth.toothbrush_mc->currentFrame(), 2);
         EXPECT_TRUE(teeth.next_mc->visible());
     }},
    {"teeth, brush: later moves over the teeth show no foam", "Task6", pasteOnTheBrush,
     [](ui::BaseGame&) { return std::vector<Point>{{400, 300}}; },
     [](ui::BaseGame& t) {
         auto& foam = *static_cast<ui::G6&>(t).paopao_mc;
         sweepChangesNothingButWithTheButtonHeld([&] {
             int shown = 0;
             for (int i = 0; i < foam.numChildren(); ++i) shown += foam.getChildAt(i)->alpha() > 0 ? 1 : 0;
             return shown;
         });
     }},
    {"spray: the bottle plays on, and later moves spray nothing", "Task7", nullptr,
     [](ui::BaseGame&) { return std::vector<Point>{{400, 300}}; },
     [](ui::BaseGame& t) {
         EXPECT_TRUE(static_cast<ui::G7&>(t).bottle_mc->isPlaying());
         sweepChangesNothingButWithTheButtonHeld([&] {
             return static_cast<ui::G7&>(t).sprayedCount();
         });
     }},
    {"puzzle: the piece goes back", "Task8", nullptr,
     [](ui::BaseGame& t) { return std::vector<Point>{centreOf(t, "p1")}; }, backInPlace},
};

TEST(ReleaseOverTheBanner, EndsTheStrokeOrDragOfEveryTask) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        platform::resetProcessState();
        task_host::startWithShippedArtwork();
        auto& rt = Runtime::current();
        task_host::Host host;
        host.show(c.symbol);
        auto ads = platform::ads::AdsService::install(rt, {1136, 640}, {});
        ads->init("ca-app-pub-1/2", "");
        using namespace platform::ads;
        ads->showBanner(BannerSize::Banner, HorizontalAlign::Right, VerticalAlign::Bottom, 0, 0);
        rt.frame();  // the banner arrives, above the game
        ASSERT_TRUE(ads->bannerShown());
        const Point banner{ads->bannerRect().x + ads->bannerRect().width / 2, ads->bannerRect().y + ads->bannerRect().height / 2};
        ASSERT_EQ(platform::findPointerTarget(*rt.stage(), banner)->name(), "ad_banner");

        auto task = host.task();
        ASSERT_TRUE(task);
        if (c.before) c.before(*task);
        const size_t idle = releaseListeners(*task);
        auto path = c.path(*task);
        task_host::move(path.front());
        task_host::down(path.front());
        for (auto p : path) task_host::move(p);
        task_host::move(banner);
        EXPECT_GT(releaseListeners(*task), idle) << "the stroke was under way";
        task_host::up(banner);
        EXPECT_EQ(releaseListeners(*task), idle) << "the stroke has ended";
        task_host::move(path.front());
        c.ended(*task);
    }
}

}  // namespace
