#pragma once
// NR530 link framing: DLE STX, the payload and its CRC-16 (high byte first)
// with every DLE doubled, DLE ETX. Requests and answers are framed alike.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace varkell::nr530 {

inline constexpr uint8_t kDle = 0x10;
inline constexpr uint8_t kStx = 0x02;
inline constexpr uint8_t kEtx = 0x03;

// The longest frame the sender keeps for resending.
inline constexpr std::size_t kMaxFrameSize = 255;
// A payload of this many bytes fits kMaxFrameSize even when every byte of it
// and of its check value is doubled.
inline constexpr std::size_t kAlwaysFittingPayload = 123;

// The whole frame of `payload` (any length; the sender checks the size).
std::vector<uint8_t> encodeFrame(std::span<const uint8_t> payload);

// The frame of `payload` with the given check value in place of its CRC (a
// simulator's damaged answer).
std::vector<uint8_t> encodeFrameWithCheck(std::span<const uint8_t> payload, uint16_t check);

// The size encodeFrame() would give, without building it.
std::size_t frameSize(std::span<const uint8_t> payload);

// The receiving side, fed byte by byte; its state carries over from one
// chunk of the line to the next. A frame is DLE STX, the body (a doubled DLE
// stands for one DLE; DLE followed by anything else but ETX is dropped and
// the DLE stays pending), DLE ETX. A DLE followed by anything but STX before
// a frame starts sends the decoder back to waiting.
class FrameDecoder {
public:
    // Decoded bytes a frame may hold: its payload and two check bytes.
    static constexpr std::size_t kCapacity = 255;
    // The shortest frame that carries an answer: one payload byte and the check.
    static constexpr std::size_t kMinimumFrame = 3;

    enum class Result {
        NeedMore,  // the byte was taken or dropped; no frame has ended
        Frame,     // a frame ended; see payload() and check()
        Dropped,   // a frame was given up: it outgrew kCapacity or ended
                   // shorter than kMinimumFrame; the decoder waits anew
    };

    enum class Check {
        Good,
        BadFirst,   // the first (high) check byte differs
        BadSecond,  // the first matches, the second (low) differs
    };

    Result feed(uint8_t byte);

    // The last Frame: its payload (all decoded bytes but the last two), and
    // how its two check bytes compare with the payload's CRC.
    std::span<const uint8_t> payload() const;
    Check check() const;

    // Back to waiting for DLE.
    void reset();

private:
    enum class State { WaitingForDle, AfterDle, InFrame };

    Result store(uint8_t byte);
    Result dropFrame();

    State state_ = State::WaitingForDle;
    bool escapePending_ = false;
    std::array<uint8_t, kCapacity> decoded_{};
    std::size_t size_ = 0;       // bytes of the frame being received
    std::size_t frameSize_ = 0;  // bytes of the last complete frame
};

}  // namespace varkell::nr530
