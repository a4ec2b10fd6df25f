// A frame of running tweens allocates nothing, including the call of a modifier. Counted by
// replacing the allocation functions of this test program.
#include "tests/test_support/counting_allocator.h"
#include "tests/velmora/tween_fixture.h"

namespace velmora::transitions::testing {
namespace {

using AllocationTest = TweenTest;

TEST_F(AllocationTest, SteadyFramesAllocateNothing) {
    std::vector<std::shared_ptr<platform::Sprite>> buttons;
    for (int i = 0; i < 100; ++i) {
        buttons.push_back(platform::DisplayObject::make<platform::Sprite>());
        Tweens::addTween(buttons.back(), record({{"scaleX", 1.1}, {"scaleY", 1.1}, {"time", 10}, {"transition", "easeOutElastic"}}));
    }
    // "_half" moves "x" half the way; its modifier is called on every frame.
    registerHalfModifier();
    auto target = record({{"x", 0}});
    Tweens::addTween(target, record({{"x", 100}, {"_half", "x"}, {"time", 10}, {"transition", "linear"}}));
    frame(16);  // first updates: start values, the modifier's record
    frame(16);

    const uint64_t before = test_support::allocationCount();
    for (int i = 0; i < 10; ++i) frame(16);
    EXPECT_EQ(test_support::allocationCount() - before, 0u);
    EXPECT_GT(buttons[0]->scaleX(), 1);
    EXPECT_DOUBLE_EQ(target->get("x").toNumber(), 100 * (192.0 / 10000) * 0.5);  // 192 ms of 10 s, half the way
}

}  // namespace
}  // namespace velmora::transitions::testing
