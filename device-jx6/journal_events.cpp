/*
 * Turns the meter's 4-byte ring entries, which carry no year, into dated MeterEvents.
 */
#include "device-jx6/journal_events.h"

namespace varkell::jx6 {

bool isFreeJournalEntry(std::span<const uint8_t, 4> d) {
    const auto unwritten = [](uint8_t byte) { return byte == 0x00 || byte == 0xFF; };
    return unwritten(d[0]) && unwritten(d[3]);
}

RingFields ringFields(std::span<const uint8_t, 4> d) {
    // For cells {0x23, 15, 0x11, 7}: type 2, month 3, day 7, hour 17/2 = 8, minute 15 + 30 = 45.
    return {static_cast<uint8_t>(d[0] >> 4), d[0] & 0x0F, d[3], d[2] / 2, d[1] + ((d[2] & 1) ? 30 : 0)};
}

DecodedEntry decodeJournalEntry(std::span<const uint8_t, 4> cells, int year) {
    const RingFields fields = ringFields(cells);
    auto day = dayNumberOf(year, fields.month, fields.day);
    if (!day) return {EntryDecoding::NoDate, {}};
    int hour = fields.hour;
    int minute = fields.minute;
    if (minute > 59) {
        minute = 0;
        ++hour;
    }
    if (hour > 23) {
        hour = 0;
        ++*day;
    }
    return {EntryDecoding::Event, {*day, hour * 60 + minute, fields.type}};
}

DecodedEntry decodeRingEntry(std::span<const uint8_t, 4> cells, int64_t meterClockMinutes) {
    const int64_t clockDay = meterClockMinutes / kMinutesPerDay;
    const int year = civilDate(static_cast<int32_t>(clockDay)).year;
    DecodedEntry entry = decodeJournalEntry(cells, year);
    if (entry.decoding == EntryDecoding::Event &&
        entry.event.minutes() > meterClockMinutes + kMinutesPerDay)
        entry = decodeJournalEntry(cells, year - 1);
    return entry;
}

}  // namespace varkell::jx6
