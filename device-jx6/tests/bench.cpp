/*
 * Test bench helpers: a hex-text parser, a link that frames each request with the NR codec and
 * decodes the simulated peer's answer frame, date builders and Bench's connect shortcuts.
 * SimulatedLink keeps the framed request from send until receive hands it to the peer and then
 * clears it.
 */
#include "device-jx6/tests/bench.h"

#include <gtest/gtest.h>

namespace varkell::jx6::testing {

Bytes hex(std::string_view text) {
    Bytes bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        // Each token is two hex digits and spaces between pairs are skipped, so "28 01" and "2801"
        // give the same bytes.
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
        i += 2;
    }
    return bytes;
}

bool SimulatedLink::send(std::span<const uint8_t> request) {
    if (!channelBound) return false;
    const auto frame = nr::encodeRequestFrame(request);
    if (!frame) return false;
    // The frame is held until receive; a second send before then replaces it.
    pending_ = *frame;
    ++sendCount;
    return true;
}

std::optional<std::vector<uint8_t>> SimulatedLink::receive() {
    if (!channelBound) return std::nullopt;
    Bytes answer = peer_.onBytes(pending_, faults_);
    pending_.clear();
    // The transport faults the line would apply; only noise changes the bytes here.
    if (!answer.empty()) {
        // Takes at most one queued transport fault and only when there is an answer; noise puts
        // four junk bytes in front of the frame the decoder reads.
        const auto fault = faults_.takeIf([](const sim::FaultPlan& plan) { return sim::isTransportFault(plan.fault); });
        if (fault && fault->fault == sim::Fault::Noise) answer.insert(answer.begin(), {0x55, 0xAA, 0x00, 0x0F});
    }
    nr::FrameDecoder decoder;
    for (uint8_t byte : answer) {
        const auto result = decoder.feed(byte);
        if (result == nr::FrameDecoder::Result::Frame) {
            const auto payload = decoder.payload();
            // A frame with an empty payload counts as no answer.
            if (payload.empty()) return std::nullopt;
            return Bytes(payload.begin(), payload.end());
        }
        // Any decoder result other than Frame or NeedMore ends the answer as lost.
        if (result != nr::FrameDecoder::Result::NeedMore) return std::nullopt;
    }
    return std::nullopt;
}

DateTime at(int year, int month, int day, int hour, int minute, int second) {
    // value() throws when the fields make no valid date, which fails the test.
    return makeDateTime({year, month, day, hour, minute, second, 0}).value();
}

std::chrono::sys_seconds simTime(int year, int month, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    return sys_days{std::chrono::year{year} / month / day} + hours{hour} + minutes{minute} +
           seconds{second};
}

ConnectOutcome Bench::connect(std::string_view password, intptr_t network, uint8_t checkFlag,
                              std::string_view expectedNumber) {
    ConnectArguments arguments;
    arguments.networkAddressCell = network;
    arguments.passwordText = password;
    arguments.checkFlag = checkFlag;
    arguments.expectedFactoryNumber = expectedNumber;
    return device.connect(arguments);
}

void Bench::connectAndClear() {
    // On failure ASSERT_EQ returns from this helper, so clearLogs does not run and the logs are
    // kept.
    ASSERT_EQ(connect().result, 255);
    clearLogs();
}

void Bench::clearLogs() {
    peer.clearFrameLog();
    meter.clearRequestLog();
}

}  // namespace varkell::jx6::testing
