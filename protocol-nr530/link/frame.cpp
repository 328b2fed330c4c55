/*
 * Builds outgoing link frames and parses incoming ones. encodeFrame computes the payload's CRC and
 * hands it to encodeFrameWithCheck, which wraps the payload and check bytes in DLE STX ... DLE ETX
 * and doubles every DLE inside; frameSize counts the same bytes without building anything.
 * FrameDecoder is a byte-fed state machine that moves from WaitingForDle to AfterDle to InFrame
 * and gathers unescaped bytes into decoded_. When a DLE ETX ends a frame, it records frameSize_,
 * and payload() and check() read from that until the next frame or reset().
 */
#include "protocol-nr530/link/frame.h"

#include "protocol-nr530/link/crc16.h"

namespace varkell::nr530 {
namespace {

// Doubling a DLE in the payload or check keeps it from being read as the DLE of DLE STX or DLE
// ETX.
void appendDoubled(std::vector<uint8_t>& out, uint8_t byte) {
    out.push_back(byte);
    if (byte == kDle)
        out.push_back(kDle);
}

std::size_t doubledSize(uint8_t byte) {
    return byte == kDle ? 2 : 1;
}

}  // namespace

std::vector<uint8_t> encodeFrame(std::span<const uint8_t> payload) {
    return encodeFrameWithCheck(payload, crc16(payload));
}

std::vector<uint8_t> encodeFrameWithCheck(std::span<const uint8_t> payload, uint16_t crc) {
    std::vector<uint8_t> frame;
    frame.reserve(frameSize(payload));
    frame.insert(frame.end(), {kDle, kStx});
    for (uint8_t byte : payload)
        appendDoubled(frame, byte);
    appendDoubled(frame, static_cast<uint8_t>(crc >> 8));
    appendDoubled(frame, static_cast<uint8_t>(crc & 0xFF));
    frame.insert(frame.end(), {kDle, kEtx});
    return frame;
}

std::size_t frameSize(std::span<const uint8_t> payload) {
    const uint16_t crc = crc16(payload);
    // The 4 counts DLE STX and DLE ETX. For example, payload {0x10} with DLE-free check bytes
    // gives 4 + 2 + 1 + 1 = 8.
    std::size_t size = 4 + doubledSize(static_cast<uint8_t>(crc >> 8)) +
                       doubledSize(static_cast<uint8_t>(crc & 0xFF));
    for (uint8_t byte : payload)
        size += doubledSize(byte);
    return size;
}

FrameDecoder::Result FrameDecoder::feed(uint8_t byte) {
    switch (state_) {
    case State::WaitingForDle:
        if (byte == kDle)
            state_ = State::AfterDle;
        return Result::NeedMore;
    case State::AfterDle:
        if (byte == kStx) {
            state_ = State::InFrame;
            escapePending_ = false;
            // A new DLE STX discards any partial frame before it.
            size_ = 0;
        } else {
            state_ = State::WaitingForDle;
        }
        return Result::NeedMore;
    case State::InFrame:
        break;
    }

    if (!escapePending_) {
        if (byte == kDle) {
            escapePending_ = true;
            return Result::NeedMore;
        }
        return store(byte);
    }
    if (byte == kDle) {
        escapePending_ = false;
        return store(byte);
    }
    if (byte != kEtx)
        return Result::NeedMore;  // dropped; the DLE stays pending
    // A DLE ETX before one payload byte and two check bytes have arrived gives Dropped instead of
    // Frame.
    if (size_ < kMinimumFrame)
        return dropFrame();
    state_ = State::WaitingForDle;
    escapePending_ = false;
    // frameSize_ keeps the finished frame's length for payload() and check(), while size_ restarts
    // for the next frame.
    frameSize_ = size_;
    size_ = 0;
    return Result::Frame;
}

FrameDecoder::Result FrameDecoder::store(uint8_t byte) {
    // Overflow gives up the whole frame rather than truncating it.
    if (size_ == kCapacity)
        return dropFrame();
    decoded_[size_++] = byte;
    return Result::NeedMore;
}

FrameDecoder::Result FrameDecoder::dropFrame() {
    state_ = State::WaitingForDle;
    escapePending_ = false;
    size_ = 0;
    return Result::Dropped;
}

std::span<const uint8_t> FrameDecoder::payload() const {
    // The last two decoded bytes are the check. A frameSize_ below 2 (0 before any frame) yields
    // an empty payload.
    return std::span<const uint8_t>(decoded_).first(frameSize_ < 2 ? 0 : frameSize_ - 2);
}

FrameDecoder::Check FrameDecoder::check() const {
    if (frameSize_ < kMinimumFrame)
        return Check::BadFirst;
    const uint16_t crc = crc16(payload());
    // The high byte is compared first, in the order encodeFrameWithCheck writes the check bytes.
    if (decoded_[frameSize_ - 2] != static_cast<uint8_t>(crc >> 8))
        return Check::BadFirst;
    if (decoded_[frameSize_ - 1] != static_cast<uint8_t>(crc & 0xFF))
        return Check::BadSecond;
    return Check::Good;
}

void FrameDecoder::reset() {
    state_ = State::WaitingForDle;
    escapePending_ = false;
    size_ = 0;
    frameSize_ = 0;
}

}  // namespace varkell::nr530
