// Energy registers, power, power maxima and the frozen data.

#include "device-nr/clock_codec.h"
#include "device-nr/date_time.h"
#include "device-nr/meter_nr.h"
#include "device-nr/result_codes.h"
#include "device-nr/value_codec.h"

namespace varkell::nr {

namespace {

constexpr uint16_t kTariffEnergy = 0x130;
constexpr uint16_t kSumEnergy = 0x131;
constexpr uint16_t kSumEnergyOfDay = 0x12F;
constexpr uint16_t kTariffEnergyOfDay = 0x133;
constexpr uint16_t kInstantPower = 0x132;
constexpr uint16_t kAveragePower = 0x12E;
constexpr uint16_t kHalfHourEnergy = 0x135;
constexpr uint16_t kDailyMaximum = 0x136;
constexpr uint16_t kMonthlyMaximum = 0x137;
constexpr uint16_t kFreeze = 0x14A;
constexpr uint16_t kFrozenData = 0x14B;

constexpr uint8_t kMostTariff = 8;
constexpr uint8_t kMostCore1Tariff = 4;
constexpr uint8_t kMostDaysBack = 45;
constexpr uint8_t kMostMonthsBack = 13;
constexpr uint8_t kAllTariffsOnTheWire = 255;
constexpr uint8_t kHalfHours = 48;
constexpr uint8_t kFreezeMomentItem = 0;
constexpr uint8_t kLastSignedItem = 8;
constexpr uint8_t kLastFrozenItem = 10;

// A maximum is given as the energy of its half-hour.
double halfHourToPower(uint32_t energy, int32_t divisor) { return static_cast<double>(energy) / divisor * 2; }

// The time of day of half-hour `number` (below 48).
DateTime halfHourTime(uint8_t number) { return *makeTime(number / 2, number % 2 == 1 ? 30 : 0, 0); }

// The first day of the month `monthsBack` months before the month of `clock`.
CalendarTime monthBefore(DateTime clock, int monthsBack) {
    const CalendarTime now = splitDateTime(clock);
    // Year and month are folded into a single month count. For example, March 2024 is 24290; going
    // 3 months back gives 24287, which is year 2023 and 24287 % 12 + 1 = month 12.
    const int index = now.year * 12 + (now.month - 1) - monthsBack;
    return CalendarTime{index / 12, index % 12 + 1, 1};
}

// The bytes of a monthly maximum's half-hour energy: 24 bits on core type 2
// model 3, 16 on models 1 and 2; other meters give no power there.
std::size_t monthlyMaximumPowerBytes(const MeterIdentity& identity) {
    // The result is added to the two bytes of day and half-hour that readMonthlyMaximum always
    // asks for.
    if (identity.CoreType != 2) return 0;
    if (identity.Model == 3) return 3;
    return (identity.Model == 1 || identity.Model == 2) ? 2 : 0;
}

}  // namespace

// The first `bytes` bytes are taken as an unsigned little-endian number and divided by divisor_.
// For example, 0x10 0x27 0x00 is 10000, which gives 10.0 with divisor 1000.
uint8_t MeterNr::readScaled(uint16_t command, std::span<const uint8_t> data, std::size_t bytes, double* value) {
    const auto answer = query(command, data, bytes);
    if (!answer) return result::kReadFailed;
    *value = static_cast<double>(unsignedLittleEndian(*answer, bytes)) / divisor_;
    return result::kOk;
}

// Tariff 0 reads the sum with the sum command and sends only the period. Tariffs 1 to 8 go on the
// wire zero-based. Unlike readScaled, the four bytes are read as signed.
uint8_t MeterNr::readTariffValue(uint8_t tariff, uint8_t period, double* value) {
    if (tariff > kMostTariff) return result::kReadFailed;
    const uint8_t sumData[] = {period};
    // For tariff 0 this byte wraps to 255, but this array is sent only when the tariff is nonzero.
    const uint8_t tariffData[] = {static_cast<uint8_t>(tariff - 1), period};
    const auto answer = tariff == 0 ? query(kSumEnergy, sumData, 4) : query(kTariffEnergy, tariffData, 4);
    if (!answer) return result::kReadFailed;
    *value = static_cast<double>(signedLittleEndian(*answer)) / divisor_;
    return result::kOk;
}

uint8_t MeterNr::readTariffValueOfDay(uint8_t tariff, uint8_t day, double* value) {
    // Core type 1 allows tariffs up to 4 and other meters up to 8. Days count back from 1 to 45,
    // and 0 is refused.
    const uint8_t mostTariff = identity().CoreType == 1 ? kMostCore1Tariff : kMostTariff;
    if (day == 0 || day > kMostDaysBack || tariff > mostTariff) return result::kReadFailed;
    const uint8_t sumData[] = {day};
    const uint8_t tariffData[] = {static_cast<uint8_t>(tariff - 1), day};
    const auto answer =
        tariff == 0 ? query(kSumEnergyOfDay, sumData, 4) : query(kTariffEnergyOfDay, tariffData, 4);
    if (!answer) return result::kReadFailed;
    *value = static_cast<double>(signedLittleEndian(*answer)) / divisor_;
    return result::kOk;
}

uint8_t MeterNr::readInstantPower(double* value) { return readScaled(kInstantPower, {}, 3, value); }
uint8_t MeterNr::readAveragePower(double* value) { return readScaled(kAveragePower, {}, 3, value); }
uint8_t MeterNr::readHalfHourEnergy(double* value) { return readScaled(kHalfHourEnergy, {}, 2, value); }

uint8_t MeterNr::readDailyMaximum(uint8_t tariff, MaxPowerReading* reading) {
    if (tariff > kMostTariff) return result::kReadFailed;
    // Tariff 0 asks for all tariffs with 255; tariffs 1 to 8 are sent zero-based.
    const uint8_t data[] = {tariff == 0 ? kAllTariffsOnTheWire : static_cast<uint8_t>(tariff - 1)};
    const auto answer = query(kDailyMaximum, data, 4);
    // A half-hour number past the day is no time of the maximum.
    if (!answer || (*answer)[0] >= kHalfHours) return result::kReadFailed;
    const auto& d = *answer;
    // The maximum is placed on the day before the cached meter clock's date, at its half-hour. The
    // power is taken from the three bytes after the half-hour number.
    reading->Time = datePart(meterClock_.now()) - 1 + halfHourTime(d[0]);
    reading->Power = halfHourToPower(unsignedLittleEndian(std::span(d).subspan(1), 3), divisor_);
    return result::kOk;
}

uint8_t MeterNr::readMonthlyMaximum(uint8_t monthsBack, uint8_t tariff, MaxPowerReading* reading) {
    // Months back run from 1 to 13 and tariffs from 1 to 8; no sum over tariffs is offered here.
    if (monthsBack == 0 || monthsBack > kMostMonthsBack || tariff == 0 || tariff > kMostTariff) {
        return result::kReadFailed;
    }
    const uint8_t data[] = {static_cast<uint8_t>(tariff - 1), monthsBack};
    const std::size_t powerBytes = monthlyMaximumPowerBytes(identity());
    // The answer holds the day of the month in byte 0, the half-hour number in byte 1, and then
    // the power bytes, if any.
    const auto answer = query(kMonthlyMaximum, data, 2 + powerBytes);
    if (!answer) return result::kReadFailed;
    const auto& d = *answer;
    const CalendarTime month = monthBefore(meterClock_.now(), monthsBack);
    // Day 0 is read as day 1. A day that makeDate rejects for that month ends in kReadFailed.
    const auto day = makeDate(month.year, month.month, d[0] == 0 ? 1 : d[0]);
    if (!day || d[1] >= kHalfHours) return result::kReadFailed;
    reading->Time = *day + halfHourTime(d[1]);
    // Meters without power bytes leave reading->Power as it was; only the time is set.
    if (powerBytes != 0) {
        reading->Power = halfHourToPower(unsignedLittleEndian(std::span(d).subspan(2), powerBytes), divisor_);
    }
    return result::kOk;
}

// The freeze is sent as a broadcast, so it fails only when the request is never sent.
uint8_t MeterNr::freezeData() { return broadcast(kFreeze, {}); }

uint8_t MeterNr::readFrozenData(uint8_t item, uint8_t* kind, double* value) {
    if (item > kLastFrozenItem) return result::kReadFailed;
    const uint8_t data[] = {item};
    // Item 0 is the freeze moment in 7 clock bytes, items 1 to 8 are signed 4-byte values, and
    // items 9 and 10 are unsigned 3-byte values. One kind byte precedes each value.
    const std::size_t valueBytes = item == kFreezeMomentItem ? 7 : item <= kLastSignedItem ? 4 : 3;
    const auto answer = query(kFrozenData, data, 1 + valueBytes);
    if (!answer) return result::kReadFailed;
    const auto values = std::span<const uint8_t>(*answer).subspan(1);
    double decoded = 0;
    if (item == kFreezeMomentItem) {
        const auto moment = decodeClockRead(ClockKind::Full, values.first(7), 0);
        if (!moment) return result::kReadFailed;
        // The decoded moment is stored in the same double that otherwise holds energy.
        decoded = *moment;
    } else if (item <= kLastSignedItem) {
        decoded = static_cast<double>(signedLittleEndian(values)) / divisor_;
    } else {
        decoded = static_cast<double>(unsignedLittleEndian(values, 3)) / divisor_;
    }
    *kind = (*answer)[0];
    *value = decoded;
    return result::kOk;
}

}  // namespace varkell::nr
