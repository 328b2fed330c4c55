#pragma once
// Codecs of the numbers the meter keeps in its cells: the factory number
// (EEPROM 44..47), the subscriber number (EEPROM 92..95 and 188..191) and
// base-100 values (each byte 0..99, lowest first).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varkell::jx6 {

inline constexpr std::size_t kFactoryNumberLength = 8;
// The longest text a factory-number read produces (a high nibble of 10..15
// takes two digits).
inline constexpr std::size_t kFactoryNumberTextMax = 9;
inline constexpr std::size_t kSubscriberNumberLength = 16;

// Eight characters c1..c8 (shorter texts get leading zeros): c1 and c3..c8
// digits, c2 a digit, "N" or "D". Stored as BCD(c7c8), BCD(c5c6), BCD(c3c4),
// c1*16 + code(c2) with "0" coded 0xA, "N" 0xB, "D" 0xC. nullopt for anything else.
std::optional<std::array<uint8_t, 4>> encodeFactoryNumber(std::string_view text);
// The text of the stored bytes d1..d4.
std::string decodeFactoryNumber(std::span<const uint8_t, 4> cells);
// The plain hexadecimal form the connection compares: d4 d3 d2 d1, or d3 d2 d1
// when d4 is 0.
std::string factoryNumberHex(std::span<const uint8_t, 4> cells);

struct SubscriberCells {
    std::array<uint8_t, 4> low;   // EEPROM 92..95: digits 15-16, 13-14, 11-12, 9-10
    std::array<uint8_t, 4> high;  // EEPROM 188..191: digits 7-8, 5-6, 3-4, 1-2
};
// Up to 16 decimal digits (leading zeros added); nullopt for more or a non-digit.
std::optional<SubscriberCells> encodeSubscriberNumber(std::string_view text);
std::string decodeSubscriberNumber(std::span<const uint8_t, 4> low, std::span<const uint8_t, 4> high);

// Base-100: value = d1 + 100*d2 + 10000*d3 + ...
uint32_t decodeBase100(std::span<const uint8_t> cells);
// `value` must be below 100^count.
std::vector<uint8_t> encodeBase100(uint32_t value, std::size_t count);

// Two uppercase hexadecimal digits.
std::string hexByte(uint8_t value);

}  // namespace varkell::jx6
