// The tariff program: day schedules of at most 12 points and the special
// dates of each month, all in the month's 48-byte EEPROM block.

#include "device-jx6/calendar.h"
#include "device-jx6/device.h"
#include "device-jx6/memory_map.h"
#include "device-jx6/result_codes.h"

namespace varkell::jx6 {

namespace {

// Three reads of four one-byte points give the 12-point schedule. Writes use the same split, so a
// schedule occupies scheduleCell, scheduleCell+4 and scheduleCell+8.
constexpr int kScheduleRequests = 3;
constexpr int kPointsPerRequest = 4;
// packedTariffs returns this value on success and result::kReadFailed otherwise; the export treats
// only kReadFailed as failure.
constexpr int32_t kPackedTariffsRead = 1;

}  // namespace

std::optional<std::vector<SchedulePoint>> Device::schedulePoints(uint8_t month, uint8_t dayType,
                                                                 uint8_t& failure) {
    std::vector<uint8_t> bytes;
    const uint16_t cell = scheduleCell(month, dayType);
    for (int i = 0; i < kScheduleRequests; ++i) {
        const auto part = access_.readEeprom(static_cast<uint16_t>(cell + kPointsPerRequest * i), kPointsPerRequest);
        if (!part) {
            failure = result::kReadFailed;
            return std::nullopt;
        }
        bytes.insert(bytes.end(), part->begin(), part->end());
    }
    // The list ends with the 00:00 point, which carries the tariff from midnight.
    std::vector<SchedulePoint> points;
    // Before any point of a four-byte group is decoded, every byte of that group is checked for an
    // hour above 23. A bad byte after the 00:00 point in the same group still fails the load,
    // while groups after the one holding 00:00 are never checked. With no 00:00 point, all 12
    // points come back.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i % kPointsPerRequest == 0) {
            for (std::size_t k = i; k < i + kPointsPerRequest; ++k) {
                if (pointHour(bytes[k]) > 23) {
                    failure = result::kBadData;
                    return std::nullopt;
                }
            }
        }
        const SchedulePoint point = decodePoint(bytes[i]);
        points.push_back(point);
        if (point.hour == 0 && point.minute == 0) break;
    }
    return points;
}

uint8_t Device::loadSchedule(uint8_t month, uint8_t dayType, DaySchedule& schedule) {
    // The schedule is cleared first, so a refusal or a failed read leaves it empty. Slots past the
    // returned points keep their default values.
    schedule = DaySchedule{};
    if (!isValidMonth(month) || !isValidDayType(dayType)) return result::kInputError;
    uint8_t failure = 0;
    const auto points = schedulePoints(month, dayType, failure);
    if (!points) return failure;
    for (std::size_t i = 0; i < points->size(); ++i) {
        schedule.Points[i].Time = *makeTime((*points)[i].hour, (*points)[i].minute, 0);
        schedule.Points[i].Tariff = (*points)[i].tariff;
    }
    return result::kOk;
}

uint8_t Device::saveSchedule(uint8_t month, uint8_t dayType, DaySchedule& schedule) {
    if (!hasAccess(1)) return result::kAccessRefused;
    // Day type 0 is answered as done with nothing written, even before the month is checked.
    if (dayType == 0) return result::kOk;
    // A month or day type out of range would land in the cells of limits,
    // coefficients and passwords.
    if (!isValidMonth(month) || !isValidDayType(dayType)) return result::kInputError;
    std::array<uint8_t, kSchedulePoints> bytes{};
    // The caller's record is changed in place. All 12 points are encoded before the first write,
    // so one bad point refuses the schedule with nothing sent. Tariffs of earlier points may
    // already have been turned from 0 into 1 by then.
    for (std::size_t i = 0; i < kSchedulePoints; ++i) {
        TarifPoint& point = schedule.Points[i];
        // An empty point goes in as 00:00 with tariff 1, and the editor sees that.
        if (point.Tariff == 0) point.Tariff = 1;
        if (point.Tariff > kMaxTariff || !isSplittable(point.Time)) return result::kInputError;
        // Only the time of day is stored; the date part of Time is dropped.
        const auto fields = splitDateTime(timePart(point.Time));
        bytes[i] = encodePoint(fields.hour, fields.minute, point.Tariff);
    }
    const uint16_t cell = scheduleCell(month, dayType);
    // If the second or third write fails, the earlier four-point blocks are already in EEPROM.
    for (int i = 0; i < kScheduleRequests; ++i) {
        const std::span<const uint8_t> part(bytes.data() + kPointsPerRequest * i, kPointsPerRequest);
        if (!access_.writeEeprom(static_cast<uint16_t>(cell + kPointsPerRequest * i), part))
            return result::kWriteFailed;
    }
    return result::kOk;
}

