// The main of every test program: each test starts from the state the process starts with
// (platform::resetProcessState, before the test's fixture is made), whatever ran before it in
// the process, so that the tests pass run whole, in any order and repeated.
#include <gtest/gtest.h>

#include "platform/core/process_state.h"

namespace {

class FreshProcessState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { platform::resetProcessState(); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessState);
    return RUN_ALL_TESTS();
}
