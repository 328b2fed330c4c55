// The half-hour profile and the energies of the October repeated hour.

#include <algorithm>

#include "device-jx6/calendar.h"
#include "device-jx6/civil_minutes.h"
#include "device-jx6/clock_cells.h"
#include "device-jx6/device.h"
#include "device-jx6/memory_map.h"
#include "device-jx6/numbers.h"
#include "device-jx6/result_codes.h"

namespace varkell::jx6 {

namespace {

// Half-hours that start more than two months before the meter clock are reported as TooOld without
// a read.
constexpr int kMonthsKept = 2;
// Only the first eight records are reset up front; the main loop then sets every record it
// reaches.
constexpr int kRecordsCleared = 8;
// When this config bit is set, the March missing hour keeps the values read instead of being
// forced to 0.
constexpr uint8_t kSummerWinterOff = 0x20;
// When this config bit is set, keepRepeatedHour loads separate schedule points for today.
constexpr uint8_t kWeekendTariffing = 0x01;
constexpr int kChangeHourEnd = 3 * 60;  // the change days' repeated or missing hour ends at 03:00
// Four decimal digits are the most that two base-100 cells can hold.
constexpr uint32_t kMaxRepeatedHalfHour = 9'999;

// The two half-hours that end at 02:30 and 03:00.
bool isChangeHalfHour(const HalfHour& halfHour) { return halfHour.slot == 4 || halfHour.slot == 5; }

// Profile cells are addressed by month, day and slot, so the year of the half-hour plays no part.
uint16_t cellOf(const HalfHour& halfHour) {
    const CivilDate date = civilDate(halfHour.day);
    return cells::profileCell(date.month, date.day, halfHour.slot);
}

void setInterval(PeriodEnergy& record, const HalfHour& halfHour) {
    record.Start = dateTimeOfMinutes(halfHour.startMinutes());
    record.End = dateTimeOfMinutes(halfHour.endMinutes());
}

std::span<const uint8_t, 2> two(const uint8_t* bytes) { return std::span<const uint8_t, 2>(bytes, 2); }

}  // namespace

// Reads four EEPROM bytes as a big-endian number, caches it in password1_ and returns it, so bytes
// 01 02 03 04 give 0x01020304.
std::optional<uint32_t> Device::password1() {
    const auto cells = access_.readEeprom(cells::kPasswords, 4);
    if (!cells) return std::nullopt;
    uint32_t value = 0;
    for (uint8_t byte : *cells) value = (value << 8) | byte;
    password1_ = value;
    return value;
}

// A half-hour on a day before the meter clock's day counts as after the change. On the clock's own
// day, it counts once the clock is at or past 03:00 or state_.summerTime is set.
bool Device::isAfterOctoberChange(const HalfHour& halfHour) const {
    const int64_t clock = minutesOf(meterClock_.now());
    const int64_t clockDay = clock / kMinutesPerDay;
    if (halfHour.day < clockDay) return true;
    return clock - clockDay * kMinutesPerDay >= kChangeHourEnd || state_.summerTime;
}

uint8_t Device::readProfile(DateTime start, std::span<PeriodEnergy> records) {
    if (records.empty()) return result::kOk;
    // A start that isSplittable rejects fails the whole read before any record is touched.
    if (!isSplittable(start)) return result::kReadFailed;
    for (std::size_t i = 0; i < std::min<std::size_t>(records.size(), kRecordsCleared); ++i) {
        records[i].Energy = 0;
        records[i].Status = 0;
    }
    const HalfHour first = halfHourOf(minutesOf(start));

    // Before an October change day's repeated hour is read, learn whether the
    // meter has already gone back to winter time and the password that lets
    // the library keep the first pass of that hour.
    HalfHour halfHour = first;
    // Stops at the first October change half-hour in range. The RAM weekday-month byte is read
    // once, and the password is read only if none is cached.
    for (std::size_t i = 0; i < records.size(); ++i, halfHour = halfHour.next()) {
        if (!isChangeSunday(halfHour.day, 10) || !isChangeHalfHour(halfHour)) continue;
        const auto weekdayMonth = access_.readRam(kRamWeekdayMonth, 1);
        if (!weekdayMonth) return result::kReadFailed;
        state_.summerTime = ((*weekdayMonth)[0] & kSummerTimeBit) != 0;
        if (!password1_ && !password1()) return result::kReadFailed;
        break;
    }

    const int64_t clock = minutesOf(meterClock_.now());
    // The two-month window is measured back from the meter clock, not the computer's clock.
    const int64_t oldest = addMonths(clock, -kMonthsKept);
    std::optional<std::array<uint8_t, 2>> prefetched;
    halfHour = first;
    for (std::size_t i = 0; i < records.size(); ++i, halfHour = halfHour.next()) {
        PeriodEnergy& record = records[i];
        setInterval(record, halfHour);
        if (halfHour.startMinutes() < oldest) {
            record.Energy = 0;
            record.Status = static_cast<uint8_t>(PeriodStatus::TooOld);
            continue;
        }
        // The first half-hour that ends after the meter clock, and every one after it, is marked
        // NotYetReached, and the read returns kOk.
        if (halfHour.endMinutes() > clock) {
            for (std::size_t j = i; j < records.size(); ++j, halfHour = halfHour.next()) {
                setInterval(records[j], halfHour);
                records[j].Energy = 0;
                records[j].Status = static_cast<uint8_t>(PeriodStatus::NotYetReached);
            }
            return result::kOk;
        }
        std::array<uint8_t, 2> value{};
        // A cell fetched with the previous half-hour's request is used instead of a new read.
        if (prefetched) {
            value = *prefetched;
            prefetched.reset();
        } else {
            // Two neighbouring cells come in one request.
            const uint16_t cell = cellOf(halfHour);
            // Cells are paired only when a next record exists and its cell is exactly two past
            // this one, so cells 100 and 102 come in one four-cell read. Across a day or month
            // boundary, the cells need not be adjacent.
            const bool pair = i + 1 < records.size() && cellOf(halfHour.next()) == cell + 2;
            const auto bytes = access_.readEeprom(cell, pair ? 4 : 2);
            if (!bytes) return result::kReadFailed;
            value = {(*bytes)[0], (*bytes)[1]};
            if (pair) prefetched = std::array<uint8_t, 2>{(*bytes)[2], (*bytes)[3]};
        }
        uint32_t raw = decodeBase100(value);
        // On the March change Sunday, slots 4 and 5 read 0 unless kSummerWinterOff is set.
        if (isChangeHalfHour(halfHour) && isChangeSunday(halfHour.day, 3) &&
            !(state_.configByte & kSummerWinterOff)) {
            raw = 0;  // the hour that does not exist
        } else if (isChangeHalfHour(halfHour) && isChangeSunday(halfHour.day, 10) &&
                   isAfterOctoberChange(halfHour)) {
            // The first pass of the repeated hour lies one hour earlier;
            // it is also kept for the saved-hour read.
            const auto firstPass = access_.readEeprom(static_cast<uint16_t>(cellOf(halfHour) - 4), 2);
            // The first pass sits four cells back, the same slot two half-hours earlier.
            if (!firstPass) return result::kReadFailed;
            // Slot 4's first pass goes to the first two kept cells and slot 5's to the next two.
            // They are written with the cached password, or state_.password if none is cached, and
            // the record then holds both passes added together.
            const uint16_t kept = halfHour.slot == 4 ? cells::kRepeatedHour : cells::kRepeatedHour + 2;
            access_.writeEepromWithPassword(kept, *firstPass, password1_.value_or(state_.password));
            raw += decodeBase100(*firstPass);
        }
        // Every record that reaches this point is marked Valid, including a zeroed March
        // half-hour.
        record.Energy = static_cast<double>(raw) / state_.divisor;
        record.Status = static_cast<uint8_t>(PeriodStatus::Valid);
    }
    return result::kOk;
}

uint8_t Device::readSavedRepeatedHour(std::span<PeriodEnergy, 2> records) {
    // The year comes from state_.lastClockValue. The day is the last one on or before 31 October
    // whose weekdayOfDay is 0.
    const int year = civilDate(static_cast<int32_t>(minutesOf(state_.lastClockValue) / kMinutesPerDay)).year;
    int32_t day = dayNumber({year, 10, 31});
    while (weekdayOfDay(day) != 0) --day;
    const auto cells = access_.readEeprom(cells::kRepeatedHour, 4);
    if (!cells) return result::kReadFailed;
    for (int i = 0; i < 2; ++i) {
        setInterval(records[i], HalfHour{day, 4 + i});
        // The four kept cells hold slot 4 in bytes 0-1 and slot 5 in bytes 2-3, each scaled by the
        // divisor.
        records[i].Energy = static_cast<double>(decodeBase100(two(cells->data() + 2 * i))) / state_.divisor;
        records[i].Status = static_cast<uint8_t>(PeriodStatus::Valid);
    }
    return result::kOk;
}

uint8_t Device::keepRepeatedHour() {
    const int64_t clock = minutesOf(meterClock_.now());
    // Before 03:00 the repeated hour is not over, so nothing is stored and kOk is returned.
    if (clock % kMinutesPerDay < kChangeHourEnd) return result::kOk;
    const HalfHour running = halfHourOf(clock);

    // The tariff of every half-hour of today.
    const bool weekend = (state_.configByte & kWeekendTariffing) != 0;
    uint8_t loadResult = 0;
    // The last point of this schedule gives the tariff in force at midnight, or tariff 1 when it
    // has no points. Without weekend tariffing, the same points also serve for today.
    const auto eve = schedulePoints(10, weekend ? 2 : 1, loadResult);
    if (!eve) return result::kReadFailed;
    const uint8_t midnight = eve->empty() ? 1 : eve->back().tariff;
    auto today = eve;
    if (weekend) {
        today = schedulePoints(10, 3, loadResult);
        if (!today) return result::kReadFailed;
    }
    const auto tariffs = halfHourTariffs(midnight, *today);

    // What the profile holds of today per tariff, with the running half-hour.
    std::array<int64_t, cells::kTariffs + 1> profile{};
    const CivilDate date = civilDate(running.day);
    // Reads today's closed half-hours two at a time, with the last read reduced to one cell when
    // only one closed slot remains. With running.slot 5, the reads are slots 0-1, then 2-3, then
    // slot 4 alone.
    for (int slot = 0; slot < running.slot; slot += 2) {
        const uint8_t count = slot + 1 < running.slot ? 4 : 2;
        const auto bytes = access_.readEeprom(cells::profileCell(date.month, date.day, slot), count);
        if (!bytes) return result::kReadFailed;
        for (int k = 0; k < count / 2; ++k) profile[tariffs[slot + k]] += decodeBase100(two(bytes->data() + 2 * k));
    }
    const auto runningValue = readBase100(true, cells::kRunningHalfHour, 2);
    if (!runningValue) return result::kReadFailed;
    // The running half-hour, read from RAM, is added under its own tariff.
    profile[tariffs[running.slot]] += *runningValue;

    // A fresh password is read rather than the cached one.
    const auto password = password1();
    if (!password) return result::kReadFailed;
    std::array<int64_t, cells::kTariffs + 1> missing{};
    for (uint8_t t = 1; t <= cells::kTariffs; ++t) {
        const auto dayStart = readBase100(false, cells::dayStartCell(t), 4);
        if (!dayStart) return result::kReadFailed;
        const auto current = readBase100(true, cells::registerCell(t), 4);
        if (!current) return result::kReadFailed;
        // For each tariff, this is the rise of the register since the day start that the profile
        // does not account for.
        missing[t] = int64_t{*current} - *dayStart - profile[t];
    }

    // The registers counted the first pass of 02:00-03:00, the profile kept
    // only the second.
    int64_t firstHalf = 0;
    int64_t secondHalf = 0;
    // When one tariff covers both slots, the combined shortfall is split evenly, so a total of 7
    // gives 3 and 3. A negative total fails the store.
    if (tariffs[4] == tariffs[5]) {
        int64_t total = 0;
        for (uint8_t t = 1; t <= cells::kTariffs; ++t) total += missing[t];
        firstHalf = secondHalf = total / 2;
        if (total < 0) return result::kReadFailed;
    } else {
        firstHalf = missing[tariffs[4]];
        secondHalf = missing[tariffs[5]];
    }
    // Each half must fit in two base-100 cells, 0 to 9999.
    if (firstHalf < 0 || secondHalf < 0 || firstHalf > kMaxRepeatedHalfHour ||
        secondHalf > kMaxRepeatedHalfHour)
        return result::kReadFailed;
    auto bytes = encodeBase100(static_cast<uint32_t>(firstHalf), 2);
    const auto second = encodeBase100(static_cast<uint32_t>(secondHalf), 2);
    bytes.insert(bytes.end(), second.begin(), second.end());
    if (!access_.writeEepromWithPassword(cells::kRepeatedHour, bytes, *password)) return result::kReadFailed;
    // The year is stored as its offset from 2000; clearRepeatedHour writes 0 to this same cell.
    const std::array<uint8_t, 1> year{static_cast<uint8_t>(date.year - 2000)};
    return access_.writeEeprom(cells::kRepeatedHourYear, year) ? result::kOk : result::kReadFailed;
}

uint8_t Device::clearRepeatedHour() {
    const std::array<uint8_t, 1> none{0};
    return access_.writeEeprom(cells::kRepeatedHourYear, none) ? result::kOk : result::kWriteFailed;
}

}  // namespace varkell::jx6
