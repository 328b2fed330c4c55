// The request exchange, the raw link operations and the broadcasts.

#include <algorithm>

#include "device-nr/clock_codec.h"
#include "device-nr/meter_nr.h"
#include "device-nr/result_codes.h"

namespace varkell::nr {

namespace {
constexpr uint16_t kPing = 0x001;
constexpr uint16_t kTimeSync = 0x003;
constexpr uint16_t kCurrentTariff = 0x011;
constexpr uint16_t kSealTest = 0x14F;
}  // namespace

// Only references are kept, so the link, the clock and the messages object must outlive this
// meter.
MeterNr::MeterNr(Link& link, const platform::Clock& clock, UserMessages& messages)
    : link_(link), messages_(messages), meterClock_(clock) {}

// When the packet cannot be built or sent, the result keeps its default outcome. Once sent, the
// outcome is NoAnswer until a parsable answer arrives. A non-executed answer class is Refused, and
// data is returned only when Executed.
MeterNr::Exchanged MeterNr::exchange(uint16_t command, std::span<const uint8_t> data) {
    Exchanged result;
    const auto packet = buildRequestPacket(head_, command, data);
    if (!packet) return result;
    std::copy(data.begin(), data.end(), dataBuffer_.begin());
    // Nothing of an earlier answer may be read as this one's.
    std::fill(dataBuffer_.begin() + 1, dataBuffer_.end(), 0);
    if (!link_.send(*packet)) return result;
    result.outcome = Outcome::NoAnswer;
    // The protocol library keeps late answers to earlier requests off the line.
    const auto bytes = link_.receive();
    if (!bytes) return result;
    auto answer = parseAnswerPacket(*bytes);
    if (!answer) return result;
    // The answer data is mirrored into dataBuffer_ from index 1, even when the answer turns out to
    // be refused.
    std::copy(answer->data.begin(), answer->data.end(), dataBuffer_.begin() + 1);
    if (answer->answerClass != kClassExecuted) {
        result.outcome = Outcome::Refused;
        return result;
    }
    result.outcome = Outcome::Executed;
    result.data = std::move(answer->data);
    return result;
}

// Returns nullopt unless the command was executed and at least `minimum` bytes came back. A
// minimum of 0 accepts an empty answer.
std::optional<std::vector<uint8_t>> MeterNr::query(uint16_t command, std::span<const uint8_t> data,
                                                   std::size_t minimum) {
    auto answer = exchange(command, data);
    if (answer.outcome != Outcome::Executed || answer.data.size() < minimum) return std::nullopt;
    return std::move(answer.data);
}

// The answer data is dropped. The caller picks the code to return for any outcome other than
// Executed.
uint8_t MeterNr::perform(uint16_t command, std::span<const uint8_t> data, uint8_t failure) {
    return exchange(command, data).outcome == Outcome::Executed ? result::kOk : failure;
}

void MeterNr::setAddress(int32_t address) {
    // Only the low 16 bits of the address are kept, as in connect.
    head_.destination = static_cast<uint16_t>(static_cast<uint32_t>(address) & 0xFFFF);
}

uint8_t MeterNr::writeCommand(uint16_t command, uint8_t dataLength) {
    // Lengths above kMaxDataSize are refused before anything is sent.
    if (dataLength > kMaxDataSize) return result::kNotConnected;
    // The buffer is copied first: the exchange writes into it.
    const std::array<uint8_t, 16> data = dataBuffer_;
    return perform(command, std::span(data).first(dataLength), result::kNotConnected);
}

uint8_t MeterNr::ping() { return perform(kPing, {}, result::kNoAnswer); }

uint8_t MeterNr::broadcast(uint16_t command, std::span<const uint8_t> data) {
    const uint16_t saved = head_.destination;
    // The destination is restored right after the exchange, whatever its outcome, so later
    // requests go to the addressed meter again.
    head_.destination = kBroadcastAddress;
    // No meter answers a broadcast, so only a request that never left is an error.
    const Outcome outcome = exchange(command, data).outcome;
    head_.destination = saved;
    return outcome == Outcome::NotSent ? result::kNotConnected : result::kOk;
}

uint8_t MeterNr::broadcastPing() { return broadcast(kPing, {}); }

uint8_t MeterNr::broadcastTimeSync() { return broadcast(kTimeSync, {}); }

uint8_t MeterNr::broadcastCurrentTariff(uint8_t tariff) {
    const uint8_t data[] = {tariff};
    return broadcast(kCurrentTariff, data);
}

uint8_t MeterNr::broadcastCorrectionTime(DateTime value) {
    const auto data = encodeClockWrite(ClockKind::Full, value);
    if (!data) return result::kWriteFailed;
    return broadcast(clockWriteCommand(ClockKind::Full), *data);
}

uint8_t MeterNr::testSeal() {
    // The meter's own address is sent as little-endian data, which names one meter inside a
    // broadcast.
    const uint8_t data[] = {static_cast<uint8_t>(head_.destination & 0xFF),
                            static_cast<uint8_t>(head_.destination >> 8)};
    return broadcast(kSealTest, data);
}

}  // namespace varkell::nr
