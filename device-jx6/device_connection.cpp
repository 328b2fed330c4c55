// Connection, meter description and the link operations.

#include <charconv>

#include "device-jx6/calendar.h"
#include "device-jx6/clock_cells.h"
#include "device-jx6/device.h"
#include "device-jx6/memory_map.h"
#include "device-jx6/numbers.h"
#include "device-jx6/result_codes.h"

namespace varkell::jx6 {

namespace {

// The level that grantFullAccess and connect give; writes check it with hasAccess(1).
constexpr uint8_t kFullAccess = 3;
constexpr uint8_t kCurrentDateItem = 0xF4;

// The password text as a decimal 64-bit number; text that does not convert
// gives 0, as the meter's own tools treat it.
int64_t passwordNumber(std::optional<std::string_view> text) {
    // Leading spaces, tabs and one plus sign are skipped. For example, " +1234" gives 1234, while
    // "12a" or an empty text gives 0.
    if (!text) return 0;
    std::string_view digits = *text;
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) digits.remove_prefix(1);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return 0;
    return value;
}

// The cell holds KD negated modulo 256, so cell 0xFE gives KD 2.
uint8_t kdFromCell(uint8_t cell) { return static_cast<uint8_t>(-cell); }

}  // namespace

// access_ keeps a reference to state_, which is declared first in the class and so is built first.
Device::Device(Link& link, const platform::Clock& monotonic, const WallClock& wallClock)
    : meterClock_(monotonic), wallClock_(wallClock), access_(link, state_) {}

void Device::grantFullAccess() { state_.accessLevel = kFullAccess; }

// Keeps two values in step: the last clock value, which bounds the channel windows and fills the
// description, and the running meter clock.
void Device::setClocks(DateTime value) {
    state_.lastClockValue = value;
    meterClock_.set(value);
}

ConnectOutcome Device::connect(const ConnectArguments& arguments) {
    // Access is reset to full on every connect, before anything can fail.
    grantFullAccess();
    state_.cell0 = arguments.cell0;
    state_.secondAddress = static_cast<uint8_t>(arguments.secondAddressCell);
    state_.cell2 = arguments.cell2;
    state_.networkAddress = static_cast<uint8_t>(arguments.networkAddressCell);
    state_.cell8 = arguments.cell8;
    state_.userLevel = static_cast<uint8_t>(arguments.userLevelCell);
    if (arguments.extraText) state_.extraText = std::string(*arguments.extraText);

    const int64_t password = passwordNumber(arguments.passwordText);
    // A password of 2^32 or more does not fit the 32-bit field, and the connect ends with
    // kNoAnswer before any traffic.
    if (password >= (int64_t{1} << 32)) return {result::kNoAnswer, std::nullopt};
    state_.password = static_cast<uint32_t>(password);

    // At the broadcast address a link test goes out first, and if it fails the connect reports
    // kReadFailed.
    if (state_.networkAddress == kBroadcastNetworkAddress &&
        !access_.sendCommand(cells::kLinkTest, 0))
        return {result::kReadFailed, std::nullopt};

    // A meter that refuses the first read has heard us and turned the
    // password down: that is no missing meter. Once it has answered, a
    // refusal is a fault like any other.
    const auto config = access_.readRam(cells::kConfig, 1);
    if (!config) return {access_.lastRefused() ? result::kAccessRefused : result::kNoAnswer, std::nullopt};
    const ConnectOutcome noAnswer{result::kNoAnswer, std::nullopt};
    state_.configByte = (*config)[0];
    // The divisor used for every energy value is derived here, so it changes only on connect.
    state_.divisor = divisorOf(state_.configByte);

    const auto model = access_.readEeprom(cells::kModelVariant, 2);
    if (!model) return noAnswer;
    state_.modelCode = (*model)[0];
    state_.variantCode = (*model)[1];

    const auto date = access_.readRam(kRamDate, 3);
    if (!date) return noAnswer;
    const auto time = access_.readRam(kRamTime, 3);
    if (!time) return noAnswer;
    const std::span<const uint8_t, 3> dateBytes(date->data(), 3);
    const std::span<const uint8_t, 3> timeBytes(time->data(), 3);
    state_.summerTime = decodeDateCells(dateBytes).summerTime;
    const auto meterDate = dateFromCells(dateBytes);
    const auto meterTime = timeFromCells(timeBytes);
    // Unreadable clock cells do not fail the connect; the clocks are set to 0 instead.
    setClocks(meterDate && meterTime ? *meterDate + *meterTime : 0.0);

    // The check result is 2 when no factory-number check was asked for. Otherwise it is 1 on a
    // match and 0 on a mismatch.
    ConnectOutcome outcome{result::kOk, uint8_t{2}};
    if (arguments.checkFlag == 1) {
        const auto number = access_.readEeprom(cells::kFactoryNumber, 4);
        if (!number) return noAnswer;
        const std::string stored = factoryNumberHex(std::span<const uint8_t, 4>(number->data(), 4));
        outcome.checkResult = stored == arguments.expectedFactoryNumber ? 1 : 0;
    }
    // connected is set only after every read above has answered.
    state_.connected = true;
    return outcome;
}

std::optional<DescriptionHead> Device::description() {
    if (!state_.connected) return std::nullopt;
    const auto kd = access_.readRam(cells::kKdNegated, 1);
    if (!kd) return std::nullopt;
    DescriptionHead head;
    head.modelCode = state_.modelCode;
    head.variantCode = state_.variantCode;
    // Example: KD 2 at network address 5 gives 2*256 + 5 = 517. Only KD is read fresh; the
    // configuration is decoded from the byte kept at connect.
    head.kdAndAddress = uint32_t{kdFromCell((*kd)[0])} * 256 + state_.networkAddress;
    head.config = decodeConfigByte(state_.configByte);
    head.lastClockValue = state_.lastClockValue;
    return head;
}

// Returns 2 when the meter answers the link test and 0 otherwise.
uint8_t Device::connectTest() { return access_.sendCommand(cells::kLinkTest, 1) ? 2 : 0; }

uint8_t Device::broadcastTimeSync() {
    // Only this request goes to every meter; the next ones go to ours again.
    const uint8_t address = state_.networkAddress;
    // The send result is ignored and kOk is always returned; the meter's own address is restored
    // right after.
    state_.networkAddress = kBroadcastNetworkAddress;
    access_.sendCommand(cells::kBroadcastTimeSync, 0);
    state_.networkAddress = address;
    return result::kOk;
}

uint8_t Device::showCurrentDate() {
    const uint8_t item = kCurrentDateItem;
    // Writes the current-date item into the display cell, returning 1 when the write succeeds and
    // 0 when it fails.
    return access_.writeRam(cells::kDisplayItem, std::span(&item, 1)) ? 1 : 0;
}

}  // namespace varkell::jx6
