#pragma once
// The request/answer exchange of the NR link: frames a request, keeps the
// frame for resending, and waits for a checked answer with a time-out per
// attempt and a number of attempts. Knows nothing of how the channel or the
// clock are provided.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/monotonic_clock.h"
#include "protocol-nr/channel.h"
#include "protocol-nr/link/frame.h"
#include "protocol-nr/link_settings.h"

namespace varkell::nr {

// Result codes shared by the exchange and the exports.
inline constexpr uint8_t kOk = 255;
inline constexpr uint8_t kNoChannel = 0x10;
inline constexpr uint8_t kNoChannelFunction = 0x11;
inline constexpr uint8_t kBadParameters = 0x20;

// An answer payload is at most 255 bytes (its length is one byte).
inline constexpr std::size_t kAnswerCapacity = 255;

class LinkExchange {
public:
    LinkExchange(const platform::Clock& clock, LinkSettings settings);

    // `channel` must outlive the exchange or the next bindChannel; it is used
    // only when `binding` is Bound.
    void bindChannel(ChannelBinding binding, Channel* channel = nullptr);

    // 255 stored; 0x20 when either value is 0 (the old values stay).
    uint8_t setSettings(LinkSettings settings);
    LinkSettings settings() const { return settings_; }

    // Frames the payload, keeps the frame for resending, discards what the
    // line still carries from earlier exchanges and sends the frame. After a
    // request that went unanswered (or was answered only after a resend) its
    // late answer may still be on the way: the line is listened to, and what
    // comes discarded, until one answer time-out has passed since the last
    // receive ended.
    // 255 sent; 0x10 no channel; 0x11 the channel lacks a function;
    // 0x20 the payload is empty or its frame does not fit 255 bytes.
    // Any refusal leaves no frame to resend.
    uint8_t send(std::span<const uint8_t> payload);

    // Waits for a checked answer and copies its payload (at most 255 bytes)
    // to `answer`. Returns its length, 0 when no valid answer came within the
    // attempts, 0x10 or 0x11 as for send().
    uint8_t receive(std::span<uint8_t, kAnswerCapacity> answer);

    // 0x10 or 0x11 while no usable channel is bound, else 0.
    uint8_t channelProblem() const;

    // The frame that a resend would put on the line (empty: none).
    std::span<const uint8_t> lastFrame() const { return lastFrame_; }

private:
    enum class AttemptEnd { Answer, TimedOut, Rejected };

    AttemptEnd runAttempt(FrameDecoder& decoder);
    void discardWaitingBytes();

    const platform::Clock& clock_;
    LinkSettings settings_;
    ChannelBinding binding_ = ChannelBinding::None;
    Channel* channel_ = nullptr;
    std::vector<uint8_t> lastFrame_;
    // While set, an answer to an earlier sending may still arrive until
    // lateAnswersUntil_ (clock milliseconds).
    bool lateAnswerPossible_ = false;
    uint64_t lateAnswersUntil_ = 0;
};

}  // namespace varkell::nr
