#include "platform/monotonic_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace varkell::platform {
namespace {

TEST(MonotonicClock, MovesForwardInMilliseconds) {
    const MonotonicClock clock;
    const uint64_t start = clock.nowMilliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const uint64_t elapsed = clock.nowMilliseconds() - start;
    EXPECT_GE(elapsed, 30u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(ManualClock, MovesOnlyWhenTold) {
    ManualClock clock;
    EXPECT_EQ(clock.nowMilliseconds(), 0u);
    clock.advance(250);
    clock.advance(750);
    EXPECT_EQ(clock.nowMilliseconds(), 1000u);
    clock.set(42);
    EXPECT_EQ(clock.nowMilliseconds(), 42u);
}

}  // namespace
}  // namespace varkell::platform
