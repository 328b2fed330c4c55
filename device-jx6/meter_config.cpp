/*
 * Converts the meter's configuration byte to and from its six fields, and turns the byte's decimal
 * code into its divisor.
 */
#include "device-jx6/meter_config.h"

#include <array>

namespace varkell::jx6 {

namespace {
constexpr std::array<uint32_t, 4> kDivisors{1, 1000, 100, 10};
}

MeterConfig decodeConfigByte(uint8_t b) {
    // Bit 5 set means the switch is off, so the field is its inverse: a byte with 0x20 set decodes
    // to summerWinterSwitch 0.
    return {static_cast<uint8_t>(b >> 6),
            static_cast<uint8_t>((b & 0x20) ? 0 : 1),
            static_cast<uint8_t>((b >> 4) & 1),
            static_cast<uint8_t>((b >> 3) & 1),
            decimalCodeOf(b),
            static_cast<uint8_t>(b & 1)};
}

std::optional<uint8_t> encodeConfigByte(const MeterConfig& config, uint8_t current) {
    if (config.tariffCode > 3) return std::nullopt;
    if (config.decimalCode > 3 && config.decimalCode != kKeepDecimalCode) return std::nullopt;
    const uint8_t decimalCode =
        config.decimalCode == kKeepDecimalCode ? decimalCodeOf(current) : config.decimalCode;
    // Example: tariff code 3, switch on, external off, weekend on, decimal code 2 and current 0x08
    // give 192 + 0x08 + 2 * 2 + 1 = 0xCD.
    int b = config.tariffCode * 64;
    if (config.summerWinterSwitch == 0) b += 0x20;
    if (config.externalTariffing == 1) b += 0x10;
    // config.profile plays no part here; the profile bit is copied from the current byte.
    b += current & kProfileBit;
    b += decimalCode * 2;
    if (config.weekendTariffing == 1) b += 1;
    return static_cast<uint8_t>(b);
}

uint8_t decimalCodeOf(uint8_t configByte) { return (configByte >> 1) & 3; }

uint32_t divisorOf(uint8_t configByte) { return kDivisors[decimalCodeOf(configByte)]; }

}  // namespace varkell::jx6
