/*
 * Converts between DateTime values and the three-byte date and time groups of the meter's RAM
 * clock, in both directions. Decoders split the raw cells into fields, and the *FromCells
 * functions then check those fields through makeDate and makeTime, so impossible cells give
 * nullopt instead of a wrong moment. Encoders pack the fields of splitDateTime; the two time
 * encoders differ only at minute 30.
 */
#include "device-jx6/clock_cells.h"

#include "device-jx6/calendar.h"

namespace varkell::jx6 {

MeterDateFields decodeDateCells(std::span<const uint8_t, 3> cells) {
    // The month is the low nibble, so the weekday and summer-time bits above it never reach the
    // month field; the summer-time bit is reported on its own.
    return {2000 + cells[2], cells[1] & 0x0F, cells[0], (cells[1] & kSummerTimeBit) != 0};
}

MeterTimeFields decodeTimeCells(std::span<const uint8_t, 3> cells) {
    // Example: cells [12, 15, 27] give hour 27 / 2 = 13, and because 27 is odd, minute 15 + 30 =
    // 45, second 12. Bit 7 of the seconds cell is masked off.
    return {cells[2] / 2, cells[1] + ((cells[2] & 1) ? 30 : 0), cells[0] & 0x7F};
}

std::optional<DateTime> dateFromCells(std::span<const uint8_t, 3> cells) {
    const auto fields = decodeDateCells(cells);
    return makeDate(fields.year, fields.month, fields.day);
}

std::optional<DateTime> timeFromCells(std::span<const uint8_t, 3> cells) {
    const auto fields = decodeTimeCells(cells);
    return makeTime(fields.hour, fields.minute, fields.second);
}

ClockCells dateCells(DateTime value) {
    const auto fields = splitDateTime(value);
    // weekday*32 leaves bit 0x10 clear, so a written date always carries winter time.
    return {static_cast<uint8_t>(fields.day),
            static_cast<uint8_t>(weekdayOf(value) * 32 + fields.month),
            static_cast<uint8_t>(fields.year - 2000)};
}

ClockCells timeCells(DateTime value) {
    const auto fields = splitDateTime(value);
    // Minute 30 stays in the first half: 10:30 gives [s, 30, 20], while correctionTimeCells gives
    // [s, 0, 21] for the same moment.
    const bool secondHalf = fields.minute > 30;
    return {static_cast<uint8_t>(fields.second),
            static_cast<uint8_t>(secondHalf ? fields.minute - 30 : fields.minute),
            static_cast<uint8_t>(fields.hour * 2 + (secondHalf ? 1 : 0))};
}

ClockCells correctionTimeCells(DateTime value) {
    const auto fields = splitDateTime(value);
    const bool secondHalf = fields.minute >= 30;
    return {static_cast<uint8_t>(fields.second),
            static_cast<uint8_t>(secondHalf ? fields.minute - 30 : fields.minute),
            static_cast<uint8_t>(fields.hour * 2 + (secondHalf ? 1 : 0))};
}

bool isWritableClockValue(DateTime value) {
    if (!isSplittable(value)) return false;
    const int year = splitDateTime(value).year;
    // The range matches the one-byte year - 2000 cell that dateCells writes.
    return year >= 2000 && year <= 2099;
}

}  // namespace varkell::jx6
