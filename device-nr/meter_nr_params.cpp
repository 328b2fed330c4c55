// Configuration, switches, coefficients, address, passwords, meter code,
// factory and subscriber numbers, battery resource.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "device-nr/config_codec.h"
#include "device-nr/meter_nr.h"
#include "device-nr/number_blocks.h"
#include "device-nr/result_codes.h"

namespace varkell::nr {

namespace {

constexpr uint16_t kReadConfig = 0x101;
constexpr uint16_t kWriteConfig = 0x102;
constexpr uint16_t kSetInterval = 0x104;
constexpr uint16_t kExternalTariffing = 0x105;
constexpr uint16_t kSummerWinter = 0x106;
constexpr uint16_t kWeekend = 0x107;
constexpr uint16_t kPasswordLock = 0x108;
constexpr uint16_t kUartConfig = 0x109;
constexpr uint16_t kDisplayTime = 0x10B;
constexpr uint16_t kWriteCurrentTariff = 0x011;
constexpr uint16_t kReadCurrentTariff = 0x12D;
constexpr uint16_t kClearTariffs = 0x14E;
constexpr uint16_t kWriteAddress = 0x116;
constexpr uint16_t kWritePassword = 0x117;
constexpr uint16_t kReadSubscriber = 0x118;
constexpr uint16_t kReadFactory = 0x11A;
constexpr uint16_t kReadBattery = 0x126;
constexpr uint16_t kWriteBattery = 0x127;
constexpr uint16_t kReadCode = 0x128;
constexpr uint16_t kWriteCode = 0x129;
constexpr std::size_t kCodeAnswer = 14;

// KK, and any value the switch does not list, gives 0x114. Writes use the read command plus one.
uint16_t coefficientReadCommand(Coefficient which) {
    switch (which) {
        case Coefficient::KT: return 0x110;
        case Coefficient::KD: return 0x112;
        case Coefficient::KK: break;
    }
    return 0x114;
}

// The write command follows its read command.
uint16_t numberReadCommand(NumberKind kind) {
    return kind == NumberKind::Factory ? kReadFactory : kReadSubscriber;
}

// The remaining battery resource in percent, rounded up to the next step of 5.
uint8_t core2BatteryPercent(int value) {
    return static_cast<uint8_t>(std::min(100, value / 5 * 5 + 5));
}

}  // namespace

// Only the interval code and the exponent are copied into description_.Config. divisor_ changes
// for every later scaled read and limit.
void MeterNr::adoptConfig(const FullMeterConfig& config) {
    divisor_ = divisorFor(config.DecimalExponent);
    description_.Config.IntervalCode = config.IntervalCode;
    description_.Config.DecimalExponent = config.DecimalExponent;
}

uint8_t MeterNr::readConfiguration(FullMeterConfig* config) {
    const auto answer = query(kReadConfig, {}, kConfigBytes);
    if (!answer) return result::kReadFailed;
    *config = decodeConfig(*answer);
    // The caller gets the whole configuration, while description_ takes only the fields
    // adoptConfig copies.
    adoptConfig(*config);
    return result::kOk;
}

uint8_t MeterNr::writeConfiguration(const FullMeterConfig& config) {
    const auto bytes = encodeConfig(config);
    if (!bytes) return result::kWriteFailed;
    // The scale is the written exponent's from the moment the write goes
    // out, whatever the meter answers.
    divisor_ = divisorFor(config.DecimalExponent);
    // When the meter refuses, divisor_ has already changed but description_.Config still holds the
    // old fields.
    if (perform(kWriteConfig, *bytes, result::kWriteFailed) != result::kOk) return result::kWriteFailed;
    adoptConfig(config);
    return result::kOk;
}

uint8_t MeterNr::readMeterFlag(uint8_t* value) {
    const auto answer = query(kReadConfig, {}, kConfigBytes);
    if (!answer) return result::kReadFailed;
    const FullMeterConfig config = decodeConfig(*answer);
    // Unlike readConfiguration, this stores the whole decoded configuration in description_.
    description_.Config = config;
    adoptConfig(config);
    *value = config.ProtectionBit == 0 ? 1 : 0;
    return result::kOk;
}

uint8_t MeterNr::readFactoryNumberFlag(uint8_t* value) {
    // This configuration read is neither stored nor adopted; only the factory-number mark is taken
    // from it.
    const auto answer = query(kReadConfig, {}, kConfigBytes);
    if (!answer) return result::kReadFailed;
    *value = factoryNumberWritten(*answer) ? 1 : 0;
    return result::kOk;
}

uint8_t MeterNr::switchCommand(uint16_t command, uint8_t value) {
    // Only 0 and 1 are sent; any other value fails without an exchange.
    if (value > 1) return result::kWriteFailed;
    const uint8_t data[] = {value};
    return perform(command, data, result::kWriteFailed);
}

uint8_t MeterNr::setInterval(uint8_t code) {
    // Codes 0 to 2 are accepted.
    if (code > 2) return result::kWriteFailed;
    const uint8_t data[] = {code};
    // The profile reader lays its intervals out by this code, so it follows
    // the meter only when the meter took it.
    if (perform(kSetInterval, data, result::kWriteFailed) != result::kOk) return result::kWriteFailed;
    description_.Config.IntervalCode = code;
    return result::kOk;
}

uint8_t MeterNr::setExternalTariffing(uint8_t value) { return switchCommand(kExternalTariffing, value); }
uint8_t MeterNr::setSummerWinterTime(uint8_t value) { return switchCommand(kSummerWinter, value); }
uint8_t MeterNr::setWeekendTariffing(uint8_t value) { return switchCommand(kWeekend, value); }
uint8_t MeterNr::setPasswordLock(uint8_t value) { return switchCommand(kPasswordLock, value); }

uint8_t MeterNr::writeUartConfig(uint8_t speedCode, uint8_t delayFlag) {
    if (speedCode > 7) return result::kWriteFailed;
    // The speed code takes the low bits, and bit 7 is set only when delayFlag is exactly 1. For
    // example, speed 5 with delay gives 0x85.
    const uint8_t data[] = {static_cast<uint8_t>(speedCode + (delayFlag == 1 ? 0x80 : 0))};
    return perform(kUartConfig, data, result::kWriteFailed);
}

uint8_t MeterNr::setDisplayTime(uint8_t value) {
    const uint8_t data[] = {value};
    return perform(kDisplayTime, data, result::kWriteFailed);
}

uint8_t MeterNr::writeCurrentTariff(uint8_t tariff) {
    // Tariffs 0 to 7 are accepted. The same command number serves broadcastCurrentTariff, but here
    // it goes to the addressed meter.
    if (tariff > 7) return result::kWriteFailed;
    const uint8_t data[] = {tariff};
    return perform(kWriteCurrentTariff, data, result::kWriteFailed);
}

uint8_t MeterNr::readCurrentTariff(uint8_t* tariff) {
    const auto answer = query(kReadCurrentTariff, {}, 1);
    if (!answer) return result::kReadFailed;
    *tariff = (*answer)[0];
    return result::kOk;
}

uint8_t MeterNr::clearTariffs() { return perform(kClearTariffs, {}, result::kWriteFailed); }

uint8_t MeterNr::readCoefficient(Coefficient which, uint8_t* value) {
    const auto answer = query(coefficientReadCommand(which), {}, 1);
    if (!answer) return result::kReadFailed;
    *value = (*answer)[0];
    return result::kOk;
}

uint8_t MeterNr::writeCoefficient(Coefficient which, uint8_t value) {
    const uint8_t data[] = {value};
    return perform(static_cast<uint16_t>(coefficientReadCommand(which) + 1), data, result::kWriteFailed);
}

uint8_t MeterNr::writeMeterAddress(int32_t address) {
    // On success head_.destination follows, so the next request reaches the meter at its new
    // address.
    if (address < 1 || address > 65534) return result::kBadAddress;
    const uint8_t data[] = {static_cast<uint8_t>(address & 0xFF), static_cast<uint8_t>(address >> 8)};
    if (perform(kWriteAddress, data, result::kWriteFailed) != result::kOk) return result::kWriteFailed;
    head_.destination = static_cast<uint16_t>(address);
    return result::kOk;
}

uint8_t MeterNr::writeMeterPassword(uint8_t number, uint32_t value) {
    if (number > 2) return result::kWriteFailed;
    // The password number (0 to 2) is followed by the value in four little-endian bytes.
    const uint8_t data[] = {number,
                            static_cast<uint8_t>(value & 0xFF),
                            static_cast<uint8_t>((value >> 8) & 0xFF),
                            static_cast<uint8_t>((value >> 16) & 0xFF),
                            static_cast<uint8_t>(value >> 24)};
    return perform(kWritePassword, data, result::kWriteFailed);
}

// The answer layout is: byte 0 core type, byte 1 model, byte 2 firmware version, bytes 3 to 9 code
// bytes, then two single bytes, then the option word little-endian in bytes 12 and 13. Fields
// outside the answer, such as the firmware date, come from base.
std::optional<MeterIdentity> MeterNr::readIdentityCode(const MeterIdentity& base) {
    const auto answer = query(kReadCode, {}, kCodeAnswer);
    if (!answer) return std::nullopt;
    const auto& d = *answer;
    MeterIdentity identity = base;
    identity.CoreType = d[0];
    identity.Model = d[1];
    identity.FirmwareVersion = d[2];
    std::copy_n(d.begin() + 3, 7, identity.CodeBytes);
    identity.CodeByte26 = d[10];
    identity.CodeByte27 = d[11];
    identity.OptionWord = static_cast<uint16_t>(d[12] | d[13] << 8);
    return identity;
}

uint8_t MeterNr::readMeterCode(MeterIdentity* identity) {
    const auto code = readIdentityCode(*identity);
    if (!code) return result::kReadFailed;
    *identity = *code;
    return result::kOk;
}

// The 12 bytes repeat bytes 3 to 13 of the read layout, without core type, model or version, and
// end with a zero byte.
uint8_t MeterNr::writeMeterCode(const MeterIdentity& identity) {
    std::array<uint8_t, 12> data{};
    std::copy_n(identity.CodeBytes, 7, data.begin());
    data[7] = identity.CodeByte26;
    data[8] = identity.CodeByte27;
    data[9] = static_cast<uint8_t>(identity.OptionWord & 0xFF);
    data[10] = static_cast<uint8_t>(identity.OptionWord >> 8);
    data[11] = 0;
    return perform(kWriteCode, data, result::kWriteFailed);
}

// Blocks are asked for one by one until the reader reports finished or kNumberBlockCount is
// reached. Any failed query or rejected block gives kReadFailed. The text and its terminator are
// copied, so buffer must fit them.
uint8_t MeterNr::readNumber(NumberKind kind, char* buffer) {
    NumberReader reader;
    for (uint8_t block = 0; block < kNumberBlockCount && !reader.finished(); ++block) {
        const uint8_t data[] = {block};
        const auto answer = query(numberReadCommand(kind), data, 0);
        if (!answer || !reader.addBlock(*answer)) return result::kReadFailed;
    }
    const std::string text = reader.text();
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return result::kOk;
}

uint8_t MeterNr::writeNumber(NumberKind kind, const char* text) {
    // A null text is treated as an empty number.
    const std::string_view number = text != nullptr ? std::string_view(text) : std::string_view();
    if (number.size() > kMaxNumberLength) return result::kBadInput;
    const auto command = static_cast<uint16_t>(numberReadCommand(kind) + 1);
    const auto blocks = numberToBlocks(number);
    // Each block goes out with its index in front, 1 + kNumberBlockSize bytes. A failure stops the
    // loop, but earlier blocks stay written.
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        std::array<uint8_t, 1 + kNumberBlockSize> data{};
        data[0] = static_cast<uint8_t>(b);
        std::copy(blocks[b].begin(), blocks[b].end(), data.begin() + 1);
        if (perform(command, data, result::kWriteFailed) != result::kOk) return result::kWriteFailed;
    }
    return result::kOk;
}

