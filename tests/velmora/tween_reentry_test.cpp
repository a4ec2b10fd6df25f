// Users' code that calls back into the engine while the engine is in the middle of its own work:
// an onOverwrite, a callback of an immediate tween, a C++ target's property write. Nothing may
// read a freed record or target, and later tweens run on.
#include "tests/velmora/tween_fixture.h"

namespace velmora::transitions::testing {
namespace {

using ReentryTest = TweenTest;

TEST_F(ReentryTest, OnOverwriteThatRemovesItsOwnTween) {
    auto a = record({{"x", 0}, {"y", 0}, {"z", 0}});
    auto onOverwrite = std::make_shared<Probe>();
    onOverwrite->then = [&] { Tweens::removeTweens(a); };
    Tweens::addTween(a, record({{"x", 1}, {"y", 1}, {"z", 1}, {"time", 1}, {"onOverwrite", probe(onOverwrite)}}));
    Tweens::addTween(a, record({{"x", 2}, {"y", 2}, {"z", 2}, {"time", 1}}));
    EXPECT_EQ(onOverwrite->calls, 3);  // once per property taken, the first call having removed the tween
    for (int i = 0; i < 70; ++i) frame(16);
    EXPECT_EQ(a->get("x").toNumber(), 2);
    EXPECT_EQ(a->get("z").toNumber(), 2);
    EXPECT_FALSE(Tweens::engineExists());
}

// An immediate tween on two targets whose onComplete raises two frame events while no pass runs:
// the second finds the list empty and stops the engine, so the add has no list to append the
// second target's tween to and fails as an append to a missing list fails. The engine is sound
// afterwards.
TEST_F(ReentryTest, FrameEventsRaisedInsideAddTween) {
    auto t1 = record({{"x", 0}});
    auto t2 = record({{"x", 0}});
    auto other = record({{"x", 0}});
    auto onComplete = std::make_shared<Probe>();
    onComplete->then = [&] {
        if (onComplete->calls > 1) return;
        auto event = platform::Event::make(platform::event_type::ENTER_FRAME);
        Tweens::onEnterFrame(*event);
        Tweens::onEnterFrame(*event);
    };
    const Value both = platform::List::make({Value(t1), Value(t2)});
    EXPECT_THROW(Tweens::addTween(both, record({{"x", 5}, {"time", 0}, {"overwrite", false}, {"onComplete", probe(onComplete)}})),
                 platform::ScriptError);
    EXPECT_FALSE(Tweens::engineExists());
    EXPECT_EQ(t1->get("x").toNumber(), 5);
    EXPECT_EQ(t2->get("x").toNumber(), 0);  // never added

    Tweens::addTween(other, record({{"x", 1}, {"time", 1}}));
    Tweens::addTween(t2, record({{"x", 7}, {"time", 1}}));
    for (int i = 0; i < 70; ++i) frame(16);
    EXPECT_EQ(t2->get("x").toNumber(), 7);
    EXPECT_EQ(other->get("x").toNumber(), 1);
}

// A C++ target whose property write removes its own tween, in the update that runs no users'
// code (a running tween) and in the full one (the first and the last update). The tween and the
// target, which nothing else holds, live to the end of the pass: the update in progress finishes
// its writes, and a later tween in the list runs on.
TEST_F(ReentryTest, TargetWhosePropertyWriteRemovesItsTween) {
    struct Case {
        const char* what;
        std::vector<const char*> properties;
        int framesBefore;  // frames before the write that removes (each 100 ms)
        double expected;   // every property's value after it
    };
    const Case cases[] = {
        {"running tween", {"x", "y"}, 1, 20},
        {"running tween, three properties", {"x", "y", "z"}, 1, 20},
        {"first update", {"x", "y"}, 0, 10},
        {"last update", {"x", "y"}, 9, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tweens::resetForTests();
        std::weak_ptr<HookedTarget> weak;
        auto values = std::make_shared<std::vector<double>>();
        {
            auto target = HookedTarget::make();
            weak = target;
            auto params = record({{"time", 1}, {"transition", "linear"}});
            for (const char* name : c.properties) params->set(name, 100);
            Tweens::addTween(target, params);
        }
        auto later = record({{"x", 0}});
        Tweens::addTween(later, record({{"x", 100}, {"time", 2}, {"transition", "linear"}}));
        for (int i = 0; i < c.framesBefore; ++i) frame(100);
        weak.lock()->afterWrite = [values](HookedTarget& self) {
            if (values->empty()) Tweens::removeTweens(self.shared_from_this());
            values->push_back(self.getSlot(static_cast<int>(values->size())));
        };
        frame(100);
        EXPECT_EQ(*values, std::vector<double>(c.properties.size(), c.expected));
        EXPECT_TRUE(weak.expired());  // released once the pass is over
        EXPECT_DOUBLE_EQ(later->get("x").toNumber(), 5 * (c.framesBefore + 1));
        frame(100);
        EXPECT_EQ(Tweens::tweenListLength(), 1u);
        EXPECT_DOUBLE_EQ(later->get("x").toNumber(), 5 * (c.framesBefore + 2));
    }
}

}  // namespace
}  // namespace velmora::transitions::testing
