// Energy, energy-sum and power limits, the relay-off permissions, the relay
// configuration and the load relay.

#include "device-nr/meter_nr.h"
#include "device-nr/result_codes.h"
#include "device-nr/value_codec.h"

namespace varkell::nr {

namespace {

constexpr uint16_t kReadEnergyLimit = 0x144;
constexpr uint16_t kWriteEnergyLimit = 0x145;
constexpr uint16_t kReadPowerLimit = 0x146;
constexpr uint16_t kWritePowerLimit = 0x147;
constexpr uint16_t kReadEnergySumLimit = 0x148;
constexpr uint16_t kWriteEnergySumLimit = 0x149;
constexpr uint16_t kReadRelayConfig = 0x13D;
constexpr uint16_t kWriteRelayConfig = 0x13E;
constexpr uint16_t kLoadOn = 0x12B;
constexpr uint16_t kLoadOff = 0x12C;
constexpr uint16_t kRelayState = 0x11C;
constexpr uint16_t kReadLoadConfig = 0x11D;
constexpr uint16_t kWriteLoadConfig = 0x11E;

// Limit kinds: 1 the month's initial value, 2 the remainder, 3 both (writes).
constexpr uint8_t kInitialKind = 1;
constexpr uint8_t kCurrentKind = 2;
constexpr uint8_t kBothKinds = 3;
// The kind goes in the top two bits of the selector byte, the tariff below it.
constexpr uint8_t kKindShift = 6;
constexpr uint8_t kMostLimitTariff = 7;
constexpr uint8_t kMostRelay = 1;
constexpr uint8_t kSwitchOnBit = 0x02;

// Reads name a single kind. Writes may also use 3 to set the initial value and the remainder at
// once.
bool readableKind(uint8_t kind) { return kind == kInitialKind || kind == kCurrentKind; }
bool writableKind(uint8_t kind) { return kind >= kInitialKind && kind <= kBothKinds; }
uint8_t selector(uint8_t kind, uint8_t tariff) { return static_cast<uint8_t>(kind << kKindShift | tariff); }

// Allow-off commands by kind: 0 energy limits, 1 energy-sum limit, 2 power limits.
std::optional<uint16_t> allowOffCommand(uint8_t kind) {
    // A kind outside 0 to 2 gives nullopt, which allowLoadOff reports as kReadFailed.
    switch (kind) {
        case 0: return 0x13A;
        case 1: return 0x13C;
        case 2: return 0x13B;
        default: return std::nullopt;
    }
}

}  // namespace

// This gates the load configuration commands, which only core type 2 model 4 accepts here.
bool MeterNr::isCore2Model4() const { return identity().CoreType == 2 && identity().Model == 4; }

// The selector byte is the only request data. The four answer bytes are little-endian and are
// decoded with the current divisor_.
uint8_t MeterNr::readLimit(uint16_t command, uint8_t selectorByte, double* value) {
    const uint8_t data[] = {selectorByte};
    const auto answer = query(command, data, 4);
    if (!answer) return result::kReadFailed;
    *value = decodeEnergyLimit(unsignedLittleEndian(*answer, 4), divisor_);
    return result::kOk;
}

// The request is the selector followed by the raw value in four little-endian bytes, five bytes in
// all.
uint8_t MeterNr::writeLimit(uint16_t command, uint8_t selectorByte, std::optional<uint32_t> raw) {
    // A value that cannot be sent as it is leaves the meter alone.
    if (!raw) return result::kWriteFailed;
    std::vector<uint8_t> data{selectorByte};
    const auto bytes = littleEndianBytes(*raw, 4);
    data.insert(data.end(), bytes.begin(), bytes.end());
    return perform(command, data, result::kWriteFailed);
}

uint8_t MeterNr::readEnergyLimit(uint8_t tariff, uint8_t kind, double* value) {
    if (!readableKind(kind) || tariff > kMostLimitTariff) return result::kReadFailed;
    return readLimit(kReadEnergyLimit, selector(kind, tariff), value);
}

uint8_t MeterNr::writeEnergyLimit(uint8_t tariff, uint8_t kind, double value) {
    if (!writableKind(kind) || tariff > kMostLimitTariff) return result::kWriteFailed;
    // encodeEnergyLimit yields nullopt for a value it cannot encode; writeLimit then fails without
    // sending anything.
    return writeLimit(kWriteEnergyLimit, selector(kind, tariff), encodeEnergyLimit(value, divisor_));
}

uint8_t MeterNr::readEnergySumLimit(uint8_t kind, double* value) {
    *value = 0;
    if (!readableKind(kind)) return result::kReadFailed;
    // The sum limit has no tariff, so the selector carries only the kind, with tariff bits 0.
    return readLimit(kReadEnergySumLimit, selector(kind, 0), value);
}

uint8_t MeterNr::writeEnergySumLimit(uint8_t kind, double value) {
    if (!writableKind(kind)) return result::kWriteFailed;
    return writeLimit(kWriteEnergySumLimit, selector(kind, 0), encodeEnergyLimit(value, divisor_));
}

uint8_t MeterNr::readPowerLimit(uint8_t tariff, double* value) {
    // Firmware version 1 keeps power limits only on model 4.
    if (identity().FirmwareVersion == 1 && identity().Model != 4) return result::kReadFailed;
    // The tariff is sent as given, with no range check and no shift to zero-based.
    const uint8_t data[] = {tariff};
    const auto answer = query(kReadPowerLimit, data, 3);
    if (!answer) return result::kReadFailed;
    *value = decodePowerLimit(unsignedLittleEndian(*answer, 3), divisor_);
    return result::kOk;
}

uint8_t MeterNr::writePowerLimit(uint8_t tariff, double value) {
    if (identity().FirmwareVersion == 1 && identity().Model != 4) return result::kWriteFailed;
    const auto raw = encodePowerLimit(value, divisor_);
    if (!raw) return result::kWriteFailed;
    // The request is the tariff followed by the encoded limit in three little-endian bytes.
    std::vector<uint8_t> data{tariff};
    const auto bytes = littleEndianBytes(*raw, 3);
    data.insert(data.end(), bytes.begin(), bytes.end());
    return perform(kWritePowerLimit, data, result::kWriteFailed);
}

uint8_t MeterNr::allowLoadOff(uint8_t kind, uint8_t permission) {
    const auto command = allowOffCommand(kind);
    if (!command) return result::kReadFailed;
    const uint8_t data[] = {permission};
    // A failed exchange is reported as kReadFailed, the same code as an unknown kind.
    return perform(*command, data, result::kReadFailed);
}

uint8_t MeterNr::readRelayConfig(uint8_t relay, uint8_t* buffer) {
    // Only relays 0 and 1 exist.
    if (relay > kMostRelay) return result::kReadFailed;
    const uint8_t data[] = {relay};
    const auto answer = query(kReadRelayConfig, data, 1);
    if (!answer) return result::kReadFailed;
    // The byte lands at buffer[2 + relay], so the buffer must hold at least 4 bytes for relay 1.
    // The other bytes are left untouched.
    buffer[2 + relay] = (*answer)[0];
    return result::kOk;
}

uint8_t MeterNr::writeRelayConfig(uint8_t relay, uint8_t config) {
    if (relay > kMostRelay) return result::kWriteFailed;
    const uint8_t data[] = {relay, config};
    return perform(kWriteRelayConfig, data, result::kWriteFailed);
}

uint8_t MeterNr::switchLoad(uint8_t mode) {
    // Bit 1 switches on (else off); bit 0 picks the additional relay.
    const uint8_t data[] = {static_cast<uint8_t>(mode & 0x01)};
    return perform((mode & kSwitchOnBit) != 0 ? kLoadOn : kLoadOff, data, result::kWriteFailed);
}

uint8_t MeterNr::readRelayState(uint8_t* loadRelay, uint8_t* extraRelay) {
    const auto answer = query(kRelayState, {}, 1);
    if (!answer) return result::kReadFailed;
    *loadRelay = (*answer)[0] & 0x01;
    *extraRelay = ((*answer)[0] >> 1) & 0x01;
    return result::kOk;
}

uint8_t MeterNr::readLoadConfig(uint8_t* flag1, uint8_t* flag2, uint16_t* value) {
    if (!isCore2Model4()) return result::kReadFailed;
    const auto answer = query(kReadLoadConfig, {}, 3);
    if (!answer) return result::kReadFailed;
    const auto& d = *answer;
    *flag1 = d[0] & 0x01;
    *flag2 = (d[0] >> 1) & 0x01;
    *value = static_cast<uint16_t>(d[1] | d[2] << 8);
    return result::kOk;
}

uint8_t MeterNr::writeLoadConfig(uint8_t flag1, uint8_t flag2, uint16_t value) {
    if (!isCore2Model4()) return result::kWriteFailed;
    // This is the inverse of readLoadConfig's packing, and only the low bit of each flag is kept.
    const uint8_t data[] = {static_cast<uint8_t>((flag1 & 0x01) | (flag2 & 0x01) << 1),
                            static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    return perform(kWriteLoadConfig, data, result::kWriteFailed);
}

}  // namespace varkell::nr
