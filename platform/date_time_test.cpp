/*
 * Checks the calendar helpers, which hold a date-time as a double: whole days counted from 30
 * December 1899 plus the elapsed fraction of the day. The tests cover building values from fields
 * and refusing impossible ones, splitting back without rounding loss, holding NaN and out-of-range
 * inputs at the calendar's ends, weekdays, date and time parts, BCD bytes and the local clock.
 */
#include "platform/date_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace varkell::platform {
namespace {

TEST(DateTime, CountsDaysSince30December1899) {
    EXPECT_EQ(makeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(makeDate(2024, 1, 31), 45322.0);
    EXPECT_EQ(makeDate(1899, 12, 29), -1.0);
    // 12 March 2024 is day 45363, and 09:05:07.500 is 32707.5 seconds, so the fraction is 32707.5
    // / 86400.
    EXPECT_DOUBLE_EQ(*makeDateTime({2024, 3, 12, 9, 5, 7, 500}),
                     45363.0 + (9 * 3600 + 5 * 60 + 7.5) / 86400.0);
}

TEST(DateTime, RefusesFieldsThatAreNoDate) {
    // 2023 is no leap year, so its 29 February fails, while 2024's passes below.
    EXPECT_FALSE(makeDate(2023, 2, 29));
    EXPECT_FALSE(makeDate(2024, 13, 1));
    EXPECT_FALSE(makeDate(2024, 4, 31));
    EXPECT_FALSE(makeTime(24, 0, 0));
    EXPECT_FALSE(makeTime(12, 60, 0));
    EXPECT_TRUE(makeDate(2024, 2, 29));
}

TEST(DateTime, SplitsBackWithoutLosingAMillisecond) {
    // 07:00 is 0.291666... and must not come back as 06:59:59.999.
    const CalendarTime fields = splitDateTime(*makeDateTime({2025, 12, 31, 7, 0, 0, 0}));
    EXPECT_EQ(fields.year, 2025);
    EXPECT_EQ(fields.month, 12);
    EXPECT_EQ(fields.day, 31);
    EXPECT_EQ(fields.hour, 7);
    EXPECT_EQ(fields.minute, 0);
    EXPECT_EQ(fields.second, 0);
    EXPECT_EQ(fields.millisecond, 0);
    // Before day 0 the fraction still counts forward from midnight.
    const CalendarTime before = splitDateTime(-1.25);
    EXPECT_EQ(before.day, 28);
    EXPECT_EQ(before.hour, 18);
}

// Values from outside (an export's date-time argument) may be anything; none
// may overflow while being split.
TEST(DateTime, SplitsValuesNoCalendarHolds) {
    // This is the first day past 31 December 9999. Values above it split as it, values below its
    // negative split as that, and NaN splits as day 0.
    const double limit = *makeDate(9999, 12, 31) + 1.0;
    for (const double value : {1e300, -1e300, std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), 1.2e8, -1.2e8}) {
        EXPECT_FALSE(isSplittable(value)) << value;
        const CalendarTime fields = splitDateTime(value);
        const double held = std::isnan(value) ? 0.0 : (value > 0 ? limit : -limit);
        const CalendarTime expected = splitDateTime(held);
        EXPECT_EQ(fields.year, expected.year) << value;
        EXPECT_EQ(fields.month, expected.month) << value;
        EXPECT_EQ(fields.day, expected.day) << value;
        EXPECT_EQ(weekdayOf(value), weekdayOf(held)) << value;
        EXPECT_EQ(datePart(value), datePart(held)) << value;
        EXPECT_EQ(timePart(value), 0.0) << value;
    }
    EXPECT_EQ(splitDateTime(std::numeric_limits<double>::quiet_NaN()).year, 1899);
    // 1e300 is held at the day after 9999-12-31, which splits as year 10000.
    EXPECT_EQ(splitDateTime(1e300).year, 10000);
}

TEST(DateTime, WeekdayAndParts) {
    EXPECT_EQ(weekdayOf(*makeDate(2026, 12, 13)), 0);  // a Sunday
    EXPECT_EQ(weekdayOf(*makeDate(2024, 10, 27) + 0.75), 0);
    EXPECT_EQ(datePart(45322.75), 45322.0);
    EXPECT_DOUBLE_EQ(timePart(45322.75), 0.75);
    EXPECT_FALSE(isSplittable(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(isSplittable(-0.5));
    EXPECT_TRUE(isSplittable(45322.5));
}

TEST(DateTime, BcdBytes) {
    EXPECT_TRUE(isBcd(0x59));
    // A nibble above 9 is no BCD digit: here in the low place, next in the high place.
    EXPECT_FALSE(isBcd(0x5A));
    EXPECT_FALSE(isBcd(0xA0));
    EXPECT_EQ(fromBcd(0x59), 59);
    EXPECT_EQ(toBcd(7), 0x07);
    EXPECT_EQ(toBcd(99), 0x99);
}

TEST(DateTime, LocalNowIsAPlausibleDateTime) {
    const DateTime now = localNow();
    EXPECT_GT(now, 45000.0);  // after 2023
    EXPECT_LT(now, 80000.0);
}

}  // namespace
}  // namespace varkell::platform
