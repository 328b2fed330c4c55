#pragma once
// The check byte of the NR link: CRC-8, polynomial 0xB5, most significant bit
// first, initial value 0, no final XOR. Because nothing is XORed at the end,
// the CRC over a payload followed by its own check byte is 0, which is how a
// receiver accepts a frame.

#include <cstdint>
#include <span>

namespace varkell::nr {

uint8_t crc8Update(uint8_t crc, uint8_t byte);
uint8_t crc8(std::span<const uint8_t> bytes);

}  // namespace varkell::nr