uint8_t MeterNr::readBattery(uint8_t* percent) {
    const MeterIdentity& id = identity();
    const bool core2Known = id.CoreType == 2 && (id.Model >= 1 && id.Model <= 4);
    // Core types other than 1 and 2 fail. Core type 2 models outside 1 to 4 return kOk with no
    // query and *percent untouched.
    if (id.CoreType != 1 && id.CoreType != 2) return result::kReadFailed;
    if (id.CoreType == 2 && !core2Known) return result::kOk;
    const auto answer = query(kReadBattery, {}, 2);
    if (!answer) return result::kReadFailed;
    const uint8_t d1 = (*answer)[0];
    const uint8_t d2 = (*answer)[1];
    if (id.CoreType == 1) {
        // A d2 of 255 is passed on as 255, and a d1 of 0 gives 0 instead of a division. Otherwise
        // the percent is d2 / d1 rounded; for example, d1 200 and d2 150 give 75.
        if (d2 == 255) {
            *percent = 255;
        } else if (d1 == 0) {
            *percent = 0;
        } else {
            // A resource above the full one is shown as full, not wrapped.
            *percent = static_cast<uint8_t>(std::min<long>(100, std::lround(d2 * 100.0 / d1)));
        }
        return result::kOk;
    }
    // On core type 2, values below 100 give 0. Model 3 counts d2 - 100 once and other models
    // twice; for example, model 1 with d2 120 gives 40 and then 45.
    if (d2 < 100) {
        *percent = 0;
    } else {
        const int value = id.Model == 3 ? d2 - 100 : (d2 - 100) * 2;
        *percent = core2BatteryPercent(value);
    }
    return result::kOk;
}

uint8_t MeterNr::writeBattery(uint8_t years) {
    // The resource goes in months in one byte; 255 stands for none.
    constexpr uint8_t kMostYears = 21;
    if (years > kMostYears) return result::kWriteFailed;
    // 0 years is sent as 255. For example, 5 years is 60 months, and the limit of 21 gives 252,
    // which still fits the byte.
    const uint8_t data[] = {static_cast<uint8_t>(years == 0 ? 255 : years * 12)};
    return perform(kWriteBattery, data, result::kWriteFailed);
}

}  // namespace varkell::nr
