#pragma once
// The configuration as the meter reads it (five bytes d1..d5 of command 0x101)
// and writes it (five data bytes of 0x102).

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "device-nr/nr_records.h"

namespace varkell::nr {

inline constexpr std::size_t kConfigBytes = 5;

// `bytes` holds at least five bytes.
FullMeterConfig decodeConfig(std::span<const uint8_t> bytes);
// nullopt when a field lies outside its range: it would spill into the
// neighbouring bits of the byte it is packed in.
std::optional<std::array<uint8_t, kConfigBytes>> encodeConfig(const FullMeterConfig& config);
// True when the factory number has been written (d1 bit 4).
inline bool factoryNumberWritten(std::span<const uint8_t> bytes) { return (bytes[0] >> 4) & 1; }

// 10 to the power of the decimal exponent (0..3).
int32_t divisorFor(uint8_t decimalExponent);

}  // namespace varkell::nr
