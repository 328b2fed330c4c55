#pragma once
// The tariff program on the wire: day schedules (up to 16 switching points,
// each the half-hour of the day it starts and its tariff) written and read in
// three chunks, and the 32 special dates.
//
// Schedule numbers: 0 for the special-day type (kept under month 1 only);
// (day type - 1)·16 + month for working days, Saturdays and Sundays.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "interfaces/device_records.h"

namespace varkell::nr {

inline constexpr uint8_t kSwitchPointCodes = 48;  // half-hours of a day
inline constexpr uint8_t kMostTariffs = 8;
inline constexpr uint8_t kMostDayType = 3;

// nullopt for a day type above 3, a month outside 1..12, or the special-day
// type with a month other than 1.
std::optional<uint8_t> scheduleNumber(uint8_t month, uint8_t dayType);

// The half-hour code of a time of day (hours·2, +1 from minute 30); the date
// part is ignored. nullopt for a value that is no date-time.
std::optional<uint8_t> switchPointCode(DateTime timeOfDay);
// The time of day of a code below kSwitchPointCodes.
DateTime switchPointTime(uint8_t code);

struct ScheduleChunk {
    uint8_t first;  // index of the chunk's first point
    uint8_t count;  // points in the chunk
};
inline constexpr std::array<ScheduleChunk, 3> kScheduleChunks{{{0, 6}, {6, 6}, {12, 4}}};

// The data of every write request of a schedule: [number, first point, pair
// count, pairs...]; the first empty point goes out as the pair (0, 0) and
// ends the schedule. The whole schedule is checked first: nullopt when a
// point before the first empty one has a tariff above 8 or no time of day.
std::optional<std::vector<std::vector<uint8_t>>> encodeScheduleWrites(uint8_t number,
                                                                      const DaySchedule& schedule);

// The data of the read request of a chunk.
std::vector<uint8_t> scheduleReadRequest(uint8_t number, const ScheduleChunk& chunk);

enum class ChunkRead { More, Finished, Invalid };
// Puts the pairs of a read chunk into the schedule. Finished at the pair
// (0, 0) (that point stays empty); Invalid for a code of 48 or more or an
// answer shorter than the chunk's pairs.
ChunkRead decodeScheduleChunk(std::span<const uint8_t> answer, const ScheduleChunk& chunk,
                              DaySchedule& schedule);

inline constexpr std::size_t kSpecialDates = 32;
// The data of one special-date write: [index, day, month (BCD), day type];
// a free entry (date 0) goes out as day 0, month 0. nullopt for a day type
// above 3 or a date that is no date-time.
std::optional<std::vector<uint8_t>> encodeSpecialDate(uint8_t index, const SpecialDateEntry& entry);

enum class SpecialDateRead { Entry, EndOfList, Invalid };
// The answer [day, month (BCD), day type]: EndOfList for day 0 and month 0;
// Invalid when short, not BCD or not a date (of the year 2000, which the
// entries carry).
SpecialDateRead decodeSpecialDate(std::span<const uint8_t> answer, SpecialDateEntry& entry);

}  // namespace varkell::nr
