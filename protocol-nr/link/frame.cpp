/*
 * Builds NR frames to send and decodes received ones. Both encoders go through appendFramed, which
 * folds each unescaped payload byte into the CRC before escaping it, then escapes the CRC too.
 * FrameDecoder undoes escapes byte by byte into decoded_, keeping the check byte. On a closing
 * delimiter it accepts the frame only when the CRC over everything is 0, and payload() then hides
 * that last byte.
 */
#include "protocol-nr/link/frame.h"

#include "protocol-nr/link/crc8.h"

namespace varkell::nr {
namespace {

constexpr std::size_t kZeroPrefixSize = 5;

void appendEscaped(std::vector<uint8_t>& out, uint8_t byte) {
    if (byte == kFrameDelimiter) {
        out.push_back(kFrameEscape);
        out.push_back(kEscapedDelimiter);
    } else if (byte == kFrameEscape) {
        out.push_back(kFrameEscape);
        out.push_back(kEscapedEscape);
    } else {
        out.push_back(byte);
    }
}

void appendFramed(std::vector<uint8_t>& out, std::span<const uint8_t> payload) {
    out.push_back(kFrameDelimiter);
    uint8_t crc = 0;
    for (uint8_t byte : payload) {
        crc = crc8Update(crc, byte);
        appendEscaped(out, byte);
    }
    appendEscaped(out, crc);
    out.push_back(kFrameDelimiter);
}

}  // namespace

bool needsZeroPrefix(std::span<const uint8_t> payload) {
    return payload.size() >= 8 && payload[0] == 0x28 && (payload[7] & 0xF0) != 0xD0;
}

std::optional<std::vector<uint8_t>> encodeRequestFrame(std::span<const uint8_t> payload) {
    // Even an unescaped payload needs two delimiters and a check byte around
    // it; anything longer than this cannot fit however it escapes.
    if (payload.empty() || payload.size() > kMaxFrameSize)
        return std::nullopt;
    std::vector<uint8_t> frame;
    // In the worst case every byte escapes to two, plus the five-byte prefix, two delimiters and
    // an escaped CRC of up to two bytes.
    frame.reserve(kZeroPrefixSize + 2 * payload.size() + 4);
    if (needsZeroPrefix(payload))
        frame.insert(frame.end(), kZeroPrefixSize, 0x00);
    appendFramed(frame, payload);
    // Escaping can double the payload, so a payload under 255 bytes can still give an oversized
    // frame; for example, 200 bytes that are all C0 become 400 bytes.
    if (frame.size() > kMaxFrameSize)
        return std::nullopt;
    return frame;
}

std::vector<uint8_t> encodeAnswerFrame(std::span<const uint8_t> payload) {
    std::vector<uint8_t> frame;
    frame.reserve(2 * payload.size() + 4);
    appendFramed(frame, payload);
    return frame;
}

FrameDecoder::Result FrameDecoder::feed(uint8_t byte) {
    if (state_ == State::WaitingForOpening) {
        if (byte == kFrameDelimiter) {
            // Clearing only at an opening delimiter keeps the last payload readable after Frame
            // until the next C0 arrives.
            decoded_.clear();
            payloadSize_ = 0;
            escapePending_ = false;
            state_ = State::InFrame;
        }
        return Result::NeedMore;
    }

    if (escapePending_) {
        // An escape followed by anything but DC or DD drops both bytes.
        escapePending_ = false;
        if (byte == kEscapedDelimiter)
            byte = kFrameDelimiter;
        else if (byte == kEscapedEscape)
            byte = kFrameEscape;
        else
            return Result::NeedMore;
    } else if (byte == kFrameDelimiter) {
        if (decoded_.empty())
            return Result::NeedMore;  // consecutive delimiters count as one
        state_ = State::WaitingForOpening;
        if (crc8(decoded_) != 0)
            return Result::BadCheck;
        payloadSize_ = decoded_.size() - 1;
        return Result::Frame;
    } else if (byte == kFrameEscape) {
        escapePending_ = true;
        return Result::NeedMore;
    }

    // Checked before storing, so decoded_ never holds more than kCapacity bytes; the 257th decoded
    // byte ends the frame as Overflow.
    if (decoded_.size() == kCapacity) {
        state_ = State::WaitingForOpening;
        escapePending_ = false;
        return Result::Overflow;
    }
    decoded_.push_back(byte);
    return Result::NeedMore;
}

std::span<const uint8_t> FrameDecoder::payload() const {
    return std::span<const uint8_t>(decoded_).first(payloadSize_);
}

void FrameDecoder::reset() {
    state_ = State::WaitingForOpening;
    escapePending_ = false;
    decoded_.clear();
    payloadSize_ = 0;
}

}  // namespace varkell::nr
