#pragma once
// The configuration byte (RAM 11, kept in EEPROM 616):
//   7..6 tariff code (tariffs - 1), 5 summer/winter switch off,
//   4 external tariffing, 3 half-hour profile kept, 2..1 decimal code,
//   0 weekend tariffing.

#include <cstdint>
#include <optional>

namespace varkell::jx6 {

// The six bytes of MeterConfig.
struct MeterConfig {
    uint8_t tariffCode = 0;        // 0..3
    uint8_t summerWinterSwitch = 0;  // 1 on
    uint8_t externalTariffing = 0;
    uint8_t profile = 0;
    uint8_t decimalCode = 0;       // 0..3; 255 on a write keeps the current code
    uint8_t weekendTariffing = 0;
};

inline constexpr uint8_t kKeepDecimalCode = 255;
inline constexpr uint8_t kProfileBit = 0x08;

MeterConfig decodeConfigByte(uint8_t configByte);
// The byte a configuration write sends: the profile bit is the meter's own
// and comes from `current`; decimal code 255 keeps the current code. nullopt
// when the tariff code is above 3 or the decimal code is neither 0..3 nor 255.
std::optional<uint8_t> encodeConfigByte(const MeterConfig& config, uint8_t current);

uint8_t decimalCodeOf(uint8_t configByte);
// 1, 1000, 100, 10 for the decimal codes 0, 1, 2, 3.
uint32_t divisorOf(uint8_t configByte);

}  // namespace varkell::jx6
