#pragma once
// Where a JX6 meter keeps what the simulator gives meaning to.

#include <cstddef>
#include <cstdint>

namespace varkell::sim::jx6map {

inline constexpr std::size_t kRamSize = 256;
inline constexpr std::size_t kEepromSize = 8192;

// RAM
inline constexpr uint16_t kStatus = 8;          // bit 2: load disconnected
inline constexpr uint16_t kConfig = 11;
inline constexpr uint16_t kClockFirst = 32;     // 32..37: s, m, h*2+half, day, wd*32+summer*16+month, year-2000
inline constexpr uint16_t kClockCells = 6;
inline constexpr uint16_t kNetworkAddress = 40;
inline constexpr uint16_t kKdNegated = 57;
inline constexpr uint16_t kKt = 58;

// EEPROM
inline constexpr uint16_t kFactoryNumber = 44;
inline constexpr uint16_t kModelCode = 140;
inline constexpr uint16_t kVariantCode = 141;
inline constexpr uint16_t kPasswords = 624;     // passwords 1, 2, 3: 4 bytes each, MSB first

// Request kinds (high nibble of byte 7) and the refusal status.
inline constexpr uint8_t kReadRam = 0x80;
inline constexpr uint8_t kWriteRam = 0x90;
inline constexpr uint8_t kReadEeprom = 0xA0;
inline constexpr uint8_t kWriteEeprom = 0xB0;
inline constexpr uint8_t kCommand = 0xC0;
inline constexpr uint8_t kRefused = 0xF0;

// Commands.
inline constexpr uint16_t kLinkTest = 1;
inline constexpr uint16_t kTimeSync = 3;
inline constexpr uint16_t kReloadTariffs = 18;
inline constexpr uint16_t kDisconnectLoad = 33;
inline constexpr uint16_t kConnectLoad = 34;

inline constexpr uint8_t kBroadcast = 255;

}  // namespace varkell::sim::jx6map
