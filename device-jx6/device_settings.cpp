// Configuration, address, identity numbers, coefficients, passwords,
// battery resource, protection and load switches.

#include <algorithm>

#include "device-jx6/device.h"
#include "device-jx6/memory_map.h"
#include "device-jx6/numbers.h"
#include "device-jx6/result_codes.h"

namespace varkell::jx6 {

namespace {

// KT is accepted from 1 to 100.
constexpr uint8_t kMaxKt = 100;
constexpr uint8_t kMaxBatteryYears = 20;
// The battery resource is kept in months, and 255 marks it as unset; readBatteryResource passes
// 255 straight through.
constexpr uint8_t kBatteryUnset = 255;
// Subscriber text longer than this is refused with kWriteFailed before encoding.
constexpr std::size_t kMaxSubscriberText = 120;
// Only model code 32 can switch the load, and not in variants 1, 2, 11 or 12.
constexpr uint8_t kLoadControlModel = 32;

std::span<const uint8_t, 4> four(const CellBytes& bytes) {
    return std::span<const uint8_t, 4>(bytes.data(), 4);
}

bool offersLoadControl(uint8_t model, uint8_t variant) {
    return model == kLoadControlModel && variant != 1 && variant != 2 && variant != 11 &&
           variant != 12;
}

}  // namespace

uint8_t Device::readConfiguration(MeterConfig& config) {
    const auto cells = access_.readRam(cells::kConfig, 1);
    if (!cells) return result::kReadFailed;
    config = decodeConfigByte((*cells)[0]);
    return result::kOk;
}

uint8_t Device::writeConfiguration(const MeterConfig& config) {
    if (!hasAccess(1)) return result::kAccessRefused;
    // The new byte is built from config together with the current byte held in state_. A nullopt
    // result means the config cannot be encoded.
    const auto configByte = encodeConfigByte(config, state_.configByte);
    if (!configByte) return result::kInputError;
    const std::array<uint8_t, 1> data{*configByte};
    // The byte goes to RAM first, then to state_ together with its divisor, then to the EEPROM
    // copy. If the EEPROM write fails, RAM and state_ already hold the new byte.
    if (!access_.writeRam(cells::kConfig, data)) return result::kWriteFailed;
    state_.configByte = *configByte;
    state_.divisor = divisorOf(*configByte);
    if (!access_.writeEeprom(cells::kConfigKept, data)) return result::kWriteFailed;
    return result::kOk;
}

uint8_t Device::readNetworkAddress(uint8_t& address) {
    const auto cells = access_.readRam(cells::kNetworkAddress, 1);
    if (!cells) return result::kReadFailed;
    address = (*cells)[0];
    return result::kOk;
}

uint8_t Device::writeNetworkAddress(uint8_t address) {
    if (!hasAccess(1)) return result::kAccessRefused;
    const std::array<uint8_t, 1> data{address};
    // Here the EEPROM copy goes first and RAM second, and state_ is updated only after both
    // succeed.
    if (!access_.writeEeprom(cells::kNetworkAddressKept, data)) return result::kWriteFailed;
    if (!access_.writeRam(cells::kNetworkAddress, data)) return result::kWriteFailed;
    state_.networkAddress = address;
    return result::kOk;
}

uint8_t Device::readFactoryNumber(std::string& text) {
    const auto cells = access_.readEeprom(cells::kFactoryNumber, 4);
    if (!cells) return result::kReadFailed;
    // The four EEPROM cells are decoded by decodeFactoryNumber; showJournal compares the result
    // against the history cache.
    text = decodeFactoryNumber(four(*cells));
    return result::kOk;
}

uint8_t Device::writeFactoryNumber(std::string_view text) {
    // Changing the factory number needs access level 2.
    if (!hasAccess(2)) return result::kAccessRefused;
    const auto cells = encodeFactoryNumber(text);
    if (!cells) return result::kInputError;
    return access_.writeEeprom(cells::kFactoryNumber, *cells) ? result::kOk : result::kWriteFailed;
}

uint8_t Device::readSubscriberNumber(std::string& text) {
    const auto low = access_.readEeprom(cells::kSubscriberLow, 4);
    if (!low) return result::kReadFailed;
    const auto high = access_.readEeprom(cells::kSubscriberHigh, 4);
    if (!high) return result::kReadFailed;
    text = decodeSubscriberNumber(four(*low), four(*high));
    return result::kOk;
}

uint8_t Device::writeSubscriberNumber(std::string_view text) {
    if (!hasAccess(1)) return result::kAccessRefused;
    if (text.size() > kMaxSubscriberText) return result::kWriteFailed;
    const auto cells = encodeSubscriberNumber(text);
    if (!cells) return result::kInputError;
    // The low half is written first, so a failure on the high half leaves only the low half
    // changed.
    if (!access_.writeEeprom(cells::kSubscriberLow, cells->low)) return result::kWriteFailed;
    if (!access_.writeEeprom(cells::kSubscriberHigh, cells->high)) return result::kWriteFailed;
    return result::kOk;
}

uint8_t Device::readKd(uint8_t& kd) {
    const auto cells = access_.readRam(cells::kKdNegated, 1);
    if (!cells) return result::kReadFailed;
    // Negating the byte undoes the stored negation, so 0xFD reads as 3.
    kd = static_cast<uint8_t>(-(*cells)[0]);
    return result::kOk;
}

uint8_t Device::writeKd(uint8_t kd) {
    if (!hasAccess(2)) return result::kAccessRefused;
    // A KD of 0 is refused; readPower treats that value as bad data.
    if (kd == 0) return result::kCoefficientOutOfRange;
    // The meter keeps KD negated.
    const std::array<uint8_t, 1> data{static_cast<uint8_t>(-kd)};
    // RAM is written before the EEPROM copy, and a failed EEPROM write leaves only RAM changed.
    if (!access_.writeRam(cells::kKdNegated, data)) return result::kWriteFailed;
    if (!access_.writeEeprom(cells::kKdKept, data)) return result::kWriteFailed;
    return result::kOk;
}

uint8_t Device::readKt(uint8_t& kt) {
    const auto cells = access_.readRam(cells::kKt, 1);
    if (!cells) return result::kReadFailed;
    kt = (*cells)[0];
    return result::kOk;
}

uint8_t Device::writeKt(uint8_t kt) {
    if (!hasAccess(1)) return result::kAccessRefused;
    // Values outside 1 to kMaxKt are refused before anything is written.
    if (kt < 1 || kt > kMaxKt) return result::kCoefficientOutOfRange;
    const std::array<uint8_t, 1> data{kt};
    if (!access_.writeRam(cells::kKt, data)) return result::kWriteFailed;
    if (!access_.writeEeprom(cells::kKtKept, data)) return result::kWriteFailed;
    return result::kOk;
}

uint8_t Device::writePassword(uint8_t number, uint32_t value) {
    if (!hasAccess(1)) return result::kAccessRefused;
    // Numbers above 2 return kNoError without writing anything.
    if (number > 2) return result::kNoError;
    // The value is written big-endian, the order in which password1 reads it back.
    const std::array<uint8_t, 4> data{static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                                      static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    // Each password occupies four cells, so password n starts at kPasswords + 4n.
    if (!access_.writeEeprom(static_cast<uint16_t>(cells::kPasswords + 4 * number), data))
        return result::kWriteFailed;
    // Passwords 1 and 2 are the ones the library signs its requests with.
    if (number < 2) state_.password = value;
    // Password 0 is the one password1() reads, so its cache is refreshed here as well.
    if (number == 0) password1_ = value;
    return result::kOk;
}

uint8_t Device::readBatteryResource(uint8_t& percent) {
    const auto cells = access_.readEeprom(cells::kBatteryResource, 2);
    if (!cells) return result::kReadFailed;
    const uint8_t d1 = (*cells)[0];
    const uint8_t d2 = (*cells)[1];
    // The percentage left; a remainder above the whole resource reads as
    // unknown rather than wrapping around.
    percent = (d1 == 0 || d1 == kBatteryUnset) ? d1
                                              : static_cast<uint8_t>(std::min(d2 * 100 / d1, 255));
    return result::kOk;
}

uint8_t Device::writeBatteryResource(uint8_t years) {
    if (!hasAccess(1)) return result::kAccessRefused;
    // Years above 20 are refused, so the largest value, 240 months, fits in a byte.
    if (years > kMaxBatteryYears) return result::kWriteFailed;
    // 0 years stores 255, the unset mark; otherwise both bytes get the same month count, so the
    // remainder starts equal to the whole resource.
    const uint8_t months = years == 0 ? kBatteryUnset : static_cast<uint8_t>(years * 12);
    const std::array<uint8_t, 2> data{months, months};
    if (!access_.writeEeprom(cells::kBatteryResource, data)) return result::kWriteFailed;
    // After the resource is written, the battery bit of the status byte is cleared.
    return updateStatusByte(cells::kBatteryBit, 0) ? result::kOk : result::kWriteFailed;
}

uint8_t Device::readMeterFlag(uint8_t& flag) {
    // After the access check, the flag always reads 0.
    if (!hasAccess(3)) return result::kAccessRefused;
    flag = 0;
    return result::kOk;
}

uint8_t Device::writeMeterFlag() {
    // Once access is granted, every write returns kWriteFailed.
    if (!hasAccess(3)) return result::kAccessRefused;
    return result::kWriteFailed;
}

uint8_t Device::switchLoad(uint8_t mode, uint8_t& connected) {
    // Mode 0 reports the connection, 1 clears the disconnected bit, 2 sets it, and 3 returns kOk
    // without writing.
    if (mode > 3) return result::kReadFailed;
    const auto status = access_.readRam(cells::kStatus, 1);
    if (!status) return result::kReadFailed;
    uint8_t value = (*status)[0];
    switch (mode) {
        case 0:
            connected = (value & cells::kLoadDisconnected) ? 0 : 1;
            return result::kOk;
        case 1: value &= static_cast<uint8_t>(~cells::kLoadDisconnected); break;
        case 2: value |= cells::kLoadDisconnected; break;
        default: return result::kOk;
    }
    // The rest of the status byte is written back as it was read.
    return access_.writeRam(cells::kStatus, std::span(&value, 1)) ? result::kOk : result::kWriteFailed;
}

uint8_t Device::clearSeal() {
    const auto status = access_.readRam(cells::kStatus, 1);
    if (!status) return result::kReadFailed;
    // Only the seal bit is cleared; the other status bits are written back unchanged.
    const uint8_t value = (*status)[0] & static_cast<uint8_t>(~cells::kSealOpened);
    return access_.writeRam(cells::kStatus, std::span(&value, 1)) ? result::kOk : result::kWriteFailed;
}

int32_t Device::consumptionControl(uint8_t connect) {
    // connect is 0 to disconnect and 1 to connect; other values are refused.
    if (connect > 1) return result::kInputError;
    if (!offersLoadControl(state_.modelCode, state_.variantCode)) return result::kCommandFailed;
    const auto status = access_.readRam(cells::kStatus, 1);
    if (!status) return result::kReadFailed;
    const bool disconnected = ((*status)[0] & cells::kLoadDisconnected) != 0;
    // When the load is already in the requested state, no command is sent.
    if (disconnected == (connect == 0)) return result::kOk;
    const uint16_t command = connect == 0 ? cells::kDisconnectLoad : cells::kConnectLoad;
    // The command goes to the meter with argument 1, and a failed send reports kCommandFailed.
    return access_.sendCommand(command, 1) ? result::kOk : result::kCommandFailed;
}

}  // namespace varkell::jx6
