#pragma once
// Date-times as the libraries exchange them: days since 1899-12-30 with the
// time of day as the fraction (the Delphi TDateTime of the original
// program), and the packed-BCD bytes the meters speak.

#include <cstdint>
#include <optional>

#include "interfaces/records.h"

namespace varkell::platform {

struct CalendarTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// nullopt when the fields do not form a real date / time of day.
std::optional<DateTime> makeDate(int year, int month, int day);
std::optional<DateTime> makeTime(int hour, int minute, int second, int millisecond = 0);
std::optional<DateTime> makeDateTime(const CalendarTime& fields);

// Whether a value can be split into calendar fields (finite, not before
// 1899-12-30 and not past the year 9999).
bool isSplittable(DateTime value);
// The fields of a date-time, taken after rounding it to the millisecond so
// that 07:00 stored as 0.291666... does not read back as 06:59:59.999.
// Days before 1899-12-30 split correctly too. A value that is not splittable
// (NaN, infinite, huge) gives the fields of the nearest end of the range
// (NaN those of day 0) instead of overflowing.
CalendarTime splitDateTime(DateTime value);
// 0 for Sunday, 1 for Monday .. 6 for Saturday.
int weekdayOf(DateTime value);
DateTime datePart(DateTime value);
DateTime timePart(DateTime value);

inline constexpr double kSecondsPerDay = 86400.0;
inline DateTime addSeconds(DateTime value, double seconds) { return value + seconds / kSecondsPerDay; }

// The computer's local time now, as a date-time.
DateTime localNow();

// Packed BCD: two decimal digits in one byte, tens in the high nibble.
inline bool isBcd(uint8_t byte) { return byte < 0xA0 && (byte & 0x0F) <= 9; }
inline int fromBcd(uint8_t byte) { return (byte >> 4) * 10 + (byte & 0x0F); }
// `value` must be 0..99.
inline uint8_t toBcd(int value) { return static_cast<uint8_t>(((value / 10) << 4) | (value % 10)); }

}  // namespace varkell::platform
