/*
 * Connects the meter core to a simulated meter in process and records the message boxes shown
 * meanwhile. send frames a request and passes it to the simulated peer. The peer's reply bytes
 * wait in pending_ until the next receive decodes the first frame from them, and queued
 * answersInstead payloads take precedence over that reply. The dialog hook and takeShownMessages
 * share one mutex-guarded list.
 */
#include "device-nr/tests/simulator_link.h"

#include <mutex>

#include "platform/cp1251.h"
#include "platform/user_dialogs.h"
#include "protocol-nr/link/frame.h"

namespace {

std::mutex shownMutex;
std::vector<varkell::nr::testing::ShownMessage> shown;

}  // namespace

// The program's user-dialog seam: every message box the libraries show lands here.
extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    std::lock_guard lock(shownMutex);
    // A null caption or text is recorded as empty.
    shown.push_back({varkell::platform::cp1251ToUtf8(request->caption ? request->caption : ""),
                     varkell::platform::cp1251ToUtf8(request->text ? request->text : ""),
                     request->icon});
    // Returning the default answer lets tests pass dialogs without anyone answering.
    return request->defaultAnswer;
}

namespace varkell::nr::testing {

std::vector<ShownMessage> takeShownMessages() {
    std::lock_guard lock(shownMutex);
    auto taken = std::move(shown);
    // A moved-from vector is only valid but unspecified, so it is emptied explicitly.
    shown.clear();
    return taken;
}

bool SimulatorLink::send(std::span<const uint8_t> request) {
    // Cleared before any early return, so a failed send never leaves an older reply for receive.
    pending_.clear();
    if (!reachesChannel) return false;
    const auto frame = encodeRequestFrame(request);
    if (!frame) return false;
    ++sentFrames;
    pending_ = peer_.onBytes(*frame, faults_);
    return true;
}

std::optional<std::vector<uint8_t>> SimulatorLink::receive() {
    ++receives;
    if (!answersInstead.empty()) {
        auto answer = std::move(answersInstead.front());
        answersInstead.erase(answersInstead.begin());
        // Dropping the simulator's reply keeps it from surfacing on a later receive.
        pending_.clear();
        return answer;
    }
    FrameDecoder decoder;
    const auto bytes = std::move(pending_);
    pending_.clear();
    for (uint8_t byte : bytes) {
        const auto result = decoder.feed(byte);
        // A frame with a bad check reads as no answer; bytes after the first good frame are
        // dropped.
        if (result == FrameDecoder::Result::BadCheck) return std::nullopt;
        if (result != FrameDecoder::Result::Frame) continue;
        const auto payload = decoder.payload();
        // An empty payload is what the protocol library reports as no answer.
        if (payload.empty()) return std::nullopt;
        return std::vector<uint8_t>(payload.begin(), payload.end());
    }
    return std::nullopt;
}

int32_t MeterTest::connect(const char* password) {
    ConnectArguments arguments;
    arguments.destinationCell = simulator.state().address;
    arguments.passwordText = password;
    uint8_t check = 0;
    return meter.connect(arguments, &check);
}

void MeterTest::connectAndClear() {
    ASSERT_EQ(connect(), 255);
    simulator.clearLog();
    takeShownMessages();
}

std::vector<uint8_t> MeterTest::request(uint16_t command, std::vector<uint8_t> data, uint32_t password,
                                        uint16_t destination) const {
    // E.g. the default password 111111 (0x0001B207) goes out as 07 B2 01 00, and command 0x140
    // with three data bytes ends the header D3 01 40.
    std::vector<uint8_t> bytes{0x48,
                               static_cast<uint8_t>(destination & 0xFF),
                               static_cast<uint8_t>(destination >> 8),
                               0,
                               0,
                               static_cast<uint8_t>(password & 0xFF),
                               static_cast<uint8_t>((password >> 8) & 0xFF),
                               static_cast<uint8_t>((password >> 16) & 0xFF),
                               static_cast<uint8_t>(password >> 24),
                               static_cast<uint8_t>(0xD0 + data.size()),
                               static_cast<uint8_t>(command >> 8),
                               static_cast<uint8_t>(command & 0xFF)};
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

}  // namespace varkell::nr::testing
