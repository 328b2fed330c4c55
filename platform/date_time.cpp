/*
 * Converts between calendar fields and date-times counted in days from 1899-12-30, with the time
 * of day as the fraction. Builders validate the fields and return nullopt when they are invalid.
 * Readers first turn the value into whole milliseconds, clamped to the range the calendar can
 * hold. They then split it with a floor division, so days before day 0 keep a time of day from
 * 00:00 to 23:59.
 */
#include "platform/date_time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace varkell::platform {

namespace {

using namespace std::chrono;

constexpr int64_t kMillisecondsPerDay = 86'400'000;
// Day 0 of a date-time.
constexpr sys_days kEpoch = sys_days{year{1899} / December / 30};
// 9999-12-31 is the last day a date-time may hold.
const double kLastDay = static_cast<double>((sys_days{year{9999} / December / 31} - kEpoch).count());

// Milliseconds since day 0. A value no calendar can hold (NaN, infinite, or
// farther from day 0 than the year 9999) is held to the nearest end of the
// range first, so that every value a caller passes splits without overflow;
// callers that must refuse such values ask isSplittable().
int64_t toMilliseconds(DateTime value) {
    const double limit = kLastDay + 1.0;
    if (std::isnan(value)) value = 0.0;
    value = std::clamp(value, -limit, limit);
    // Rounding is what turns 07:00, stored as 0.291666..., into 25,200,000 ms instead of one
    // short.
    return std::llround(value * static_cast<double>(kMillisecondsPerDay));
}

int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    // Rounds toward minus infinity: floorDiv(-1, 86,400,000) is -1, not 0.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::optional<DateTime> makeDate(int y, int m, int d) {
    // Out-of-range numbers are refused before being cast to unsigned for month and day; ok() below
    // then rejects days such as February 30.
    if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
    const year_month_day date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!date.ok()) return std::nullopt;
    return static_cast<DateTime>((sys_days{date} - kEpoch).count());
}

std::optional<DateTime> makeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999) {
        return std::nullopt;
    }
    const int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    return static_cast<DateTime>(ms) / kMillisecondsPerDay;
}

std::optional<DateTime> makeDateTime(const CalendarTime& f) {
    const auto date = makeDate(f.year, f.month, f.day);
    const auto time = makeTime(f.hour, f.minute, f.second, f.millisecond);
    if (!date || !time) return std::nullopt;
    return *date + *time;
}

bool isSplittable(DateTime value) {
    // The upper end is exclusive: one day past the last day would fall in the year 10000.
    return std::isfinite(value) && value >= 0.0 && value < kLastDay + 1.0;
}

CalendarTime splitDateTime(DateTime value) {
    const int64_t total = toMilliseconds(value);
    const int64_t days = floorDiv(total, kMillisecondsPerDay);
    // Always 0..86,399,999: a value of -0.25 gives days -1 and ms 64,800,000, that is 18:00 on
    // 1899-12-29.
    int64_t ms = total - days * kMillisecondsPerDay;
    const year_month_day date{kEpoch + std::chrono::days{days}};
    CalendarTime fields;
    fields.year = static_cast<int>(date.year());
    fields.month = static_cast<int>(static_cast<unsigned>(date.month()));
    fields.day = static_cast<int>(static_cast<unsigned>(date.day()));
    fields.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    fields.second = static_cast<int>(ms % 60);
    ms /= 60;
    fields.minute = static_cast<int>(ms % 60);
    fields.hour = static_cast<int>(ms / 60);
    return fields;
}

int weekdayOf(DateTime value) {
    const int64_t days = floorDiv(toMilliseconds(value), kMillisecondsPerDay);
    // c_encoding counts from Sunday as 0; day 0, 1899-12-30, gives 6.
    return static_cast<int>(weekday{kEpoch + std::chrono::days{days}}.c_encoding());
}

DateTime datePart(DateTime value) {
    return static_cast<DateTime>(floorDiv(toMilliseconds(value), kMillisecondsPerDay));
}

DateTime timePart(DateTime value) {
    const int64_t total = toMilliseconds(value);
    // The same floor split as splitDateTime: 1.75 gives 0.75, and -0.25 also gives 0.75.
    return static_cast<DateTime>(total - floorDiv(total, kMillisecondsPerDay) * kMillisecondsPerDay) /
           kMillisecondsPerDay;
}

DateTime localNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // A leap second reads as the last second of its minute.
    const CalendarTime fields{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                              local.tm_hour,        local.tm_min,     local.tm_sec < 60 ? local.tm_sec : 59,
                              static_cast<int>(now.tv_nsec / 1'000'000)};
    // makeDateTime fails only on fields outside its ranges, and in that case day 0 is returned.
    return makeDateTime(fields).value_or(0.0);
}

}  // namespace varkell::platform
