/*
 * Splits the raw bytes from the program into NR link frames, has the meter model answer each
 * complete request, and frames that answer. onBytes feeds the decoder one byte at a time and keeps
 * the line bytes beside it. Whenever a frame ends, good or corrupt, those bytes go into the log
 * under the mutex. Only a good frame reaches answerFrame, which takes one peer-applied fault from
 * the queue and then either drops the answer, passes the fault to the model, or sends the answer
 * with a spoiled check byte.
 */
#include "sim/nr_framed_peer.h"

#include "protocol-nr/link/crc8.h"

namespace varkell::sim {

namespace {

// A delimiter or escape value inside the body becomes a two-byte sequence, so the receiver never
// sees a false frame end. For example, a payload byte equal to kFrameDelimiter is written as
// kFrameEscape followed by kEscapedDelimiter.
void appendEscaped(std::vector<uint8_t>& frame, uint8_t byte) {
    if (byte == nr::kFrameDelimiter) {
        frame.insert(frame.end(), {nr::kFrameEscape, nr::kEscapedDelimiter});
    } else if (byte == nr::kFrameEscape) {
        frame.insert(frame.end(), {nr::kFrameEscape, nr::kEscapedEscape});
    } else {
        frame.push_back(byte);
    }
}

}  // namespace

std::vector<uint8_t> encodeAnswerFrameWithBadCheck(std::span<const uint8_t> payload) {
    std::vector<uint8_t> frame{nr::kFrameDelimiter};
    for (uint8_t byte : payload) appendEscaped(frame, byte);
    // The check byte is the payload's CRC-8 with every bit inverted, so it never matches the
    // correct one. It is escaped like the payload because it too may equal a delimiter or escape
    // value.
    appendEscaped(frame, static_cast<uint8_t>(nr::crc8(payload) ^ 0xFF));
    frame.push_back(nr::kFrameDelimiter);
    return frame;
}

std::vector<uint8_t> NrFramedPeer::onBytes(std::span<const uint8_t> bytes, FaultQueue& faults) {
    std::vector<uint8_t> output;
    for (uint8_t byte : bytes) {
        // Bytes are kept before they are fed, so the log also holds the prefix and any noise the
        // decoder skips.
        lineBytes_.push_back(byte);
        const auto result = decoder_.feed(byte);
        // Any other result ends a frame, good or corrupt, so the collected line bytes are logged
        // and reset in both cases.
        if (result == nr::FrameDecoder::Result::NeedMore) continue;
        {
            // frameLog() and clearFrameLog() take the same lock.
            std::lock_guard lock(logMutex_);
            frameLog_.push_back(lineBytes_);
        }
        lineBytes_.clear();
        if (result != nr::FrameDecoder::Result::Frame) continue;  // a corrupt request goes unanswered
        const std::vector<uint8_t> request(decoder_.payload().begin(), decoder_.payload().end());
        const auto frame = answerFrame(request, faults);
        // Answers to several requests completed in one chunk are appended in request order.
        output.insert(output.end(), frame.begin(), frame.end());
    }
    return output;
}

std::vector<uint8_t> NrFramedPeer::answerFrame(std::span<const uint8_t> request, FaultQueue& faults) {
    // Transport faults are left in the queue for the endpoint, which applies them when it writes
    // the answer.
    const auto fault = faults.takeIf([](const FaultPlan& plan) { return !isTransportFault(plan.fault); });
    if (fault && fault->fault == Fault::Silence) {
        // The model still sees the request and may change its state; only its answer is dropped.
        answerRequest(request, Fault::Silence);
        return {};
    }
    std::optional<Fault> meterFault;
    // BadCheck is not passed on, so the model answers normally and only the framing is spoiled.
    if (fault && (fault->fault == Fault::Refusal || fault->fault == Fault::ShortAnswer))
        meterFault = fault->fault;
    const auto answer = answerRequest(request, meterFault);
    // With no answer from the model nothing is sent, and a BadCheck that was taken is used up with
    // no effect.
    if (!answer) return {};
    if (fault && fault->fault == Fault::BadCheck) return encodeAnswerFrameWithBadCheck(*answer);
    return nr::encodeAnswerFrame(*answer);
}

std::vector<std::vector<uint8_t>> NrFramedPeer::frameLog() const {
    std::lock_guard lock(logMutex_);
    return frameLog_;
}

void NrFramedPeer::clearFrameLog() {
    std::lock_guard lock(logMutex_);
    frameLog_.clear();
}

}  // namespace varkell::sim
