#pragma once
// NR link framing: C0, the payload and its check byte with C0 and DB escaped
// (C0 -> DB DC, DB -> DB DD), C0. Requests of the JX6 family are preceded by
// five zero bytes that wake the meter's line receiver.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace varkell::nr {

inline constexpr uint8_t kFrameDelimiter = 0xC0;
inline constexpr uint8_t kFrameEscape = 0xDB;
inline constexpr uint8_t kEscapedDelimiter = 0xDC;
inline constexpr uint8_t kEscapedEscape = 0xDD;

// True for a JX6 request head: first byte 0x28 and an eighth byte whose high
// four bits are not 0xD. A payload shorter than 8 bytes has no eighth byte to
// tell, and goes without the prefix.
bool needsZeroPrefix(std::span<const uint8_t> payload);

// The longest frame the sender keeps for resending (its length is one byte).
inline constexpr std::size_t kMaxFrameSize = 255;

// The whole request frame (prefix when the rule says, C0, escaped payload,
// escaped CRC, C0); nullopt when payload is empty or the frame would exceed
// 255 bytes.
std::optional<std::vector<uint8_t>> encodeRequestFrame(std::span<const uint8_t> payload);

// An answer frame: the same framing without the zero prefix and without the
// size limit.
std::vector<uint8_t> encodeAnswerFrame(std::span<const uint8_t> payload);

// The receiving side of the link, fed byte by byte; its state carries over
// from one chunk of the line to the next.
class FrameDecoder {
public:
    // Decoded bytes a frame may hold: 255 payload bytes and the check byte.
    static constexpr std::size_t kCapacity = 256;

    enum class Result {
        NeedMore,  // the byte was taken (or dropped); no frame has ended
        Frame,     // a frame with a good check value ended; see payload()
        BadCheck,  // a frame ended whose check value is wrong
        Overflow,  // more than kCapacity bytes arrived without a closing C0
    };

    // After Frame, BadCheck or Overflow the decoder waits for an opening C0
    // again. A frame whose only byte is 0x00 passes the check and gives an
    // empty payload.
    Result feed(uint8_t byte);

    // The decoded payload of the last Frame, without its check byte.
    std::span<const uint8_t> payload() const;

    // Back to waiting for the opening delimiter.
    void reset();

private:
    enum class State { WaitingForOpening, InFrame };

    State state_ = State::WaitingForOpening;
    bool escapePending_ = false;
    std::vector<uint8_t> decoded_;
    std::size_t payloadSize_ = 0;
};

}  // namespace varkell::nr
