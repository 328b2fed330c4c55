/*
 * Translates between DateTime values and the meter's packed-BCD clock fields for three clock
 * kinds: date, time of day and both. It also picks the read and write command of each kind. A
 * caller maps a raw kind byte with clockKindFrom, sends encodeClockWrite's bytes under
 * clockWriteCommand, and feeds a read answer to decodeClockRead. clockAfterWrite gives the clock
 * value the meter holds after a write. The date and time kinds merge their half with a DateTime
 * the caller supplies.
 */
#include "device-nr/clock_codec.h"

#include <algorithm>

#include "device-nr/date_time.h"

namespace varkell::nr {

namespace {

// Tests each byte with isBcd; an empty span passes.
bool allBcd(std::span<const uint8_t> bytes) { return std::all_of(bytes.begin(), bytes.end(), isBcd); }

// The year byte counts years past 2000: BCD 0x24 becomes 24, which becomes 2024. Fields that
// makeDate rejects give nullopt.
std::optional<DateTime> decodeDate(uint8_t day, uint8_t month, uint8_t year) {
    return makeDate(2000 + fromBcd(year), fromBcd(month), fromBcd(day));
}

std::optional<DateTime> decodeTime(uint8_t seconds, uint8_t minutes, uint8_t hours) {
    return makeTime(fromBcd(hours), fromBcd(minutes), fromBcd(seconds));
}

// Whole-second time of day as it goes on the wire.
DateTime wireTime(DateTime value) {
    // Rebuilding from the split hour, minute and second drops any part below a whole second.
    const CalendarTime f = splitDateTime(value);
    return *makeTime(f.hour, f.minute, f.second);
}

}  // namespace

std::optional<ClockKind> clockKindFrom(uint8_t kind) {
    // Only 1, 2 and 3 map to a kind; 0 or 4 give nullopt, so the cast below never yields a value
    // outside the enum.
    if (kind < 1 || kind > 3) return std::nullopt;
    return static_cast<ClockKind>(kind);
}

// Read commands are 0x120 for full, 0x122 for date and 0x124 for time. The return after the switch
// also serves any value that is not one of the three enumerators.
uint16_t clockReadCommand(ClockKind kind) {
    switch (kind) {
        case ClockKind::Date: return 0x122;
        case ClockKind::Time: return 0x124;
        case ClockKind::Full: break;
    }
    return 0x120;
}

// Each write command is its read command plus one: 0x121, 0x123 and 0x125.
uint16_t clockWriteCommand(ClockKind kind) { return static_cast<uint16_t>(clockReadCommand(kind) + 1); }

std::optional<std::vector<uint8_t>> encodeClockWrite(ClockKind kind, DateTime value) {
    const CalendarTime f = splitDateTime(value);
    const auto weekday = static_cast<uint8_t>(weekdayOf(value));
    // The year travels as one BCD byte of year - 2000, so only 2000..2099 fit. The time kind
    // carries no year and skips this test.
    const bool yearFits = f.year >= 2000 && f.year <= 2099;
    switch (kind) {
        case ClockKind::Date:
            if (!yearFits) return std::nullopt;
            return std::vector<uint8_t>{weekday, toBcd(f.day), toBcd(f.month), toBcd(f.year - 2000)};
        case ClockKind::Time:
            return std::vector<uint8_t>{toBcd(f.second), toBcd(f.minute), toBcd(f.hour)};
        case ClockKind::Full:
            if (!yearFits) return std::nullopt;
            return std::vector<uint8_t>{toBcd(f.second), toBcd(f.minute), toBcd(f.hour), weekday,
                                        toBcd(f.day),    toBcd(f.month),  toBcd(f.year - 2000)};
    }
    return std::nullopt;
}

std::optional<DateTime> decodeClockRead(ClockKind kind, std::span<const uint8_t> d,
                                        DateTime callerValue) {
    switch (kind) {
        case ClockKind::Date: {
            // Byte 0 of a date answer is skipped, and day, month and year at 1..3 must be BCD.
            // Example: {any, 0x15, 0x03, 0x24} gives 15 March 2024 plus the time part of
            // callerValue.
            if (d.size() < 4 || !allBcd(d.subspan(1, 3))) return std::nullopt;
            const auto date = decodeDate(d[1], d[2], d[3]);
            if (!date) return std::nullopt;
            return *date + timePart(callerValue);
        }
        case ClockKind::Time: {
            // Seconds, minutes and hours sit at bytes 0..2. Example: {0x09, 0x05, 0x13} gives
            // 13:05:09 on the date of callerValue.
            if (d.size() < 3 || !allBcd(d.first(3))) return std::nullopt;
            const auto time = decodeTime(d[0], d[1], d[2]);
            if (!time) return std::nullopt;
            return datePart(callerValue) + *time;
        }
        case ClockKind::Full: {
            // The bytes are not tested as BCD: only the date and time they
            // make must be valid (the weekday byte is not read at all).
            if (d.size() < 7) return std::nullopt;
            // The full answer holds the time at bytes 0..2 and the date at 4..6, the order
            // encodeClockWrite uses.
            const auto date = decodeDate(d[4], d[5], d[6]);
            const auto time = decodeTime(d[0], d[1], d[2]);
            if (!date || !time) return std::nullopt;
            return *date + *time;
        }
    }
    return std::nullopt;
}

// The date kind keeps the meter's time of day and the time kind keeps its date. The full kind
// takes everything from the written value. Written times pass through wireTime, so they hold whole
// seconds only.
DateTime clockAfterWrite(ClockKind kind, DateTime meterClock, DateTime written) {
    switch (kind) {
        case ClockKind::Date: return datePart(written) + timePart(meterClock);
        case ClockKind::Time: return datePart(meterClock) + wireTime(written);
        case ClockKind::Full: break;
    }
    return datePart(written) + wireTime(written);
}

}  // namespace varkell::nr
