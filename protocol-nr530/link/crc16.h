#pragma once
// The check value of the NR530 link: CRC-16 with polynomial 0x1021, initial
// value 0xFFFF, no reflection and no final XOR (known as CCITT-FALSE),
// computed through a 256-entry table. It travels high byte first after the
// payload.

#include <cstdint>
#include <span>

namespace varkell::nr530 {

uint16_t crc16Update(uint16_t crc, uint8_t byte);
uint16_t crc16(std::span<const uint8_t> bytes);

}  // namespace varkell::nr530
