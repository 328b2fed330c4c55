#pragma once
// The request/answer exchange of the NR530 link: frames a request, keeps the
// frame for resending, waits for the answer frame with a time-out per
// attempt and a number of attempts, and listens for the converter's own
// text. Runs on the monotonic clock; knows nothing of how the channel or the
// clock are provided.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/monotonic_clock.h"
#include "protocol-nr530/channel.h"
#include "protocol-nr530/link/frame.h"

namespace varkell::nr530 {

struct LinkSettings {
    uint16_t time = 0;     // answer time-out per attempt, ms
    uint16_t request = 0;  // attempts; 0 makes none
};

// receive() results besides a payload length.
inline constexpr int32_t kNoAnswer = -1;
inline constexpr int32_t kBadFirstCheck = 0;
// listenForText() results.
inline constexpr uint8_t kTextReceived = 1;
inline constexpr uint8_t kNoReceiveFunction = 0x24;
// Bytes of the converter's text that are kept (the receive buffer).
inline constexpr std::size_t kTextReceiveCapacity = 255;

class LinkExchange {
public:
    enum class SendResult {
        Sent,
        NoSendFunction,  // the frame is kept, nothing went out
        Refused,         // nothing written, sent or kept
    };

    explicit LinkExchange(const platform::Clock& clock) : clock_(clock) {}

    void setSettings(LinkSettings settings) { settings_ = settings; }
    LinkSettings settings() const { return settings_; }

    // `channel` (null: none) must outlive the exchange or the next binding.
    // Refused (false) while an exchange runs, which still uses the old one.
    bool bindChannel(Channel* channel);

    // `packet` holds the payload in its first `length` bytes and has room for
    // the two check bytes after it, where they are written (high, low). The
    // frame is kept for resending and sent. Refused when `length` is 0, the
    // packet has no room for the check bytes, the frame would exceed 255
    // bytes, or an exchange is running; a refusal leaves no frame to resend.
    SendResult send(std::span<uint8_t> packet, std::size_t length);

    // Waits for an answer frame and copies its payload into `answer`:
    // the payload length; kBadFirstCheck or kNoAnswer (see below).
    // No complete frame within the attempts, a payload larger than `answer`,
    // a wrong second check byte, or an exchange already running: kNoAnswer.
    // A wrong first check byte: kBadFirstCheck.
    int32_t receive(std::span<uint8_t> answer);

    // Listens for the whole time-out, calling `pump` between polls, and
    // copies every byte received (at most kTextReceiveCapacity) but the last
    // into `text`, NUL-terminated and cut to fit. kTextReceived, or
    // kNoReceiveFunction when there is no channel, it lacks _GetString, or an
    // exchange is running (then `text` is empty).
    uint8_t listenForText(std::span<char> text, const std::function<void()>& pump);

    bool isRunning() const { return running_; }

    // The frame a resend would put on the line (empty: none).
    std::span<const uint8_t> lastFrame() const { return lastFrame_; }

private:
    bool receiveFrame(FrameDecoder& decoder);

    const platform::Clock& clock_;
    LinkSettings settings_;
    Channel* channel_ = nullptr;
    std::vector<uint8_t> lastFrame_;
    // Set while an exchange runs: listening pumps events, and nothing that
    // runs meanwhile may start another exchange on the same buffers.
    bool running_ = false;
};

}  // namespace varkell::nr530
