#pragma once
// The meter clock in RAM 32..37, plain binary numbers (not BCD):
//   32 seconds (bits 6..0), 33 minutes 0..30 within the half-hour,
//   34 hour*2 plus 1 when 30 is to be added to the minutes,
//   35 day, 36 weekday*32 + summer-time*16 + month (Sunday 0), 37 year - 2000.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "interfaces/records.h"

namespace varkell::jx6 {

inline constexpr uint16_t kRamTime = 32;
inline constexpr uint16_t kRamDate = 35;
inline constexpr uint16_t kRamWeekdayMonth = 36;
inline constexpr uint8_t kSummerTimeBit = 0x10;

using ClockCells = std::array<uint8_t, 3>;

struct MeterDateFields {
    int year = 0;
    int month = 0;
    int day = 0;
    bool summerTime = false;
};

struct MeterTimeFields {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

MeterDateFields decodeDateCells(std::span<const uint8_t, 3> cells);
MeterTimeFields decodeTimeCells(std::span<const uint8_t, 3> cells);

// nullopt when the cells do not form a real date / time of day.
std::optional<DateTime> dateFromCells(std::span<const uint8_t, 3> cells);
std::optional<DateTime> timeFromCells(std::span<const uint8_t, 3> cells);

// [day, weekday*32 + month, year - 2000], the summer-time bit 0. The value
// must lie in the years 2000..2099.
ClockCells dateCells(DateTime value);
// [seconds, minutes up to 30 / minutes - 30 above, hour*2 + 1 above 30]: the
// clock write puts minute 30 in the first half of the hour.
ClockCells timeCells(DateTime value);
// [seconds, minutes below 30 / minutes - 30 from 30 on, hour*2 + 1 from 30 on]:
// the correction from the computer clock puts minute 30 in the second half.
ClockCells correctionTimeCells(DateTime value);

// Whether a date-time can be written to the meter clock.
bool isWritableClockValue(DateTime value);

}  // namespace varkell::jx6
