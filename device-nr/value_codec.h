#pragma once
// Meter integers on the wire (little-endian, 16, 24 or 32 bits) and the
// energy and power limits with their "not set" values. Values are the meter's
// integers divided by the library's Divisor.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace varkell::nr {

// The first `count` bytes (at most 4) as an unsigned little-endian number;
// `bytes` must hold them.
uint32_t unsignedLittleEndian(std::span<const uint8_t> bytes, std::size_t count);
// Four bytes as a signed little-endian number.
int32_t signedLittleEndian(std::span<const uint8_t> bytes);
// `value` as `count` little-endian bytes.
std::vector<uint8_t> littleEndianBytes(uint32_t value, std::size_t count);

// A limit that is not set reads as this.
inline constexpr double kLimitNotSet = -1.0;
// An energy limit above this is not set; a cleared one is sent as all ones.
inline constexpr uint32_t kLargestEnergyLimit = 99'999'999;
inline constexpr uint32_t kEnergyLimitCleared = 0xFFFFFFFF;
// A power limit from this on is not set; a cleared one is sent as 0xFFFFFF.
inline constexpr uint32_t kPowerLimitNotSetFrom = 0xFF0000;
inline constexpr uint32_t kPowerLimitCleared = 0xFFFFFF;

double decodeEnergyLimit(uint32_t raw, int32_t divisor);
double decodePowerLimit(uint32_t raw, int32_t divisor);

// The raw value a limit write sends: a negative value clears the limit;
// others are scaled by the divisor and rounded to the nearest integer.
// nullopt for NaN and for values that would not read back as the limit set.
std::optional<uint32_t> encodeEnergyLimit(double value, int32_t divisor);
std::optional<uint32_t> encodePowerLimit(double value, int32_t divisor);

}  // namespace varkell::nr
