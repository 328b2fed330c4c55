/*
 * Feeds incoming bytes one at a time into the link frame decoder, hands each completed payload to
 * the meter, and appends each framed answer to the output, so one call may return several answers
 * or none. A BadCheck fault is taken only for a frame that gets an answer.
 */
#include "sim/nr210/nr210_peer.h"

#include "protocol-nr/link/crc8.h"

namespace varkell::sim {

namespace {

void putEscaped(std::vector<uint8_t>& out, uint8_t byte) {
    if (byte == nr::kFrameDelimiter) {
        out.insert(out.end(), {nr::kFrameEscape, nr::kEscapedDelimiter});
    } else if (byte == nr::kFrameEscape) {
        out.insert(out.end(), {nr::kFrameEscape, nr::kEscapedEscape});
    } else {
        out.push_back(byte);
    }
}

// A well-formed frame whose check byte is wrong.
std::vector<uint8_t> frameWithBadCheck(std::span<const uint8_t> payload) {
    std::vector<uint8_t> frame{nr::kFrameDelimiter};
    for (uint8_t byte : payload) putEscaped(frame, byte);
    // The check byte is the CRC of the unescaped payload XORed with 0x5A, so it always differs
    // from the correct value; it is escaped like the payload so that the framing stays valid.
    putEscaped(frame, static_cast<uint8_t>(nr::crc8(payload) ^ 0x5A));
    frame.push_back(nr::kFrameDelimiter);
    return frame;
}

}  // namespace

std::vector<uint8_t> Nr210Peer::onBytes(std::span<const uint8_t> bytes, FaultQueue& faults) {
    std::vector<uint8_t> out;
    for (uint8_t byte : bytes) {
        if (decoder_.feed(byte) != nr::FrameDecoder::Result::Frame) continue;
        const auto answer = meter_.handleRequest(decoder_.payload(), &faults);
        if (!answer) continue;
        const bool badCheck =
            faults.takeIf([](const FaultPlan& plan) { return plan.fault == Fault::BadCheck; }).has_value();
        const auto frame = badCheck ? frameWithBadCheck(*answer) : nr::encodeAnswerFrame(*answer);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

}  // namespace varkell::sim
