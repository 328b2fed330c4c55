/*
 * Packs and unpacks the meter's five configuration bytes as FullMeterConfig fields, and turns the
 * decimal exponent into a divisor. decodeConfig needs no range checks, because each field is cut
 * out with a mask or a single bit. encodeConfig first rejects any field too wide for its bits and
 * then shifts the fields back into place.
 */
#include "device-nr/config_codec.h"

namespace varkell::nr {

namespace {

// Bit n of the byte, as 0 or 1.
uint8_t bit(uint8_t byte, int n) { return (byte >> n) & 1; }

}  // namespace

FullMeterConfig decodeConfig(std::span<const uint8_t> d) {
    FullMeterConfig c{};
    // The three low bits hold the tariff count minus one. Example: d[2] = 0x93 gives 3 + 1 = 4
    // tariffs; the same byte gives UartSpeedCode 1, InterfaceDelayOff 1 and PasswordLock 0.
    c.TariffCount = static_cast<uint8_t>((d[2] & 0x07) + 1);
    c.AutoSummerTime = bit(d[1], 3);
    c.ExternalTariffing = bit(d[1], 2);
    c.DecimalExponent = d[0] & 0x03;
    c.WeekendTariffing = bit(d[1], 4);
    c.IntervalCode = d[1] & 0x03;
    c.DisplayTime = d[3];
    c.ProtectionBit = bit(d[0], 7);
    c.ClockCorrectionMode = bit(d[0], 6);
    c.UartSpeedCode = (d[2] >> 4) & 0x07;
    c.InterfaceDelayOff = bit(d[2], 7);
    c.PasswordLock = bit(d[2], 3);
    c.RelayOffOnEnergyLimits = bit(d[4], 4);
    c.RelayOffOnPowerLimits = bit(d[4], 5);
    c.RelayOffOnEnergySumLimit = bit(d[4], 6);
    c.SignalRelayPresent = bit(d[0], 2);
    c.ExtraSignalRelayPresent = bit(d[0], 3);
    c.SignalRelayConfig = d[4] & 0x03;
    c.ExtraSignalRelayConfig = (d[4] >> 2) & 0x03;
    return c;
}

// TariffCount, ProtectionBit and ClockCorrectionMode are not packed here. Bits 0..2 of byte 2 and
// bits 4, 6 and 7 of byte 0 go out as zero, so a decoded configuration does not come back bit for
// bit.
std::optional<std::array<uint8_t, kConfigBytes>> encodeConfig(const FullMeterConfig& c) {
    const bool flagsInRange = c.AutoSummerTime <= 1 && c.ExternalTariffing <= 1 &&
                              c.WeekendTariffing <= 1 && c.InterfaceDelayOff <= 1 &&
                              c.PasswordLock <= 1 && c.RelayOffOnEnergyLimits <= 1 &&
                              c.RelayOffOnPowerLimits <= 1 && c.RelayOffOnEnergySumLimit <= 1 &&
                              c.SignalRelayPresent <= 1 && c.ExtraSignalRelayPresent <= 1;
    // IntervalCode is read from two bits, yet 3 is rejected here along with larger values.
    if (!flagsInRange || c.DecimalExponent > 3 || c.IntervalCode > 2 || c.UartSpeedCode > 7 ||
        c.SignalRelayConfig > 3 || c.ExtraSignalRelayConfig > 3) {
        return std::nullopt;
    }
    return std::array<uint8_t, kConfigBytes>{
        static_cast<uint8_t>(c.DecimalExponent | c.SignalRelayPresent << 2 | c.ExtraSignalRelayPresent << 3),
        static_cast<uint8_t>(c.IntervalCode | c.ExternalTariffing << 2 | c.AutoSummerTime << 3 |
                             c.WeekendTariffing << 4),
        static_cast<uint8_t>(c.PasswordLock << 3 | c.UartSpeedCode << 4 | c.InterfaceDelayOff << 7),
        c.DisplayTime,
        static_cast<uint8_t>(c.SignalRelayConfig | c.ExtraSignalRelayConfig << 2 |
                             c.RelayOffOnEnergyLimits << 4 | c.RelayOffOnPowerLimits << 5 |
                             c.RelayOffOnEnergySumLimit << 6),
    };
}

int32_t divisorFor(uint8_t decimalExponent) {
    static constexpr int32_t kPowers[] = {1, 10, 100, 1000};
    // The mask keeps the index in 0..3. Example: divisorFor(2) returns 100, and divisorFor(5) uses
    // 5 & 3 = 1 and returns 10.
    return kPowers[decimalExponent & 0x03];
}

}  // namespace varkell::nr
