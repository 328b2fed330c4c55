/*
 * Computes the link's CRC-8 from a table built at compile time; crc8 folds a whole span starting
 * from 0, and crc8Update folds one byte so that callers can checksum while they escape.
 */
#include "protocol-nr/link/crc8.h"

#include <array>

namespace varkell::nr {
namespace {

constexpr uint8_t kPolynomial = 0xB5;

// Entry i is the CRC of the single byte i.
constexpr std::array<uint8_t, 256> makeTable() {
    std::array<uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint8_t crc = static_cast<uint8_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80) ? static_cast<uint8_t>((crc << 1) ^ kPolynomial)
                               : static_cast<uint8_t>(crc << 1);
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint8_t, 256> kTable = makeTable();

}  // namespace

uint8_t crc8Update(uint8_t crc, uint8_t byte) {
    // For an 8-bit register, one lookup of register XOR byte replaces the eight bit steps.
    return kTable[crc ^ byte];
}

uint8_t crc8(std::span<const uint8_t> bytes) {
    uint8_t crc = 0;
    for (uint8_t byte : bytes)
        crc = crc8Update(crc, byte);
    return crc;
}

}  // namespace varkell::nr
