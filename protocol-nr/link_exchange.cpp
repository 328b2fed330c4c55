#include "protocol-nr/link_exchange.h"

#include <algorithm>
#include <array>
#include <optional>
#include <thread>

namespace varkell::nr {

namespace {
// A line that keeps talking must not hold a request back for ever.
constexpr int kMaxDiscardedChunks = 16;
}  // namespace

LinkExchange::LinkExchange(const platform::Clock& clock, LinkSettings settings)
    : clock_(clock), settings_(isUsable(settings) ? settings : kDefaultLinkSettings) {}

void LinkExchange::bindChannel(ChannelBinding binding, Channel* channel) {
    binding_ = (binding == ChannelBinding::Bound && channel == nullptr)
                   ? ChannelBinding::MissingFunction
                   : binding;
    channel_ = binding_ == ChannelBinding::Bound ? channel : nullptr;
}

uint8_t LinkExchange::setSettings(LinkSettings settings) {
    if (!isUsable(settings))
        return kBadParameters;
    settings_ = settings;
    return kOk;
}

uint8_t LinkExchange::channelProblem() const {
    switch (binding_) {
    case ChannelBinding::None: return kNoChannel;
    case ChannelBinding::MissingFunction: return kNoChannelFunction;
    case ChannelBinding::Bound: return 0;
    }
    return kNoChannel;
}

uint8_t LinkExchange::send(std::span<const uint8_t> payload) {
    // A refused request must not leave the previous frame to be resent by
    // the next receive as if it were the answer's request.
    lastFrame_.clear();
    std::optional<std::vector<uint8_t>> frame = encodeRequestFrame(payload);
    if (!frame)
        return kBadParameters;
    if (uint8_t problem = channelProblem())
        return problem;
    lastFrame_ = std::move(*frame);

    discardWaitingBytes();
    channel_->send(lastFrame_);
    return kOk;
}

void LinkExchange::discardWaitingBytes() {
    // Bytes left over from an earlier exchange, and a late answer to a request
    // given up on, must not be taken for the next request's answer. Nothing in
    // an answer tells which request it belongs to, so they are waited out here.
    std::array<uint8_t, kChannelChunkSize> scratch{};
    const uint64_t quietFrom = lateAnswerPossible_ ? lateAnswersUntil_ : 0;
    lateAnswerPossible_ = false;
    int chunksAfterWindow = 0;
    for (;;) {
        const bool windowOpen = clock_.nowMilliseconds() < quietFrom;
        if (channel_->receive(scratch) == 0) {
            if (!windowOpen) return;
            std::this_thread::yield();
        } else if (!windowOpen && ++chunksAfterWindow == kMaxDiscardedChunks) {
            return;
        }
    }
}

uint8_t LinkExchange::receive(std::span<uint8_t, kAnswerCapacity> answer) {
    if (uint8_t problem = channelProblem())
        return problem;
    FrameDecoder decoder;
    bool resent = false;
    uint8_t length = 0;
    for (uint16_t attemptsLeft = settings_.request; attemptsLeft != 0; --attemptsLeft) {
        if (runAttempt(decoder) == AttemptEnd::Answer) {
            std::span<const uint8_t> payload = decoder.payload();
            std::copy(payload.begin(), payload.end(), answer.begin());
            length = static_cast<uint8_t>(payload.size());
            break;
        }
        if (attemptsLeft > 1 && !lastFrame_.empty()) {
            channel_->send(lastFrame_);
            resent = true;
        }
    }
    // An unanswered sending may still be answered late; after a resend the
    // answer taken may have been the first sending's, and the resend's follow.
    if (length == 0 || resent) {
        lateAnswerPossible_ = true;
        lateAnswersUntil_ = clock_.nowMilliseconds() + settings_.time;
    }
    return length;
}

LinkExchange::AttemptEnd LinkExchange::runAttempt(FrameDecoder& decoder) {
    decoder.reset();
    std::array<uint8_t, kChannelChunkSize> chunk{};
    const uint64_t start = clock_.nowMilliseconds();
    while (clock_.nowMilliseconds() - start < settings_.time) {
        const std::size_t count = std::min(channel_->receive(chunk), chunk.size());
        if (count == 0) {
            // The channel itself waits briefly for bytes; yielding here keeps
            // the poll from burning a processor without delaying an answer.
            std::this_thread::yield();
            continue;
        }
        // The rest of a chunk after the end of a frame is dropped.
        for (std::size_t i = 0; i < count; ++i) {
            switch (decoder.feed(chunk[i])) {
            case FrameDecoder::Result::NeedMore: break;
            case FrameDecoder::Result::Frame: return AttemptEnd::Answer;
            case FrameDecoder::Result::BadCheck:
            case FrameDecoder::Result::Overflow: return AttemptEnd::Rejected;
            }
        }
    }
    return AttemptEnd::TimedOut;
}

}  // namespace varkell::nr
