// Opening the connection and handing out the meter description.

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "device-nr/clock_codec.h"
#include "device-nr/config_codec.h"
#include "device-nr/date_time.h"
#include "device-nr/meter_nr.h"
#include "device-nr/result_codes.h"

namespace varkell::nr {

namespace {

constexpr uint16_t kIdentify = 0x100;
constexpr uint16_t kReadConfig = 0x101;
constexpr uint16_t kReadKD = 0x112;
// Bytes 0 to 2 are core type, model and firmware version. Bytes 3 to 5 are the BCD date that
// firmwareDate reads, so shorter answers are refused before that function indexes them.
constexpr std::size_t kIdentityAnswer = 6;
constexpr std::size_t kMaxExtraText = 255;

struct FirmwareLimit {
    uint8_t coreType;
    uint8_t model;
    uint8_t highestVersion;
};
// The firmware versions this library knows how to talk to.
constexpr std::array<FirmwareLimit, 6> kFirmwareLimits{{
    {1, 1, 3}, {1, 2, 2}, {2, 1, 4}, {2, 2, 3}, {2, 3, 3}, {2, 4, 1},
}};

// A meter passes when a row matches its core type and model and its version is at most that row's
// highest. For example, core 2 model 3 version 3 passes and version 4 fails. A pair absent from
// the table fails whatever its version.
bool firmwareSupported(const MeterIdentity& identity) {
    return std::any_of(kFirmwareLimits.begin(), kFirmwareLimits.end(), [&](const FirmwareLimit& l) {
        return l.coreType == identity.CoreType && l.model == identity.Model &&
               identity.FirmwareVersion <= l.highestVersion;
    });
}

// Core type 1 firmware older than this speaks an earlier command set.
DateTime oldestCore1Firmware() { return *makeDate(2007, 4, 4); }

// Bytes 3, 4 and 5 are day, month and two-digit year in BCD. For example, 0x04 0x04 0x07 gives 4
// April 2007. Any non-BCD byte gives nullopt, which connect stores as 0.
std::optional<DateTime> firmwareDate(std::span<const uint8_t> d) {
    if (!isBcd(d[3]) || !isBcd(d[4]) || !isBcd(d[5])) return std::nullopt;
    return makeDate(2000 + fromBcd(d[5]), fromBcd(d[4]), fromBcd(d[3]));
}

}  // namespace

// One leading '+' is dropped. The rest must then parse entirely as a decimal int32. Null, empty,
// trailing characters or overflow all give 0. A negative text such as "-1" parses and is cast,
// giving 0xFFFFFFFF.
uint32_t parsePassword(const char* text) {
    if (text == nullptr) return 0;
    std::string_view digits(text);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return 0;
    return static_cast<uint32_t>(value);
}

// Every exchange builds its packet from head_, so the header fields must be set before the first
// request. connected_ is set only at the very end. Any early return therefore leaves the object
// unconnected, with head_ and parts of description_ already overwritten.
int32_t MeterNr::connect(const ConnectArguments& arguments, uint8_t* checkResult) {
    if (connected_) return result::kAlreadyConnected;
    // Only the low 16 bits are kept; for example, 0x12345 becomes address 0x2345.
    head_.source = static_cast<uint16_t>(arguments.sourceCell & 0xFFFF);
    head_.destination = static_cast<uint16_t>(arguments.destinationCell & 0xFFFF);
    extraCell_ = arguments.extraCell;
    userLevel_ = static_cast<uint8_t>(arguments.userLevelCell & 0xFF);
    if (arguments.extraText != nullptr) {
        // extraText_ is replaced only when text is given, and strnlen caps it at 255 characters.
        extraText_.assign(arguments.extraText, strnlen(arguments.extraText, kMaxExtraText));
    }
    head_.password = parsePassword(arguments.passwordText);

    if (head_.destination == kBroadcastAddress && ping() != result::kOk) return result::kNoAnswer;

    // The identity is checked before anything of it is kept. A meter that
    // refuses it has heard us and turned the password down.
    const Exchanged answer = exchange(kIdentify, {});
    if (answer.outcome == Outcome::Refused) return result::kAccessRefused;
    if (answer.outcome != Outcome::Executed || answer.data.size() < kIdentityAnswer) return result::kNoAnswer;
    const auto& d = answer.data;
    // Core types other than 1 and 2, or models above 4, are reported as no answer rather than as
    // refused.
    if ((d[0] != 1 && d[0] != 2) || d[1] > 4) return result::kNoAnswer;
    // Starting from the stored identity keeps fields the identify answer lacks, such as the code
    // bytes and the option word.
    MeterIdentity identity = description_.Identity;
    identity.CoreType = d[0];
    identity.Model = d[1];
    identity.FirmwareVersion = d[2];
    identity.FirmwareDate = firmwareDate(d).value_or(0);
    description_.Identity = identity;

    if (identity.CoreType == 1 && identity.FirmwareDate < oldestCore1Firmware()) return result::kNoAnswer;

    const auto clock = query(clockReadCommand(ClockKind::Full), {}, 7);
    // A clock that cannot be read or decoded does not stop the connection. The user is warned and
    // the cached clock is set to 0.
    const auto clockValue = clock ? decodeClockRead(ClockKind::Full, *clock, 0) : std::nullopt;
    if (clockValue) {
        meterClock_.set(*clockValue);
    } else {
        messages_.warn("Ошибка!", "Счетчик имеет сбой часов реального времени");
        meterClock_.set(0);
    }

    const auto config = query(kReadConfig, {}, kConfigBytes);
    if (!config) return result::kNoAnswer;
    description_.Config = decodeConfig(*config);
    // From here on, divisor_ follows the meter's decimal exponent; every scaled read divides by
    // it.
    adoptConfig(description_.Config);

    // This check runs after the configuration read. A rejected meter therefore still leaves its
    // configuration in description_.
    if (!firmwareSupported(identity)) {
        messages_.warn("Внимание!",
                       "Программа не поддерживает данную версию прошивки счетчика. Пожалуйста, "
                       "обновите программу.");
        return result::kNoAnswer;
    }

    if (identity.CoreType == 1) {
        // Only core type 1 needs the code read, and only its option word is kept.
        const auto code = readIdentityCode(identity);
        if (!code) return result::kNoAnswer;
        description_.Identity.OptionWord = code->OptionWord;
    }

    if (checkResult != nullptr) *checkResult = 2;

    const auto kd = query(kReadKD, {}, 1);
    if (!kd) return result::kNoAnswer;
    // KD is kept so that getMeterDescription can hand it out without asking again.
    description_.KD = (*kd)[0];

    connected_ = true;
    return result::kOk;
}

int32_t MeterNr::disconnect() {
    connected_ = false;
    return result::kOk;
}

// The identity code is read again on each call, and a core type other than 1 or 2 is reported as
// kNotConnected. out->FactoryNumber receives all 256 bytes of the local buffer, so it must be at
// least that large.
uint8_t MeterNr::getMeterDescription(MeterDescription* out) {
    if (!connected_) return result::kNotConnected;
    const auto code = readIdentityCode(description_.Identity);
    if (!code || (code->CoreType != 1 && code->CoreType != 2)) return result::kNotConnected;
    description_.Identity = *code;
    *out = description_;

    std::array<char, 256> factory{};
    if (readNumber(NumberKind::Factory, factory.data()) != result::kOk) return result::kNotConnected;
    std::memcpy(out->FactoryNumber, factory.data(), factory.size());
    // The mark is set only in the caller's copy, not in description_.
    if (description_.Identity.CoreType == 2) out->Config.CoreType2Mark = 1;
    out->MeterClock = meterClock_.now();
    out->KD = description_.KD;
    out->MeterAddress = head_.destination;
    return result::kOk;
}

}  // namespace varkell::nr
