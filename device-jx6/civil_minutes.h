#pragma once
// The meter's civil clock in whole units: a day number and the minute of the
// day. Profile cells, daylight-saving days and journal events are worked out
// on these, never on fractions of a day, so that 07:00 stays 07:00 and a
// month end is a plain calendar step.

#include <cstdint>
#include <optional>

#include "interfaces/records.h"

namespace varkell::jx6 {

inline constexpr int kMinutesPerDay = 1440;
inline constexpr int kHalfHoursPerDay = 48;

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
};

// Whole days since 1899-12-30 of a date.
int32_t dayNumber(const CivilDate& date);
CivilDate civilDate(int32_t dayNumber);
// 0 Sunday .. 6 Saturday.
int weekdayOfDay(int32_t dayNumber);
int daysInMonth(int year, int month);
// nullopt when the fields are no real date.
std::optional<int32_t> dayNumberOf(int year, int month, int day);

// A moment to the whole minute (seconds dropped), as minutes since day 0.
int64_t minutesOf(DateTime value);
DateTime dateTimeOfMinutes(int64_t minutes);
// The same moment `months` calendar months away; the day is cut to the
// length of the target month (31 March less one month is 29 February).
int64_t addMonths(int64_t minutes, int months);

// One half-hour of the profile: its day and its index 0..47 in the day.
struct HalfHour {
    int32_t day = 0;
    int slot = 0;

    int64_t startMinutes() const { return int64_t{day} * kMinutesPerDay + slot * 30; }
    int64_t endMinutes() const { return startMinutes() + 30; }
    HalfHour next() const { return slot + 1 < kHalfHoursPerDay ? HalfHour{day, slot + 1} : HalfHour{day + 1, 0}; }
};

// The half-hour a moment lies in.
HalfHour halfHourOf(int64_t minutes);

// The last Sunday of a month in the meter's sense: a Sunday after the 24th.
bool isChangeSunday(int32_t dayNumber, int month);

}  // namespace varkell::jx6
