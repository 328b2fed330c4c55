/*
 * Converts between DateTime values (whole days counted from 30 December 1899 plus a fraction of a
 * day), whole-minute counts, calendar dates and half-hour slots, using std::chrono for the
 * calendar. Every split of a minute count into day and minute goes through floorDiv, so times
 * before the epoch land on the earlier day with a non-negative minute. Day numbers from dayNumber,
 * dayNumberOf and civilDate share kEpoch, so they round-trip. addMonths and halfHourOf work on the
 * minute counts that minutesOf produces.
 */
#include "device-jx6/civil_minutes.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace varkell::jx6 {

namespace {

using namespace std::chrono;

// Day 0 of every day number: 1900-01-01 is day 2, and weekdayOfDay(0) gives 6 because this date is
// a Saturday.
constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};

// Rounds toward negative infinity, where plain / rounds toward zero: floorDiv(-1, 1440) is -1,
// while -1 / 1440 is 0.
int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

int32_t dayNumber(const CivilDate& date) {
    const year_month_day ymd{year{date.year}, month{static_cast<unsigned>(date.month)},
                             day{static_cast<unsigned>(date.day)}};
    return static_cast<int32_t>((sys_days{ymd} - kEpoch).count());
}

CivilDate civilDate(int32_t number) {
    const year_month_day ymd{kEpoch + days{number}};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

// c_encoding numbers Sunday 0 through Saturday 6.
int weekdayOfDay(int32_t number) {
    return static_cast<int>(weekday{kEpoch + days{number}}.c_encoding());
}

// Takes the last day of the month from year_month_day_last, so leap years count: (2024, 2) gives
// 29 and (2023, 2) gives 28.
int daysInMonth(int y, int m) {
    const year_month_day_last last{year{y} / month{static_cast<unsigned>(m)} / std::chrono::last};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

// Checks the ranges first so that no negative value reaches the unsigned casts, then lets ok()
// reject dates such as 2023-02-29 or 31 April, which return nullopt.
std::optional<int32_t> dayNumberOf(int y, int m, int d) {
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!ymd.ok()) return std::nullopt;
    return static_cast<int32_t>((sys_days{ymd} - kEpoch).count());
}

// For example, 07:00 is 7/24 = 0.291666… of a day, which gives 25,200,000 ms after rounding and
// 420 minutes after flooring. Without the rounding, a value stored a hair low would floor to 419.
int64_t minutesOf(DateTime value) {
    // Rounded to the millisecond first: a stored 07:00 may lie a hair below it.
    const int64_t milliseconds = std::llround(value * 86'400'000.0);
    return floorDiv(milliseconds, 60'000);
}

DateTime dateTimeOfMinutes(int64_t minutes) {
    const int64_t day = floorDiv(minutes, kMinutesPerDay);
    const int64_t minute = minutes - day * kMinutesPerDay;
    return static_cast<double>(day) + static_cast<double>(minute) / kMinutesPerDay;
}

// Counts months as year*12 + (month-1) so that a negative month count crosses years through
// floorDiv, and clamps the day to the target month's length. For example, 31 January 2023 plus 1
// month gives 28 February 2023 with the same time of day.
int64_t addMonths(int64_t minutes, int months) {
    const int64_t day = floorDiv(minutes, kMinutesPerDay);
    const int64_t minute = minutes - day * kMinutesPerDay;
    const CivilDate date = civilDate(static_cast<int32_t>(day));
    const int index = date.year * 12 + (date.month - 1) + months;
    const int y = static_cast<int>(floorDiv(index, 12));
    const int m = index - y * 12 + 1;
    const int d = std::min(date.day, daysInMonth(y, m));
    return int64_t{dayNumber({y, m, d})} * kMinutesPerDay + minute;
}

// Slot is 0..47 within the day: 07:30 (minute 450) is slot 15.
HalfHour halfHourOf(int64_t minutes) {
    const int64_t day = floorDiv(minutes, kMinutesPerDay);
    const int64_t minute = minutes - day * kMinutesPerDay;
    return {static_cast<int32_t>(day), static_cast<int>(minute / 30)};
}

// True for a Sunday after the 24th of the given month; in a month of 31 days that is exactly its
// last Sunday.
bool isChangeSunday(int32_t number, int month) {
    const CivilDate date = civilDate(number);
    return date.month == month && date.day > 24 && weekdayOfDay(number) == 0;
}

}  // namespace varkell::jx6
