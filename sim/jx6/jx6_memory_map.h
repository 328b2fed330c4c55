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
inline constexpr uint16_t kCorrectionCode = 38;
inline constexpr uint16_t kNetworkAddress = 40;
inline constexpr uint16_t kJournalPosition = 43;  // bits 6..2: where the next ring entry goes
inline constexpr uint16_t kMaxPower = 48;         // 2 bytes base-100
inline constexpr uint16_t kPowerCount = 52;       // 16-bit little-endian
inline constexpr uint16_t kKdNegated = 57;
inline constexpr uint16_t kKt = 58;
inline constexpr uint16_t kRunningHalfHour = 62;  // 2 bytes base-100
inline constexpr uint16_t kRegisters = 64;        // tariffs 1..4, 4 bytes base-100 each

// EEPROM
inline constexpr uint16_t kFactoryNumber = 44;
inline constexpr uint16_t kSubscriberLow = 92;    // digits 15-16, 13-14, 11-12, 9-10 in BCD
inline constexpr uint16_t kSubscriberHigh = 188;  // digits 7-8, 5-6, 3-4, 1-2 in BCD
inline constexpr uint16_t kModelCode = 140;
inline constexpr uint16_t kVariantCode = 141;
inline constexpr uint16_t kRepeatedHourYear = 143;
inline constexpr uint16_t kRepeatedHour = 236;   // 2 + 2 bytes base-100
inline constexpr uint16_t kSpecialJournal = 284; // 4 entries, 48 apart
inline constexpr uint16_t kPowerLimitEnable = 596;   // bit 0
inline constexpr uint16_t kEnergyLimitEnable = 597;  // bit 0
inline constexpr uint16_t kPowerLimit = 599;         // 2 bytes base-100
inline constexpr uint16_t kEnergyLimit = 601;        // 3 bytes base-100
inline constexpr uint16_t kCorrectionCodeKept = 615;
inline constexpr uint16_t kBatteryResource = 622;  // months of the resource, months left
inline constexpr uint16_t kPasswords = 624;     // passwords 1, 2, 3: 4 bytes each, MSB first
inline constexpr uint16_t kJournalRing = 640;   // 32 entries: type*16+month, minutes, hour*2+half, day
inline constexpr uint16_t kMonthRegisters = 752;   // + 16*month + 4*(tariff-1)
inline constexpr uint16_t kDayStartRegisters = 960;
inline constexpr uint16_t kPeriod13Registers = 976;
inline constexpr uint16_t kMonthMaxima = 990;      // + 2*month
inline constexpr uint16_t kProfileOddMonths = 1024;  // + 96*(day-1) + 2*half-hour
inline constexpr uint16_t kProfileEvenMonths = 4096;
// Tariff blocks: 48 bytes a month from 0; schedules at +0, +16, +32, special
// dates at +12 and +28.
inline constexpr uint16_t kTariffBlockSize = 48;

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
