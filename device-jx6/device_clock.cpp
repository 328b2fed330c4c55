// The meter clock: reading, setting, correcting from the computer clock, and
// the clock-correction code.

#include <cmath>
#include <cstdlib>

#include "device-jx6/calendar.h"
#include "device-jx6/clock_cells.h"
#include "device-jx6/device.h"
#include "device-jx6/memory_map.h"
#include "device-jx6/result_codes.h"

namespace varkell::jx6 {

namespace {

// Kind 1 is the date alone, 2 the time alone, 3 both.
constexpr uint8_t kDateKind = 1;
constexpr uint8_t kTimeKind = 2;
constexpr uint8_t kDateTimeKind = 3;
// The largest meter-minus-computer difference, in seconds, that timeCorrection still corrects.
constexpr uint32_t kCorrectionWindowSeconds = 15;

std::span<const uint8_t, 3> three(const CellBytes& bytes) {
    return std::span<const uint8_t, 3>(bytes.data(), 3);
}

// The computer clock to the whole second, as the meter keeps it.
DateTime wholeSeconds(DateTime value) {
    auto fields = splitDateTime(value);
    fields.millisecond = 0;
    // If the fields cannot be put back together, the value is kept with its milliseconds.
    return makeDateTime(fields).value_or(value);
}

}  // namespace

uint8_t Device::readDateTime(uint8_t kind, DateTime& value) {
    // An unknown kind returns kNoError and leaves value unchanged.
    if (kind < kDateKind || kind > kDateTimeKind) return result::kNoError;
    std::optional<DateTime> date;
    std::optional<DateTime> time;
    if (kind != kTimeKind) {
        const auto cells = access_.readRam(kRamDate, 3);
        if (!cells) return result::kReadFailed;
        // The summer-time flag is stored before the date is checked, so it is updated even when
        // the date cells prove invalid.
        state_.summerTime = decodeDateCells(three(*cells)).summerTime;
        date = dateFromCells(three(*cells));
        if (!date) return result::kReadFailed;
    }
    if (kind != kDateKind) {
        const auto cells = access_.readRam(kRamTime, 3);
        if (!cells) return result::kReadFailed;
        time = timeFromCells(three(*cells));
        if (!time) return result::kReadFailed;
    }
    // A part read alone is joined to the other part of the running meter clock, so the local clock
    // stays whole. Reading only the time, for example, keeps the running date.
    const DateTime running = meterClock_.now();
    switch (kind) {
        case kDateKind:
            value = *date;
            setClocks(*date + timePart(running));
            break;
        case kTimeKind:
            value = *time;
            setClocks(datePart(running) + *time);
            break;
        default:
            value = *date + *time;
            setClocks(value);
            break;
    }
    return result::kOk;
}

uint8_t Device::writeDateTime(uint8_t kind, DateTime value) {
    if (!hasAccess(1)) return result::kAccessRefused;
    if (kind < kDateKind || kind > kDateTimeKind) return result::kNoError;
    // A time-only write needs only a splittable value. Writes that include the date also need a
    // year of 2000..2099 for the one-byte year cell.
    const bool valid = kind == kTimeKind ? isSplittable(value) : isWritableClockValue(value);
    if (!valid) return result::kInputError;

    const ClockCells date = dateCells(value);
    const ClockCells time = timeCells(value);
    // Alone, the date or time group is written three times. Together, the date is written twice
    // and then the time once. The first failed write returns kWriteFailed at once.
    const int dateWrites = kind == kDateKind ? 3 : kind == kDateTimeKind ? 2 : 0;
    const int timeWrites = kind == kTimeKind ? 3 : kind == kDateTimeKind ? 1 : 0;
    for (int i = 0; i < dateWrites; ++i)
        if (!access_.writeRam(kRamDate, date)) return result::kWriteFailed;
    for (int i = 0; i < timeWrites; ++i)
        if (!access_.writeRam(kRamTime, time)) return result::kWriteFailed;

    // The local clocks take only the written part; the other part comes from the running clock, as
    // in readDateTime.
    const DateTime running = meterClock_.now();
    switch (kind) {
        case kDateKind: setClocks(datePart(value) + timePart(running)); break;
        case kTimeKind: setClocks(datePart(running) + timePart(value)); break;
        default: setClocks(value); break;
    }
    return result::kOk;
}

// Reads the meter clock into check, then rewrites it from the computer clock only when the two lie
// within 15 seconds of each other. Every failed exchange returns kNoAnswer, and the local running
// clock is not reset here.
int32_t Device::timeCorrection(ClockCheckValues& check) {
    const auto dateBytes = access_.readRam(kRamDate, 3);
    if (!dateBytes) return result::kNoAnswer;
    const auto timeBytes = access_.readRam(kRamTime, 3);
    if (!timeBytes) return result::kNoAnswer;
    const auto dateFields = decodeDateCells(three(*dateBytes));
    const auto timeFields = decodeTimeCells(three(*timeBytes));
    check = {static_cast<int16_t>(dateFields.year - 2000), static_cast<int16_t>(dateFields.month),
             static_cast<int16_t>(dateFields.day), static_cast<int16_t>(timeFields.hour),
             static_cast<int16_t>(timeFields.minute), static_cast<int16_t>(timeFields.second), 0};
    // clockRead is set as soon as both groups have answered, even when their contents then fail
    // validation.
    check.clockRead = true;
    const auto meterDate = dateFromCells(three(*dateBytes));
    const auto meterTime = timeFromCells(three(*timeBytes));
    if (!meterDate || !meterTime) return result::kNoAnswer;

    const DateTime now = wholeSeconds(wallClock_.now());
    // DateTime counts days, so the difference is scaled to seconds and rounded. Example: meter
    // 10:00:20 against computer 10:00:05 gives 15 and is corrected, while 16 is refused.
    const long long difference = std::llabs(std::llround((*meterDate + *meterTime - now) * kSecondsPerDay));
    check.differenceSeconds = static_cast<uint32_t>(std::min<long long>(difference, UINT32_MAX));
    if (difference > kCorrectionWindowSeconds) return result::kClockDifferenceTooLarge;
    if (!isWritableClockValue(now)) return result::kInputError;

    // The time group is written before the date, with the encoding that places minute 30 in the
    // second half of the hour.
    if (!access_.writeRam(kRamTime, correctionTimeCells(now))) return result::kNoAnswer;
    // The meter keeps its own weekday and summer-time flag.
    const auto fields = splitDateTime(now);
    // year % 100 equals year - 2000 within the range isWritableClockValue checked above.
    const ClockCells date{static_cast<uint8_t>(fields.day),
                          static_cast<uint8_t>(((*dateBytes)[1] & 0xF0) | fields.month),
                          static_cast<uint8_t>(fields.year % 100)};
    if (!access_.writeRam(kRamDate, date)) return result::kNoAnswer;
    return result::kOk;
}

uint8_t Device::readClockCorrection(uint8_t& code) {
    const auto cells = access_.readRam(cells::kCorrectionCode, 1);
    if (!cells) return result::kReadFailed;
    code = (*cells)[0];
    return result::kOk;
}

// The code goes to RAM first and then to its EEPROM copy. If the second write fails, kWriteFailed
// is returned although RAM already holds the new code.
uint8_t Device::writeClockCorrection(uint8_t code) {
    if (!hasAccess(1)) return result::kAccessRefused;
    const std::array<uint8_t, 1> data{code};
    if (!access_.writeRam(cells::kCorrectionCode, data)) return result::kWriteFailed;
    if (!access_.writeEeprom(cells::kCorrectionCodeKept, data)) return result::kWriteFailed;
    return result::kOk;
}

// on == 1 clears kCorrectionOff; any other value sets it.
uint8_t Device::setTimeCorrectionMode(uint8_t on) {
    // A clear bit means the correction runs.
    const bool changed = on == 1 ? updateStatusByte(cells::kCorrectionOff, 0)
                                 : updateStatusByte(0, cells::kCorrectionOff);
    return changed ? result::kOk : result::kWriteFailed;
}

// The status cell is read, changed and written back. The clear mask is applied before the set
// mask, so a bit in both masks ends set. Returns false if the read or the write fails.
bool Device::updateStatusByte(uint8_t clearMask, uint8_t setMask) {
    const auto status = access_.readRam(cells::kStatus, 1);
    if (!status) return false;
    const uint8_t value = static_cast<uint8_t>(((*status)[0] & ~clearMask) | setMask);
    return access_.writeRam(cells::kStatus, std::span(&value, 1));
}

}  // namespace varkell::jx6
