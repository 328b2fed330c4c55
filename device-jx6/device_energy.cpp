// Energy registers, power and the monthly maxima.

#include "device-jx6/calendar.h"
#include "device-jx6/civil_minutes.h"
#include "device-jx6/device.h"
#include "device-jx6/memory_map.h"
#include "device-jx6/numbers.h"
#include "device-jx6/result_codes.h"

namespace varkell::jx6 {

namespace {

// Periods run from 0 to 13. Period 0 reads the running registers in RAM, periods 1 to 12 read the
// month registers that many months back, and period 13 reads its own EEPROM cells.
constexpr uint8_t kLastPeriod = 13;
// Tariff 0 asks for the sum over tariffs instead of a single tariff.
constexpr uint8_t kSumOfTariffs = 0;

// The month `monthsBack` months before the meter clock's month.
int monthBefore(DateTime meterClock, int monthsBack) {
    // The meter clock's minutes become a day number, and the civil date of that day gives the
    // month.
    const int month = civilDate(static_cast<int32_t>(minutesOf(meterClock) / kMinutesPerDay)).month;
    // Adding 12 before the second modulo keeps the result in 1 to 12 when the subtraction goes
    // negative. Month 2 with monthsBack 3 gives (2-1-3)%12 = -2, then +12 = 10, %12 = 10, +1 = 11.
    return ((month - 1 - monthsBack) % 12 + 12) % 12 + 1;
}

// The top two bits of the config byte hold the tariff count less one, so a byte starting with bits
// 11 gives 4 and one starting with 00 gives 1.
uint8_t tariffsInUse(uint8_t configByte) { return static_cast<uint8_t>((configByte >> 6) + 1); }

}  // namespace

// Reads from RAM or EEPROM as `ram` chooses and decodes the cells as a base-100 number. A failed
// read gives nullopt.
std::optional<uint32_t> Device::readBase100(bool ram, uint16_t cell, uint8_t count) {
    const auto cells = ram ? access_.readRam(cell, count) : access_.readEeprom(cell, count);
    if (!cells) return std::nullopt;
    return decodeBase100(*cells);
}

// Adds tariffs 1 to lastTariff, each read as four cells at the address `cell` gives. One failed
// read fails the whole sum, and a lastTariff of 0 skips the loop and returns 0.
std::optional<uint32_t> Device::sumOfTariffs(bool ram, uint16_t (*cell)(uint8_t), uint8_t lastTariff) {
    uint32_t sum = 0;
    for (uint8_t tariff = 1; tariff <= lastTariff; ++tariff) {
        const auto value = readBase100(ram, cell(tariff), 4);
        if (!value) return std::nullopt;
        sum += *value;
    }
    return sum;
}

uint8_t Device::readTariffValue(uint8_t tariff, uint8_t period, double& value) {
    // A tariff or period out of range returns kNoError and leaves value unwritten.
    if (tariff > cells::kTariffs || period > kLastPeriod) return result::kNoError;
    // The month is worked out only for periods 1 to 12; cellOf never uses it for periods 0 and 13.
    const int month = period >= 1 && period <= 12 ? monthBefore(meterClock_.now(), period) : 0;
    // Only the running registers of period 0 are read from RAM; month and period-13 cells are read
    // from EEPROM.
    const bool ram = period == 0;
    auto cellOf = [&](uint8_t t) -> uint16_t {
        if (period == 0) return cells::registerCell(t);
        if (period == kLastPeriod) return cells::period13Cell(t);
        return cells::monthRegisterCell(month, t);
    };
    uint32_t raw = 0;
    const uint8_t first = tariff == kSumOfTariffs ? 1 : tariff;
    // The sum covers only the tariffs the config byte marks as in use, whereas readDayStartValue
    // adds all cells::kTariffs.
    const uint8_t last = tariff == kSumOfTariffs ? tariffsInUse(state_.configByte) : tariff;
    for (uint8_t t = first; t <= last; ++t) {
        const auto part = readBase100(ram, cellOf(t), 4);
        if (!part) return result::kReadFailed;
        raw += *part;
    }
    // Raw counts are scaled by the divisor that writeConfiguration derives from the config byte.
    value = static_cast<double>(raw) / state_.divisor;
    return result::kOk;
}

uint8_t Device::readDayStartValue(uint8_t tariff, uint8_t day, double& value) {
    // Only day 1 is stored, so any other day, or a tariff beyond cells::kTariffs, reports
    // kEnergyKindNotCounted.
    if (day != 1 || tariff > cells::kTariffs) return result::kEnergyKindNotCounted;
    const auto raw = tariff == kSumOfTariffs ? sumOfTariffs(false, cells::dayStartCell, cells::kTariffs)
                                             : readBase100(false, cells::dayStartCell(tariff), 4);
    if (!raw) return result::kReadFailed;
    value = static_cast<double>(*raw) / state_.divisor;
    return result::kOk;
}

uint8_t Device::readMaxPower(double& value) {
    // Two RAM cells hold the value, and it is returned unscaled, without the divisor.
    const auto raw = readBase100(true, cells::kMaxPower, 2);
    if (!raw) return result::kReadFailed;
    value = static_cast<double>(*raw);
    return result::kOk;
}

uint8_t Device::readMonthMaxPower(uint8_t monthsBack, double& power) {
    // Only 1 to 12 months back are accepted.
    if (monthsBack == 0 || monthsBack > 12) return result::kReadFailed;
    const int month = monthBefore(meterClock_.now(), monthsBack);
    // Month maxima are stored in EEPROM, two cells each, at the address of the month that
    // monthBefore gives.
    const auto raw = readBase100(false, cells::monthMaximumCell(month), 2);
    if (!raw) return result::kReadFailed;
    // The cell holds the half-hour's energy; the power is twice that.
    power = *raw == 0 ? 0.0 : static_cast<double>(*raw) / state_.divisor * 2;
    return result::kOk;
}

uint8_t Device::readPower(double& value) {
    const auto count = access_.readRam(cells::kPowerCount, 2);
    if (!count) return result::kReadFailed;
    const auto coefficients = access_.readRam(cells::kKdNegated, 2);
    if (!coefficients) return result::kReadFailed;
    // The pulse count is two bytes, with the low byte first.
    const uint32_t c = (*count)[0] | (uint32_t{(*count)[1]} << 8);
    // KD is stored negated, so negating the byte recovers it: 0xFE reads as 2.
    const uint8_t kd = static_cast<uint8_t>(-(*coefficients)[0]);
    const uint8_t kt = (*coefficients)[1];
    // Without a KD there is no power to tell.
    if (kd == 0) return result::kBadData;
    // With kt 1, count 50, kd 2 and divisor 1, the value is 1*50*60/2/1 = 1500.
    value = static_cast<double>(kt) * c * 60 / kd / state_.divisor;
    return result::kOk;
}

// Returns 1 when the profile bit of the RAM config byte is set, and 0 when it is clear or the read
// fails.
int32_t Device::profileKept() {
    const auto config = access_.readRam(cells::kConfig, 1);
    if (!config) return 0;
    return ((*config)[0] & kProfileBit) ? 1 : 0;
}

}  // namespace varkell::jx6
