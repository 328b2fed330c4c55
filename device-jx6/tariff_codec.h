#pragma once
// The tariff program in the meter: one 48-byte EEPROM block per month,
//   +0 working-day schedule (12 point bytes), +12 special dates 1..4,
//   +16 Saturday schedule, +28 special dates 5..8, +32 Sunday schedule.
// Point byte: bits 7..6 tariff - 1, bits 5..1 hour, bit 0 minute 30.
// Special-date byte: bits 7..6 day type - 1, bits 5..0 day; 0 is a free entry.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace varkell::jx6 {

inline constexpr std::size_t kSchedulePoints = 12;
inline constexpr std::size_t kSpecialDatesPerMonth = 8;
inline constexpr uint8_t kMaxTariff = 4;
inline constexpr uint8_t kLastDayType = 3;

struct SchedulePoint {
    int hour = 0;
    int minute = 0;  // 0 or 30
    uint8_t tariff = 1;  // 1..4
};

// Any minute other than 0 is kept as 30. The tariff must be 1..4, the hour 0..23.
uint8_t encodePoint(int hour, int minute, uint8_t tariff);
SchedulePoint decodePoint(uint8_t byte);
// The hour bits of a point byte; a meter may hold more than 23 there.
inline int pointHour(uint8_t byte) { return (byte >> 1) & 0x1F; }

bool isValidMonth(int month);
bool isValidDayType(int dayType);
// First cell of the schedule of month 1..12 and day type 1..3.
uint16_t scheduleCell(int month, int dayType);
// First cell of special dates 1..4 (group 0) or 5..8 (group 1) of a month.
uint16_t specialDatesCell(int month, int group);

struct SpecialDate {
    int day = 0;          // 0: a free entry
    uint8_t dayType = 1;  // 1..3
};
uint8_t encodeSpecialDate(int day, uint8_t dayType);
SpecialDate decodeSpecialDate(uint8_t byte);
// Days of a month in a leap year: the entries carry no year, so 29 February
// is always allowed.
int daysOfMonthAnyYear(int month);

// Four cells packed two bits each, the first in bits 7..6.
uint8_t packTariffs(std::span<const uint8_t, 4> cells);

// The tariff of each half-hour of a day: the midnight tariff until the first
// point, then the tariff of each point from the half-hour it starts.
std::array<uint8_t, 48> halfHourTariffs(uint8_t midnightTariff,
                                        std::span<const SchedulePoint> dayPoints);

}  // namespace varkell::jx6
