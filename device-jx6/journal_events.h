#pragma once
// Meter journal events: the ring entries of the meter (4 bytes, no year) and
// the events the library keeps, in whole minutes.
//   d1 = type*16 + month, d2 = minutes 0..30, d3 = hour*2 + 1 when 30 is to be
//   added to the minutes, d4 = day.

#include <cstdint>
#include <optional>
#include <span>

#include "device-jx6/civil_minutes.h"

namespace varkell::jx6 {

struct MeterEvent {
    int32_t day = 0;  // whole days since 1899-12-30; 0 marks a free event
    int minute = 0;   // minute of the day
    uint8_t type = 0;

    bool hasDate() const { return day != 0; }
    int64_t minutes() const { return int64_t{day} * kMinutesPerDay + minute; }
    bool operator==(const MeterEvent&) const = default;
};

// Event types the library makes of condensed or detected events.
namespace event_type {
inline constexpr uint8_t kClockOrConfigPassword1 = 2;
inline constexpr uint8_t kClockOrConfigPassword2 = 3;
inline constexpr uint8_t kTariffOrConfigPassword1 = 6;
inline constexpr uint8_t kTariffOrConfigPassword2 = 7;
inline constexpr uint8_t kTariffProgramWrite = 16;   // + password bit
inline constexpr uint8_t kSettingsWrite = 18;        // + password bit
inline constexpr uint8_t kClockWrite = 20;           // + password bit
inline constexpr uint8_t kClockWriteOrControl = 22;  // + password bit
inline constexpr uint8_t kMeterFailure = 26;
inline constexpr uint8_t kMemoryFailure = 27;
}  // namespace event_type

enum class EntryDecoding {
    Event,
    NoDate,  // the month and day form no date: the entry is skipped
};

struct DecodedEntry {
    EntryDecoding decoding = EntryDecoding::NoDate;
    MeterEvent event;
};

// An entry dated in `year`. Every entry with a date has a time: a damaged
// one still tells when its event about happened, and the journal of a
// damaged meter is where the events matter most. Minutes above 59 become the
// next full hour, an hour above 23 the next midnight.
DecodedEntry decodeJournalEntry(std::span<const uint8_t, 4> cells, int year);
// A ring entry dated in the year of the meter clock, or in the year before
// when that would put it more than a day after the meter clock (a December
// event read in January).
DecodedEntry decodeRingEntry(std::span<const uint8_t, 4> cells, int64_t meterClockMinutes);

// An entry the meter has not written: no type and month, no day (each 0,
// or 0xFF where the memory was erased). Any other entry without a date is
// damaged.
bool isFreeJournalEntry(std::span<const uint8_t, 4> cells);

// The fields a ring entry shows as it is (for outside pollers).
struct RingFields {
    uint8_t type = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};
RingFields ringFields(std::span<const uint8_t, 4> cells);

}  // namespace varkell::jx6
