/*
 * Converts the tariff program between the library's records and the byte layouts the meter writes
 * and reads: schedule numbers from month and day type, half-hour switch-point codes, chunked
 * schedule requests and special-date entries. Encoders return nullopt for a value that cannot be
 * sent. Decoders tell the caller through ChunkRead or SpecialDateRead whether to go on, stop or
 * reject the answer. Writes and reads both follow kScheduleChunks. A read fills the caller's
 * DaySchedule in place, so successive chunks build up one schedule, and More means the next chunk
 * is still wanted.
 */
#include "device-nr/tariff_codec.h"

#include "device-nr/date_time.h"

namespace varkell::nr {

namespace {
// Day type 0 is the special-day type, and it has the single schedule number 0.
constexpr uint8_t kSpecialDay = 0;
// Each day type owns a block of 16 numbers. Months 1..12 use only the first twelve, so numbers
// such as 13..16 stay free.
constexpr uint8_t kSchedulesPerDayType = 16;
// Special dates travel without a year, so decoding fixes them to 2000. Because 2000 is a leap
// year, 29 February decodes.
constexpr int kSpecialDateYear = 2000;
}  // namespace

// Worked example: month 3 with day type 2 gives (2-1)·16+3 = 19. Day type 0 with month 1 gives 0,
// and with any other month gives nullopt.
std::optional<uint8_t> scheduleNumber(uint8_t month, uint8_t dayType) {
    if (dayType > kMostDayType || month < 1 || month > 12) return std::nullopt;
    if (dayType == kSpecialDay) {
        if (month != 1) return std::nullopt;
        return 0;
    }
    return static_cast<uint8_t>((dayType - 1) * kSchedulesPerDayType + month);
}

std::optional<uint8_t> switchPointCode(DateTime timeOfDay) {
    if (!isSplittable(timeOfDay)) return std::nullopt;
    const CalendarTime f = splitDateTime(timeOfDay);
    // Seconds are dropped and any minute from 30 on selects the later half-hour: 13:45 gives
    // 13·2+1 = 27.
    return static_cast<uint8_t>(f.hour * 2 + (f.minute >= 30 ? 1 : 0));
}

// Inverse of switchPointCode, so 27 gives 13:30:00. The result of makeTime is dereferenced without
// a test, so the code must be below kSwitchPointCodes.
DateTime switchPointTime(uint8_t code) { return *makeTime(code / 2, code % 2 == 1 ? 30 : 0, 0); }

std::optional<std::vector<std::vector<uint8_t>>> encodeScheduleWrites(uint8_t number,
                                                                      const DaySchedule& schedule) {
    // Each chunk request starts as [number, first point, 0], and the third byte then counts the
    // pairs appended. Example: two set points followed by an empty one give the single request
    // [number, 0, 3, c0, t0, c1, t1, 0, 0]. Sixteen set points give three requests with counts 6,
    // 6 and 4, and no (0, 0) pair.
    std::vector<std::vector<uint8_t>> requests;
    for (const ScheduleChunk& chunk : kScheduleChunks) {
        std::vector<uint8_t> data{number, chunk.first, 0};
        bool ended = false;
        for (uint8_t i = chunk.first; i < chunk.first + chunk.count && !ended; ++i) {
            const TarifPoint& point = schedule.Points[i];
            // The count is raised before the empty test, so the terminating (0, 0) pair is counted
            // as well.
            ++data[2];
            if (point.Tariff == 0) {
                data.insert(data.end(), {0, 0});
                ended = true;
                continue;
            }
            const auto code = switchPointCode(point.Time);
            // A failure here discards the requests already built, so callers see either every
            // request or none. An empty point needs no valid time.
            if (!code || point.Tariff > kMostTariffs) return std::nullopt;
            data.insert(data.end(), {*code, point.Tariff});
        }
        requests.push_back(std::move(data));
        // No chunk after the one holding the terminator is written.
        if (ended) break;
    }
    return requests;
}

// Asks for all pairs of the chunk. The answer is meant for decodeScheduleChunk with the same
// chunk.
std::vector<uint8_t> scheduleReadRequest(uint8_t number, const ScheduleChunk& chunk) {
    return {number, chunk.first, chunk.count};
}

ChunkRead decodeScheduleChunk(std::span<const uint8_t> answer, const ScheduleChunk& chunk,
                              DaySchedule& schedule) {
    // The length is checked for the whole chunk up front, even though a (0, 0) pair may end it
    // early; a 6-point chunk needs 12 bytes.
    if (answer.size() < 2u * chunk.count) return ChunkRead::Invalid;
    for (uint8_t l = 0; l < chunk.count; ++l) {
        const uint8_t code = answer[2 * l];
        const uint8_t tariff = answer[2 * l + 1];
        TarifPoint& point = schedule.Points[chunk.first + l];
        if (code == 0 && tariff == 0) {
            point = TarifPoint{};
            // Points after the terminator keep whatever the schedule held before.
            return ChunkRead::Finished;
        }
        // On Invalid, the points earlier in this chunk have already been written into the
        // schedule.
        if (code >= kSwitchPointCodes) return ChunkRead::Invalid;
        point.Time = switchPointTime(code);
        point.Tariff = tariff;
    }
    return ChunkRead::More;
}

std::optional<std::vector<uint8_t>> encodeSpecialDate(uint8_t index, const SpecialDateEntry& entry) {
    if (entry.DayType > kMostDayType) return std::nullopt;
    // A free entry sends day 0 and month 0, which decodeSpecialDate reads back as EndOfList. For
    // dated entries the year is dropped, so 14 March goes out as day 0x14, month 0x03.
    if (entry.Date == 0) return std::vector<uint8_t>{index, 0, 0, entry.DayType};
    if (!isSplittable(entry.Date)) return std::nullopt;
    const CalendarTime f = splitDateTime(entry.Date);
    return std::vector<uint8_t>{index, toBcd(f.day), toBcd(f.month), entry.DayType};
}

SpecialDateRead decodeSpecialDate(std::span<const uint8_t> answer, SpecialDateEntry& entry) {
    if (answer.size() < 3) return SpecialDateRead::Invalid;
    const uint8_t day = answer[0];
    const uint8_t month = answer[1];
    // EndOfList leaves the caller's entry untouched.
    if (day == 0 && month == 0) return SpecialDateRead::EndOfList;
    if (!isBcd(day) || !isBcd(month)) return SpecialDateRead::Invalid;
    const auto date = makeDate(kSpecialDateYear, fromBcd(month), fromBcd(day));
    if (!date) return SpecialDateRead::Invalid;
    // The entry is reset first, so fields other than Date and DayType come back at their defaults.
    entry = SpecialDateEntry{};
    entry.Date = *date;
    entry.DayType = answer[2];
    return SpecialDateRead::Entry;
}

}  // namespace varkell::nr
