// Energy and power limits, the limit tariff, the display item and raw memory.

#include <array>
#include <cmath>

#include "device-jx6/device.h"
#include "device-jx6/memory_map.h"
#include "device-jx6/numbers.h"
#include "device-jx6/result_codes.h"
#include "platform/whole_units.h"

namespace varkell::jx6 {

namespace {

// The largest stored energy limit is six decimal digits, the most that the three base-100 cells
// written by writeEnergyLimit can hold.
constexpr uint32_t kEnergyLimitBound = 999'999;
// Power limits use two cells, so four digits.
constexpr uint32_t kPowerLimitBound = 9'999;
// Tariff codes 0 to 3 fit in the top two bits of the limit tariff byte.
constexpr uint8_t kMaxTariffCode = 3;

// Display item n is written to RAM as the byte at index n.
constexpr std::array<uint8_t, kDisplayItems> kDisplayCodes{0xF0, 0xF4, 0xF8, 0xFC, 0x00,
                                                           0x40, 0x80, 0xC0, 0xE0};

// Raw reads accept 1 to kMaxCells cells.
bool isRawCount(uint8_t count) { return count >= 1 && count <= kMaxCells; }

}  // namespace

// Reads the value cells before the enable byte. If either read fails, the method returns
// kReadFailed and leaves limit untouched. Only bit 0 of the enable byte counts.
uint8_t Device::readLimit(uint16_t enableCell, uint16_t valueCell, uint8_t valueCells,
                          LimitValue& limit) {
    const auto value = access_.readEeprom(valueCell, valueCells);
    if (!value) return result::kReadFailed;
    const auto enable = access_.readEeprom(enableCell, 1);
    if (!enable) return result::kReadFailed;
    limit.value = static_cast<double>(decodeBase100(*value)) / state_.divisor;
    limit.enabled = ((*enable)[0] & 1) != 0;
    return result::kOk;
}

uint8_t Device::writeLimit(double value, uint32_t bound, uint16_t enableCell, uint16_t valueCell,
                           std::size_t valueCells) {
    // NaN, infinity and negative values are refused before any scaling.
    if (!std::isfinite(value) || value < 0) return result::kInputError;
    // The bound applies to the value converted by platform::cutToWholeUnits with the divisor, not
    // to the value the caller passed.
    const double scaled = platform::cutToWholeUnits(value, state_.divisor);
    if (scaled > bound) return result::kInputError;
    // A new limit connects the load again and starts disabled.
    if (!updateStatusByte(cells::kLoadDisconnected, 0)) return result::kWriteFailed;
    // The enable byte is cleared before the new value is written, so a failed value write leaves
    // the limit disabled.
    const std::array<uint8_t, 1> disabled{0};
    if (!access_.writeEeprom(enableCell, disabled)) return result::kWriteFailed;
    // The whole-unit number goes out as valueCells base-100 cells, 3 for energy and 2 for power.
    const auto cells = encodeBase100(static_cast<uint32_t>(scaled), valueCells);
    if (!access_.writeEeprom(valueCell, cells)) return result::kWriteFailed;
    return result::kOk;
}

uint8_t Device::readEnergyLimit(LimitValue& limit) {
    return readLimit(cells::kEnergyLimitEnable, cells::kEnergyLimit, 3, limit);
}

uint8_t Device::writeEnergyLimit(double value) {
    return writeLimit(value, kEnergyLimitBound, cells::kEnergyLimitEnable, cells::kEnergyLimit, 3);
}

uint8_t Device::readPowerLimit(LimitValue& limit) {
    return readLimit(cells::kPowerLimitEnable, cells::kPowerLimit, 2, limit);
}

uint8_t Device::writePowerLimit(double value) {
    return writeLimit(value, kPowerLimitBound, cells::kPowerLimitEnable, cells::kPowerLimit, 2);
}

// A flag of 0 reads the tariff from the top two bits. Any other flag writes tariff into those
// bits, so 3 becomes 192, and the lower six bits become zero.
uint8_t Device::limitTariff(uint8_t flag, uint8_t& tariff) {
    if (flag == 0) {
        const auto cells = access_.readEeprom(cells::kLimitTariff, 1);
        if (!cells) return result::kReadFailed;
        tariff = (*cells)[0] >> 6;
        return result::kOk;
    }
    if (tariff > kMaxTariffCode) return result::kInputError;
    const std::array<uint8_t, 1> data{static_cast<uint8_t>(tariff * 64)};
    return access_.writeEeprom(cells::kLimitTariff, data) ? result::kOk : result::kWriteFailed;
}

uint8_t Device::setDisplayItem(uint8_t item) {
    // Items at or past kDisplayItems are refused; a valid item is written only to RAM.
    if (item >= kDisplayItems) return result::kInputError;
    const std::array<uint8_t, 1> data{kDisplayCodes[item]};
    return access_.writeRam(cells::kDisplayItem, data) ? result::kOk : result::kWriteFailed;
}

uint8_t Device::readRamCell(uint16_t address, uint8_t count, uint8_t& value) {
    // Raw memory access needs access level 3.
    if (!hasAccess(3)) return result::kAccessRefused;
    // A cell count outside 1 to kMaxCells reports kReadFailed without reading.
    if (!isRawCount(count)) return result::kReadFailed;
    const auto cells = access_.readRam(address, count);
    if (!cells) return result::kReadFailed;
    // Only the first byte is handed back, even when more cells were read.
    value = (*cells)[0];
    return result::kOk;
}

uint8_t Device::writeRamCell(uint16_t address, uint8_t count, uint8_t value) {
    if (!hasAccess(3)) return result::kAccessRefused;
    // The caller hands over one value, so only one cell can be written.
    if (count != 1) return result::kInputError;
    return access_.writeRam(address, std::span(&value, 1)) ? result::kOk : result::kWriteFailed;
}

uint8_t Device::readEepromCell(uint16_t address, uint8_t count, uint8_t& value) {
    if (!hasAccess(3)) return result::kAccessRefused;
    // The same checks as readRamCell apply, here against EEPROM.
    if (!isRawCount(count)) return result::kReadFailed;
    const auto cells = access_.readEeprom(address, count);
    if (!cells) return result::kReadFailed;
    value = (*cells)[0];
    return result::kOk;
}

uint8_t Device::writeEepromCell(uint16_t address, uint8_t count, uint8_t value) {
    if (!hasAccess(3)) return result::kAccessRefused;
    // As in writeRamCell, only a single cell can be written.
    if (count != 1) return result::kInputError;
    return access_.writeEeprom(address, std::span(&value, 1)) ? result::kOk : result::kWriteFailed;
}

}  // namespace varkell::jx6
