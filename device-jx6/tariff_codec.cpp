/*
 * Packs and unpacks the tariff program's point bytes and special-date bytes, finds where they sit
 * in each month's 48-byte block, and expands one day's points into 48 half-hour tariffs.
 */
#include "device-jx6/tariff_codec.h"

namespace varkell::jx6 {

uint8_t encodePoint(int hour, int minute, uint8_t tariff) {
    // Example: 07:30 with tariff 2 gives 1 << 6 | 7 << 1 | 1 = 0x4F. Values out of range are
    // masked, not rejected.
    return static_cast<uint8_t>(((tariff - 1) & 3) << 6 | (hour & 0x1F) << 1 | (minute != 0 ? 1 : 0));
}

SchedulePoint decodePoint(uint8_t byte) {
    return {pointHour(byte), (byte & 1) ? 30 : 0, static_cast<uint8_t>((byte >> 6) + 1)};
}

bool isValidMonth(int month) { return month >= 1 && month <= 12; }
bool isValidDayType(int dayType) { return dayType >= 1 && dayType <= kLastDayType; }

uint16_t scheduleCell(int month, int dayType) {
    // Example: month 2, day type 3 gives 48 + 32 = 80, the Sunday schedule of February.
    return static_cast<uint16_t>(48 * (month - 1) + 16 * (dayType - 1));
}

uint16_t specialDatesCell(int month, int group) {
    return static_cast<uint16_t>(48 * (month - 1) + (group == 0 ? 12 : 28));
}

uint8_t encodeSpecialDate(int day, uint8_t dayType) {
    // Day 0 yields 0 whatever the day type, so a free entry is always the zero byte.
    if (day == 0) return 0;
    return static_cast<uint8_t>(((dayType - 1) & 3) << 6 | (day & 0x3F));
}

SpecialDate decodeSpecialDate(uint8_t byte) {
    // A free zero byte decodes as day 0 with day type 1.
    return {byte & 0x3F, static_cast<uint8_t>((byte >> 6) + 1)};
}

int daysOfMonthAnyYear(int month) {
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return isValidMonth(month) ? kDays[month - 1] : 0;
}

uint8_t packTariffs(std::span<const uint8_t, 4> d) {
    // Each cell must be 0..3, or it spills into the bits of its neighbour.
    return static_cast<uint8_t>(d[0] * 64 + d[1] * 16 + d[2] * 4 + d[3]);
}

std::array<uint8_t, 48> halfHourTariffs(uint8_t midnightTariff, std::span<const SchedulePoint> dayPoints) {
    std::array<uint8_t, 48> tariffs{};
    uint8_t current = midnightTariff;
    for (int slot = 0; slot < 48; ++slot) {
        for (const auto& point : dayPoints)
            if (point.hour * 60 + point.minute == slot * 30) current = point.tariff;
        tariffs[slot] = current;
    }
    return tariffs;
}

}  // namespace varkell::jx6