uint8_t Device::loadSpecialDates(uint8_t month, std::span<SpecialDateEntry, kSpecialDatesPerCall> entries) {
    for (auto& entry : entries) entry = SpecialDateEntry{};
    if (!isValidMonth(month)) return result::kInputError;
    std::vector<uint8_t> bytes;
    for (int group = 0; group < 2; ++group) {
        const auto part = access_.readEeprom(specialDatesCell(month, group), 4);
        if (!part) return result::kReadFailed;
        bytes.insert(bytes.end(), part->begin(), part->end());
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const SpecialDate date = decodeSpecialDate(bytes[i]);
        // A day past the month's longest length fails the load. Entries before it are already
        // filled.
        if (date.day > daysOfMonthAnyYear(month)) return result::kReadFailed;
        // Day 0 marks an empty slot: Date stays 0 while DayType is still copied. Year 2000 is a
        // leap year, so a 29 February entry builds.
        if (date.day != 0) entries[i].Date = *makeDate(2000, month, date.day);
        entries[i].DayType = date.dayType;
    }
    return result::kOk;
}

uint8_t Device::saveSpecialDates(uint8_t month,
                                 std::span<const SpecialDateEntry, kSpecialDatesPerMonth> entries) {
    if (!hasAccess(1)) return result::kAccessRefused;
    if (!isValidMonth(month)) return result::kInputError;
    for (int group = 0; group < 2; ++group) {
        std::array<uint8_t, 4> bytes{};
        for (int k = 0; k < 4; ++k) {
            const SpecialDateEntry& entry = entries[group * 4 + k];
            // An entry with Date 0 leaves its byte at 0, the empty slot, whatever its DayType.
            if (entry.Date == 0) continue;
            if (!isSplittable(entry.Date)) return result::kInputError;
            const auto fields = splitDateTime(entry.Date);
            // A date from another month is refused with kWriteFailed rather than kInputError.
            if (fields.month != month) return result::kWriteFailed;
            if (!isValidDayType(entry.DayType)) return result::kInputError;
            bytes[k] = encodeSpecialDate(fields.day, entry.DayType);
        }
        // Each group of four is written as soon as it is encoded. An invalid entry in the second
        // group therefore leaves the first group already written.
        if (!access_.writeEeprom(specialDatesCell(month, group), bytes)) return result::kWriteFailed;
    }
    return result::kOk;
}

uint8_t Device::reloadTariffProgram() {
    // This is a single command with argument 0; no access level is checked.
    return access_.sendCommand(cells::kReloadTariffs, 0) ? result::kOk : result::kWriteFailed;
}

int32_t Device::packedTariffs(uint8_t start, std::array<uint8_t, 4>& bytes) {
    std::array<uint8_t, 4> packed{};
    for (int i = 0; i < 4; ++i) {
        // The block base is twice start, wrapped to a byte. Start 10 reads cells 20, 24, 28 and
        // 32; start 130 gives 260 % 256 = 4 and reads cells 4 to 19. The product is computed in
        // int, so it does not wrap before the modulo.
        const auto cells = access_.readEeprom(static_cast<uint16_t>((2 * start) % 256 + 4 * i), 4);
        if (!cells) return result::kReadFailed;
        packed[i] = packTariffs(std::span<const uint8_t, 4>(cells->data(), 4));
    }
    // The caller's bytes change only when all four reads succeed.
    bytes = packed;
    return kPackedTariffsRead;
}

}  // namespace varkell::jx6
