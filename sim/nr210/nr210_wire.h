/*
 * Converts packed BCD bytes (0x47 ↔ 47, valid for 0-99) and reads or writes unsigned numbers low
 * byte first. isBcd rejects any byte with a nibble above 9.
 */
#pragma once
// Byte helpers of the simulated meter's answers: packed BCD and
// little-endian numbers.

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace varkell::sim::nr210 {

inline bool isBcd(uint8_t b) { return b < 0xA0 && (b & 0x0F) <= 9; }
inline int fromBcd(uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); }
inline uint8_t toBcd(int v) { return static_cast<uint8_t>((v / 10) << 4 | (v % 10)); }
inline bool allBcd(std::span<const uint8_t> bytes) { return std::all_of(bytes.begin(), bytes.end(), isBcd); }

inline void appendLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline uint32_t littleEndian(std::span<const uint8_t> bytes) {
    uint32_t value = 0;
    // Walks from the last byte down, so {0x01, 0x02} gives 0x0201; beyond four bytes the earliest
    // bytes are shifted out.
    for (std::size_t i = bytes.size(); i > 0; --i) value = value << 8 | bytes[i - 1];
    return value;
}

}  // namespace varkell::sim::nr210
