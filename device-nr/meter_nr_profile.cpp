// The load profile: intervals measured against the running meter clock, the
// repeated hour of the October change and the stored intervals.

#include <algorithm>

#include "device-nr/date_time.h"
#include "device-nr/meter_nr.h"
#include "device-nr/profile_layout.h"
#include "device-nr/result_codes.h"
#include "device-nr/value_codec.h"

namespace varkell::nr {

namespace {

constexpr uint16_t kProfile = 0x134;
constexpr uint16_t kRepeatedHour = 0x13C;
constexpr uint16_t kSavedIntervals = 0x139;

constexpr uint8_t kMostProfileRecords = 4;
constexpr uint8_t kMostSavedItems = 4;
constexpr uint32_t kNoValue24 = 0xFFFFFF;
constexpr uint32_t kNoValue16 = 0xFFFF;
// Comparisons with the meter clock allow for date-times that differ only by
// rounding.
constexpr double kOneMillisecond = 1.0 / 86'400'000.0;

// Energy defaults to 0, and the records of unread intervals keep that value.
PeriodEnergy periodRecord(DateTime start, DateTime end, PeriodStatus status, double energy = 0) {
    PeriodEnergy record{};
    record.Start = start;
    record.End = end;
    record.Energy = energy;
    record.Status = static_cast<uint8_t>(status);
    return record;
}

// A stored value: `noValue` means the meter has none for the interval.
void fillValue(uint32_t raw, uint32_t noValue, int32_t divisor, double& energy, uint8_t& status) {
    // Example: raw 12345 with a divisor of 1000 gives 12.345 and Valid, while the marker value
    // gives 0 and NoData.
    if (raw == noValue) {
        energy = 0;
        status = static_cast<uint8_t>(PeriodStatus::NoData);
    } else {
        energy = static_cast<double>(raw) / divisor;
        status = static_cast<uint8_t>(PeriodStatus::Valid);
    }
}

// Minutes of an interval of the repeated hour by the answer's code.
std::optional<int> repeatedHourMinutes(uint8_t code) {
    // Only codes 1, 2 and 4 are defined, and any other code makes the repeated-hour read fail.
    switch (code) {
        case 1: return 60;
        case 2: return 30;
        case 4: return 15;
        default: return std::nullopt;
    }
}

}  // namespace

// Fills `count` consecutive intervals, starting with the one that contains `t`. All of them are
// NotYetReached when the first lies ahead of the meter clock, those older than the meter keeps are
// TooOld, and the rest come from one profile read. Example: 15-minute grid, clock 10:20, t 10:05,
// count 3: only 10:00-10:15 ends by the clock and gets a value, so the other two stay
// NotYetReached.
uint8_t MeterNr::getPeriodEnergy(DateTime t, uint8_t count, PeriodEnergy* records) {
    if (count == 0 || count > kMostProfileRecords) return result::kReadFailed;
    // Without a defined interval code the intervals have no length.
    const auto grid = intervalGrid(description_.Config.IntervalCode);
    if (!grid) return result::kReadFailed;
    auto start = IntervalStart::snapped(t, *grid);
    if (!start) return result::kReadFailed;

    const DateTime clock = meterClock_.now();
    // Each call returns the interval at the current start and then moves `start` on, so the
    // profile read begins right after the last TooOld interval.
    auto next = [&](PeriodStatus status) {
        const DateTime from = start->value();
        start->advance(*grid);
        return periodRecord(from, start->value(), status);
    };

    if (start->value() > clock + kOneMillisecond) {
        for (uint8_t i = 0; i < count; ++i) records[i] = next(PeriodStatus::NotYetReached);
        return result::kOk;
    }
    uint8_t filled = 0;
    const DateTime oldestKept = clock - grid->keptDays;
    // The bound lies keptDays before the clock; when every interval falls before it, no request is
    // sent.
    while (filled < count && start->value() < oldestKept - kOneMillisecond) {
        records[filled++] = next(PeriodStatus::TooOld);
    }
    if (filled == count) return result::kOk;

    const auto remaining = static_cast<uint8_t>(count - filled);
    const auto data = profileRequest(*start, *grid, remaining);
    if (!data) return result::kReadFailed;
    const auto answer = query(kProfile, *data, 3u * remaining);
    if (!answer) return result::kReadFailed;
    // Values are 3 bytes little-endian per interval, in request order. An interval that ends after
    // the clock keeps NotYetReached and 0, whatever the meter sent.
    for (uint8_t k = 0; k < remaining; ++k) {
        PeriodEnergy record = next(PeriodStatus::NotYetReached);
        if (record.End <= clock + kOneMillisecond) {
            const uint32_t raw = unsignedLittleEndian(std::span(*answer).subspan(3u * k), 3);
            fillValue(raw, kNoValue24, divisor_, record.Energy, record.Status);
        }
        records[filled + k] = record;
    }
    return result::kOk;
}

uint8_t MeterNr::getRepeatedHourEnergy(std::span<PeriodEnergy, kRepeatedHourRecords> records) {
    const auto answer = query(kRepeatedHour, {}, 1);
    if (!answer) return result::kReadFailed;
    const auto& d = *answer;
    const auto minutes = repeatedHourMinutes(d[0]);
    // Example: code 2 gives three 30-minute intervals and needs at least 7 answer bytes; code 4
    // gives five intervals, the size of `records`.
    const std::size_t intervals = static_cast<std::size_t>(d[0]) + 1;
    if (!minutes || d.size() < 1 + 2 * intervals) return result::kReadFailed;

    // The year comes from the meter clock, not from the caller.
    const DateTime first = octoberChangeStart(splitDateTime(meterClock_.now()).year);
    const DateTime day = datePart(first);
    const CalendarTime from = splitDateTime(first);
    // The k-th interval boundary after the first start (all lie within the day).
    auto boundary = [&](std::size_t k) {
        const int minute = from.hour * 60 + from.minute + static_cast<int>(k) * *minutes;
        return day + *makeTime(minute / 60, minute % 60, 0);
    };
    for (std::size_t k = 0; k < intervals; ++k) {
        // Example with code 2: 02:00-02:30, 02:30-03:00, 03:00-03:30; each value is 2 bytes
        // little-endian at offset 1 + 2k.
        PeriodEnergy record = periodRecord(boundary(k), boundary(k + 1), PeriodStatus::Valid);
        const uint32_t raw = unsignedLittleEndian(std::span(d).subspan(1 + 2 * k), 2);
        fillValue(raw, kNoValue16, divisor_, record.Energy, record.Status);
        records[k] = record;
    }
    return result::kOk;
}

uint8_t MeterNr::readSavedIntervals(SavedIntervalRecord* record) {
    const auto answer = query(kSavedIntervals, {}, 1);
    if (!answer) return result::kReadFailed;
    const auto& d = *answer;
    // The record is built locally and copied to `*record` only at the end, so a failed read leaves
    // the caller's record untouched.
    SavedIntervalRecord read{};
    // At most 4 items are decoded, however many the meter announces.
    read.Count = std::min(d[0], kMostSavedItems);
    if (d.size() < 1 + 3u * read.Count) return result::kReadFailed;
    for (uint8_t k = 0; k < read.Count; ++k) {
        const uint32_t raw = unsignedLittleEndian(std::span(d).subspan(1 + 3u * k), 3);
        fillValue(raw, kNoValue24, divisor_, read.Items[k].Value, read.Items[k].Status);
    }
    *record = read;
    return result::kOk;
}

}  // namespace varkell::nr
