#pragma once
// The JX6 meter's cells that the library reads and writes.

#include <cstdint>

namespace varkell::jx6::cells {

// RAM
inline constexpr uint16_t kStatus = 8;          // bit 0 seal opened, 1 clock correction off,
                                                // 2 load disconnected, 3 battery
inline constexpr uint16_t kDisplayItem = 9;
inline constexpr uint16_t kConfig = 11;
inline constexpr uint16_t kCorrectionCode = 38;
inline constexpr uint16_t kNetworkAddress = 40;
inline constexpr uint16_t kRingPosition = 43;    // bits 6..2: the journal ring position
inline constexpr uint16_t kMaxPower = 48;        // 2 bytes base-100
inline constexpr uint16_t kPowerCount = 52;      // 16-bit little-endian
inline constexpr uint16_t kKdNegated = 57;
inline constexpr uint16_t kKt = 58;
inline constexpr uint16_t kRunningHalfHour = 62; // 2 bytes base-100
inline constexpr uint16_t kRegisters = 64;       // tariffs 1..4, 4 bytes base-100 each

// EEPROM
inline constexpr uint16_t kFactoryNumber = 44;
inline constexpr uint16_t kSubscriberLow = 92;
inline constexpr uint16_t kModelVariant = 140;
inline constexpr uint16_t kRepeatedHourYear = 143;  // year - 2000 of the kept repeated hour; 0 none
inline constexpr uint16_t kRepeatedHour = 236;      // 2 + 2 bytes base-100: 02:00-02:30, 02:30-03:00
inline constexpr uint16_t kSpecialJournal = 284;    // four special journal entries, 48 apart
inline constexpr uint16_t kSpecialJournalStep = 48;
inline constexpr uint16_t kSubscriberHigh = 188;
inline constexpr uint16_t kPowerLimitEnable = 596;
inline constexpr uint16_t kEnergyLimitEnable = 597;
inline constexpr uint16_t kLimitTariff = 598;
inline constexpr uint16_t kPowerLimit = 599;   // 2 bytes base-100
inline constexpr uint16_t kEnergyLimit = 601;  // 3 bytes base-100
inline constexpr uint16_t kKdKept = 613;
inline constexpr uint16_t kKtKept = 614;
inline constexpr uint16_t kCorrectionCodeKept = 615;
inline constexpr uint16_t kConfigKept = 616;
inline constexpr uint16_t kNetworkAddressKept = 617;
inline constexpr uint16_t kBatteryResource = 622;  // 2 bytes
inline constexpr uint16_t kPasswords = 624;        // 4 bytes each: 624, 628, 632
inline constexpr uint16_t kJournalRing = 640;      // 32 entries of 4 bytes
inline constexpr uint16_t kMonthRegisters = 752;   // + 16 * month + 4 * (tariff - 1)
inline constexpr uint16_t kDayStartRegisters = 960;
inline constexpr uint16_t kPeriod13Registers = 976;
inline constexpr uint16_t kMonthMaxima = 990;      // + 2 * month, 2 bytes base-100
inline constexpr uint16_t kProfileOddMonths = 1024;  // + 96 * (day - 1) + 2 * half-hour
inline constexpr uint16_t kProfileEvenMonths = 4096;

inline constexpr uint8_t kTariffs = 4;
inline constexpr uint8_t kJournalRingEntries = 32;
inline constexpr uint8_t kSpecialJournalEntries = 4;

inline constexpr uint16_t registerCell(uint8_t tariff) { return kRegisters + 4 * (tariff - 1); }
inline constexpr uint16_t monthRegisterCell(int month, uint8_t tariff) {
    return static_cast<uint16_t>(kMonthRegisters + 16 * month + 4 * (tariff - 1));
}
inline constexpr uint16_t dayStartCell(uint8_t tariff) { return kDayStartRegisters + 4 * (tariff - 1); }
inline constexpr uint16_t period13Cell(uint8_t tariff) { return kPeriod13Registers + 4 * (tariff - 1); }
inline constexpr uint16_t monthMaximumCell(int month) { return static_cast<uint16_t>(kMonthMaxima + 2 * month); }
inline constexpr uint16_t ringEntryCell(int index) { return static_cast<uint16_t>(kJournalRing + 4 * index); }
// The profile value of half-hour `slot` (0..47) of a day: odd months and even
// months have areas of their own.
inline constexpr uint16_t profileCell(int month, int day, int slot) {
    return static_cast<uint16_t>((month % 2 == 1 ? kProfileOddMonths : kProfileEvenMonths) +
                                 96 * (day - 1) + 2 * slot);
}

// Status byte bits.
inline constexpr uint8_t kSealOpened = 0x01;
inline constexpr uint8_t kCorrectionOff = 0x02;
inline constexpr uint8_t kLoadDisconnected = 0x04;
inline constexpr uint8_t kBatteryBit = 0x08;

// Commands.
inline constexpr uint16_t kLinkTest = 1;
inline constexpr uint16_t kBroadcastTimeSync = 3;
inline constexpr uint16_t kReloadTariffs = 18;
inline constexpr uint16_t kDisconnectLoad = 33;
inline constexpr uint16_t kConnectLoad = 34;

}  // namespace varkell::jx6::cells
