/*
 * Tests the clocks: the monotonic clock against real sleeping, the manual clock moved by hand, and
 * RunningClock driven by a ManualClock, checking which whole second it shows and how many
 * milliseconds remain until its next one after set and follow.
 */
#include "platform/monotonic_clock.h"
#include "platform/running_clock.h"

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

constexpr DateTime kNoon = 45000.5;  // 2023-03-15 12:00:00

DateTime secondsAfterNoon(int seconds) { return addSeconds(kNoon, seconds); }

// The clock is set at monotonic 123456 and counts from there. 999 ms later it still shows noon,
// with 1 ms left. At 1000 ms it shows noon plus one second. After 2300 ms more (3300 in all) it
// shows plus three, with 700 ms left.
TEST(RunningClock, MovesOnByWholeSecondsFromWhereItWasSet) {
    ManualClock monotonic;
    monotonic.set(123'456);
    RunningClock clock(monotonic);
    clock.set(kNoon);
    EXPECT_EQ(clock.millisecondsToNextSecond(), 1000);
    monotonic.advance(999);
    EXPECT_DOUBLE_EQ(clock.now(), kNoon);
    EXPECT_EQ(clock.millisecondsToNextSecond(), 1);
    monotonic.advance(1);
    EXPECT_DOUBLE_EQ(clock.now(), secondsAfterNoon(1));
    EXPECT_EQ(clock.millisecondsToNextSecond(), 1000);
    monotonic.advance(2'300);
    EXPECT_DOUBLE_EQ(clock.now(), secondsAfterNoon(3));
    EXPECT_EQ(clock.millisecondsToNextSecond(), 700);
}

// 700 ms into the second the clock shows, the device is read; then 300 ms pass.
TEST(RunningClock, FollowsAReadOfAnotherSecondButKeepsItsOwnSecondsForTheSecondItShows) {
    struct Case {
        int readSecond;       // the read, in seconds after noon
        int shownAfter300ms;  // what the clock shows 300 ms later
        int toNextSecond;     // then, milliseconds to its next second
    };
    // A read of the second already shown (0) keeps the clock's own phase, so 300 ms later it turns
    // to second 1 with a full 1000 ms ahead. A read of any other second restarts the phase at the
    // read, so 300 ms later the clock still shows that second with 700 ms left.
    for (const Case& c : {Case{0, 1, 1000}, Case{1, 1, 700}, Case{-1, -1, 700}, Case{60, 60, 700}}) {
        SCOPED_TRACE(c.readSecond);
        ManualClock monotonic;
        RunningClock clock(monotonic);
        clock.set(kNoon);
        monotonic.advance(700);
        clock.follow(secondsAfterNoon(c.readSecond));
        EXPECT_DOUBLE_EQ(clock.now(), secondsAfterNoon(c.readSecond));
        monotonic.advance(300);
        EXPECT_DOUBLE_EQ(clock.now(), secondsAfterNoon(c.shownAfter300ms));
        EXPECT_EQ(clock.millisecondsToNextSecond(), c.toNextSecond);
    }
}

}  // namespace
}  // namespace varkell::platform
