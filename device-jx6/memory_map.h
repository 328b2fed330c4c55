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
inline constexpr uint16_t kKdNegated = 57;
inline constexpr uint16_t kKt = 58;

// EEPROM
inline constexpr uint16_t kFactoryNumber = 44;
inline constexpr uint16_t kSubscriberLow = 92;
inline constexpr uint16_t kModelVariant = 140;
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

// Status byte bits.
inline constexpr uint8_t kSealOpened = 0x01;
inline constexpr uint8_t kCorrectionOff = 0x02;
inline constexpr uint8_t kLoadDisconnected = 0x04;
inline constexpr uint8_t kBatteryBit = 0x08;

// Commands.
inline constexpr uint16_t kLinkTest = 1;
inline constexpr uint16_t kBroadcastTimeSync = 3;
inline constexpr uint16_t kDisconnectLoad = 33;
inline constexpr uint16_t kConnectLoad = 34;

}  // namespace varkell::jx6::cells
