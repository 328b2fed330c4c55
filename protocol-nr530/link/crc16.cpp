/*
 * Computes the link's CRC-16 one byte at a time from a table built at compile time. crc16 starts
 * from kInitial and passes each byte through crc16Update, which callers can also use directly to
 * extend a running check.
 */
#include "protocol-nr530/link/crc16.h"

#include <array>

namespace varkell::nr530 {
namespace {

constexpr uint16_t kPolynomial = 0x1021;
constexpr uint16_t kInitial = 0xFFFF;

// Entry i is the CRC register after shifting the byte i through it from 0.
constexpr std::array<uint16_t, 256> makeTable() {
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ kPolynomial)
                                 : static_cast<uint16_t>(crc << 1);
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = makeTable();

}  // namespace

uint16_t crc16Update(uint16_t crc, uint8_t byte) {
    // The incoming byte, XORed with the register's high byte, picks the table entry. The
    // register's low byte moves up eight bits, and the table entry is XORed into it.
    return static_cast<uint16_t>(kTable[(byte ^ (crc >> 8)) & 0xFF] ^ (crc << 8));
}

uint16_t crc16(std::span<const uint8_t> bytes) {
    uint16_t crc = kInitial;
    for (uint8_t byte : bytes)
        crc = crc16Update(crc, byte);
    return crc;
}

}  // namespace varkell::nr530
