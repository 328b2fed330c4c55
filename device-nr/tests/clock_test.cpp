// The library's running copy of the meter clock.

#include <gtest/gtest.h>

#include "device-nr/date_time.h"
#include "device-nr/tests/simulator_link.h"

namespace varkell::nr::testing {
namespace {

using sim::Nr210State;

// Builds a DateTime from calendar fields. The dereference assumes they form a real date and time.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return *makeDateTime({y, mo, d, h, mi, s, 0});
}

// Sets the simulated meter's clock through chrono calendar types, so the fields must make a valid
// date.
void setSimClock(sim::Nr210Meter& simulator, int y, unsigned mo, unsigned d, int h, int mi, int s) {
    using namespace std::chrono;
    simulator.update([&](Nr210State& state) {
        state.clock = sys_days{year{y} / month{mo} / day{d}} + hours{h} + minutes{mi} + seconds{s};
    });
}

// Before set, the meter clock reads 0.0 whatever the monotonic clock shows. Afterwards it moves
// only by whole seconds: at 999 ms it is unchanged, at 1000 ms it is one second on, and 2500 ms in
// total give two seconds, from 23:59:58 to 00:00:00 of 2011.
TEST(MeterClockAlone, AdvancesByWholeSecondsOfTheMonotonicClock) {
    platform::ManualClock clock;
    clock.set(1'000'000);
    MeterClock meterClock(clock);
    EXPECT_DOUBLE_EQ(meterClock.now(), 0.0);
    meterClock.set(at(2010, 12, 31, 23, 59, 58));
    clock.advance(999);
    EXPECT_DOUBLE_EQ(meterClock.now(), at(2010, 12, 31, 23, 59, 58));
    clock.advance(1);
    EXPECT_DOUBLE_EQ(meterClock.now(), at(2010, 12, 31, 23, 59, 59));
    clock.advance(1500);
    const CalendarTime f = splitDateTime(meterClock.now());
    EXPECT_EQ(std::tie(f.year, f.month, f.day, f.hour, f.minute, f.second), std::make_tuple(2011, 1, 1, 0, 0, 0));
}

// Connecting copies the simulator's clock: 23:59:50 plus 10 s reaches the leap day 29 February
// 2012, and one more day gives 1 March.
TEST_F(MeterTest, MeterClockRunsFromTheConnectionOn) {
    setSimClock(simulator, 2012, 2, 28, 23, 59, 50);
    ASSERT_EQ(connect(), 255);
    clock.advance(10'000);
    EXPECT_NEAR(meter.meterClock(), at(2012, 2, 29), 1e-9);
    clock.advance(86'400'000);
    EXPECT_NEAR(meter.meterClock(), at(2012, 3, 1), 1e-9);
}

// Kind 3 sets the whole copy and then keeps running. Kind 2 replaces only the time of day, so the
// year 2000 passed with it is ignored and 6 May 2013 stays.
TEST_F(MeterTest, MeterClockFollowsEachKindOfWrite) {
    ASSERT_EQ(connect(), 255);
    clock.advance(2000);
    ASSERT_EQ(meter.writeDateTime(3, at(2011, 12, 31, 23, 59, 59)), 255);
    EXPECT_NEAR(meter.meterClock(), at(2011, 12, 31, 23, 59, 59), 1e-9);
    clock.advance(1000);
    EXPECT_NEAR(meter.meterClock(), at(2012, 1, 1), 1e-9);

    ASSERT_EQ(meter.writeDateTime(1, at(2013, 5, 6, 7, 8, 9)), 255);
    EXPECT_NEAR(meter.meterClock(), at(2013, 5, 6), 1e-9);

    ASSERT_EQ(meter.writeDateTime(2, at(2000, 1, 1, 7, 8, 9)), 255);
    EXPECT_NEAR(meter.meterClock(), at(2013, 5, 6, 7, 8, 9), 1e-9);
}

// A read returns the meter's value without resyncing the running copy. A refused write answers 35
// and leaves the copy unchanged too.
TEST_F(MeterTest, ClockReadsAndFailedWritesLeaveTheMeterClock) {
    ASSERT_EQ(connect(), 255);
    const DateTime before = meter.meterClock();
    setSimClock(simulator, 2015, 1, 1, 0, 0, 0);
    DateTime value = 0;
    ASSERT_EQ(meter.readDateTime(3, &value), 255);
    EXPECT_DOUBLE_EQ(value, at(2015, 1, 1));
    EXPECT_DOUBLE_EQ(meter.meterClock(), before);
    link.faults().push({sim::Fault::Refusal});
    EXPECT_EQ(meter.writeDateTime(3, at(2016, 1, 1)), 35);
    EXPECT_DOUBLE_EQ(meter.meterClock(), before);
}

// Kind 1 reads only the date and keeps the caller's 12:34:00. A failed read (36) leaves the
// caller's value untouched.
TEST_F(MeterTest, ReadingTheDateKeepsTheCallersTime) {
    ASSERT_EQ(connect(), 255);
    DateTime value = at(2020, 1, 1, 12, 34, 0);
    ASSERT_EQ(meter.readDateTime(1, &value), 255);
    EXPECT_DOUBLE_EQ(value, at(2010, 3, 14, 12, 34, 0));
    simulator.update([](Nr210State& s) { s.clockBroken = true; });
    EXPECT_EQ(meter.readDateTime(2, &value), 36);
    EXPECT_DOUBLE_EQ(value, at(2010, 3, 14, 12, 34, 0));
}

}  // namespace
}  // namespace varkell::nr::testing
