#pragma once
// The meter clock on the wire: three kinds (date, time of day, both), each
// with its read and write command, every field packed BCD, the year as
// year - 2000 and the weekday 0 for Sunday.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "interfaces/records.h"

namespace varkell::nr {

enum class ClockKind : uint8_t { Date = 1, Time = 2, Full = 3 };

std::optional<ClockKind> clockKindFrom(uint8_t kind);
uint16_t clockReadCommand(ClockKind kind);
uint16_t clockWriteCommand(ClockKind kind);

// The write data of a kind: date [weekday, day, month, year], time
// [seconds, minutes, hours], full [seconds, minutes, hours, weekday, day,
// month, year]. nullopt when the year cannot be sent (outside 2000..2099).
std::optional<std::vector<uint8_t>> encodeClockWrite(ClockKind kind, DateTime value);

// The value a read gives: the date kind replaces the date part of `callerValue`,
// the time kind its time part, the full kind all of it. nullopt when the answer
// is too short, a byte is not BCD or the fields form no real date or time.
std::optional<DateTime> decodeClockRead(ClockKind kind, std::span<const uint8_t> answer,
                                        DateTime callerValue);

// The meter clock after a successful write of `written`.
DateTime clockAfterWrite(ClockKind kind, DateTime meterClock, DateTime written);

}  // namespace varkell::nr
