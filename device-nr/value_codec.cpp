/*
 * Packs meter integers as little-endian bytes and maps energy and power limits between meter
 * integers and doubles. Decoding turns raw values in the not-set range into kLimitNotSet and
 * divides the rest by the divisor. Encoding sends negatives as the cleared code and range-checks
 * the rest through scaledLimit.
 */
#include "device-nr/value_codec.h"

#include <cmath>

#include "platform/whole_units.h"

namespace varkell::nr {

namespace {

// value * divisor with the fraction cut off, when it is a number from 0 to `largest`.
std::optional<uint32_t> scaledLimit(double value, int32_t divisor, uint32_t largest) {
    if (std::isnan(value)) return std::nullopt;
    const double scaled = platform::cutToWholeUnits(value, divisor);
    // The negated comparison also rejects a NaN or infinity coming out of the scaling.
    if (!(scaled <= static_cast<double>(largest))) return std::nullopt;
    return static_cast<uint32_t>(scaled);
}

}  // namespace

uint32_t unsignedLittleEndian(std::span<const uint8_t> bytes, std::size_t count) {
    uint32_t value = 0;
    // Reads from the highest byte down; e.g. 34 12 with count 2 gives 0x1234.
    for (std::size_t i = count; i > 0; --i) value = value << 8 | bytes[i - 1];
    return value;
}

int32_t signedLittleEndian(std::span<const uint8_t> bytes) {
    return static_cast<int32_t>(unsignedLittleEndian(bytes, 4));
}

std::vector<uint8_t> littleEndianBytes(uint32_t value, std::size_t count) {
    std::vector<uint8_t> bytes(count);
    for (auto& byte : bytes) {
        byte = static_cast<uint8_t>(value & 0xFF);
        value >>= 8;
    }
    return bytes;
}

double decodeEnergyLimit(uint32_t raw, int32_t divisor) {
    if (raw > kLargestEnergyLimit) return kLimitNotSet;
    return static_cast<double>(raw) / divisor;
}

double decodePowerLimit(uint32_t raw, int32_t divisor) {
    if (raw >= kPowerLimitNotSetFrom) return kLimitNotSet;
    return static_cast<double>(raw) / divisor;
}

std::optional<uint32_t> encodeEnergyLimit(double value, int32_t divisor) {
    if (value < 0) return kEnergyLimitCleared;
    return scaledLimit(value, divisor, kLargestEnergyLimit);
}

std::optional<uint32_t> encodePowerLimit(double value, int32_t divisor) {
    if (value < 0) return kPowerLimitCleared;
    // The ceiling is 0xFEFFFF, one below the not-set range, so no written limit reads back as
    // unset.
    return scaledLimit(value, divisor, kPowerLimitNotSetFrom - 1);
}

}  // namespace varkell::nr
