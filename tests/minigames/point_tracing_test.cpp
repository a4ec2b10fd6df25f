/*
 * Checks that tracePoints collects an arrow's points pt1, pt2, … in order, and stops at the first
 * name that is missing or is not a clip. A stroke passes only when markHits has flagged every
 * point; order and repeats do not matter, and clearHits starts a new stroke. A hit counts against
 * the drawn round shape, not its bounding box.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "minigames/mechanics/point_tracing.h"
#include "platform/core/runtime.h"
#include "platform/core/shape.h"

namespace {

using platform::MovieClip;
using platform::Runtime;

// An arrow of three round points at x = 100, 200, 300 (radius 10) on y = 100, on the stage.
class PointTracingTest : public ::testing::Test {
public:
    void SetUp() override {
        arrow = std::make_shared<MovieClip>();
        Runtime::current().stage()->addChild(arrow);
        for (int k = 1; k <= 3; ++k) addPoint("pt" + std::to_string(k), 100.0 * k);
    }
    void addPoint(const std::string& name, double x) {
        auto pt = std::make_shared<MovieClip>();
        pt->setName(name);
        pt->graphics().beginFill(0x00ff00);
        // The disc is centred on the clip's origin, so each point's box spans ±10 around (x, 100)
        // while its shape is the circle of radius 10. For example, (209, 109) lies inside pt2's
        // box, but it is √162 ≈ 12.7 from the centre, so it misses.
        pt->graphics().drawCircle(0, 0, 10);
        pt->setX(x);
        pt->setY(100);
        arrow->addChild(pt);
    }
    std::shared_ptr<MovieClip> arrow;
};

TEST_F(PointTracingTest, StrokesAreJudgedByTheFlagsAlone) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> moves;
        bool passes;
    } cases[] = {
        {"in order", {{100, 100}, {200, 100}, {300, 100}}, true},
        {"reverse and repeated", {{300, 100}, {300, 102}, {200, 100}, {100, 100}, {200, 100}}, true},
        {"a jump over the middle point", {{100, 100}, {300, 100}}, false},
        {"inside the bounding box but off the round shape", {{100, 100}, {209, 109}, {300, 100}}, false},
        {"no moves", {}, false},
    };
    for (const auto& c : cases) {
        auto points = minigames::tracePoints(arrow.get());
        ASSERT_EQ(points.size(), 3u);
        // Every case traces the same three clips, so the flags left by the previous case are
        // cleared first.
        minigames::clearHits(points);
        for (auto [x, y] : c.moves) minigames::markHits(points, x, y);
        EXPECT_EQ(minigames::allHit(points), c.passes) << c.what;
    }
}

// With pt2 removed only pt1 is found. A Shape named pt2 still ends the lookup. Once pt1 is gone
// too nothing is found, and allHit over no points is true.
TEST_F(PointTracingTest, TheLookupStopsAtTheFirstGapOrNonClip) {
    arrow->removeChild(arrow->getChildByName("pt2").get());
    EXPECT_EQ(minigames::tracePoints(arrow.get()).size(), 1u);

    auto shape = std::make_shared<platform::Shape>();
    shape->setName("pt2");
    arrow->addChild(shape);
    EXPECT_EQ(minigames::tracePoints(arrow.get()).size(), 1u);

    arrow->removeChild(arrow->getChildByName("pt1").get());
    auto none = minigames::tracePoints(arrow.get());
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(minigames::allHit(none)) << "an arrow without points passes any stroke";
    EXPECT_TRUE(minigames::tracePoints(nullptr).empty());
}

TEST_F(PointTracingTest, AStrokeStartsWithEveryFlagCleared) {
    auto points = minigames::tracePoints(arrow.get());
    EXPECT_FALSE(minigames::isHit(*points[0])) << "never flagged reads as not set";
    for (double x : {100.0, 200.0, 300.0}) minigames::markHits(points, x, 100);
    ASSERT_TRUE(minigames::allHit(points));
    minigames::clearHits(points);
    EXPECT_FALSE(minigames::allHit(points));
}

}  // namespace
