#include "protocol-nr530/link_exchange.h"

#include <algorithm>
#include <array>
#include <thread>

#include "protocol-nr530/link/crc16.h"

namespace varkell::nr530 {
namespace {

class RunningScope {
public:
    explicit RunningScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningScope() { flag_ = false; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    bool& flag_;
};

}  // namespace

bool LinkExchange::bindChannel(Channel* channel) {
    if (running_)
        return false;
    channel_ = channel;
    return true;
}

LinkExchange::SendResult LinkExchange::send(std::span<uint8_t> packet, std::size_t length) {
    if (running_)
        return SendResult::Refused;
    // A refused request must not leave the previous frame to be resent as if
    // it were this one.
    lastFrame_.clear();
    // Even without a doubled byte a frame takes four bytes of framing and two
    // of check around the payload; a longer payload is refused before any
    // of it is read.
    if (length == 0 || length + 6 > kMaxFrameSize || packet.size() < length + 2)
        return SendResult::Refused;
    const std::span<const uint8_t> payload = packet.first(length);
    if (frameSize(payload) > kMaxFrameSize)
        return SendResult::Refused;

    const uint16_t crc = crc16(payload);
    packet[length] = static_cast<uint8_t>(crc >> 8);
    packet[length + 1] = static_cast<uint8_t>(crc & 0xFF);
    lastFrame_ = encodeFrame(payload);

    if (channel_ == nullptr || !channel_->send(lastFrame_))
        return SendResult::NoSendFunction;
    return SendResult::Sent;
}

int32_t LinkExchange::receive(std::span<uint8_t> answer) {
    if (running_)
        return kNoAnswer;
    RunningScope running(running_);
    FrameDecoder decoder;
    bool complete = false;
    for (uint16_t attempt = 0; attempt < settings_.request && !complete; ++attempt) {
        if (attempt > 0 && channel_ != nullptr && !lastFrame_.empty())
            channel_->send(lastFrame_);
        complete = receiveFrame(decoder);
    }
    if (!complete)
        return kNoAnswer;

    const std::span<const uint8_t> payload = decoder.payload();
    if (payload.size() > answer.size())
        return kNoAnswer;
    std::copy(payload.begin(), payload.end(), answer.begin());
    switch (decoder.check()) {
    case FrameDecoder::Check::Good: return static_cast<int32_t>(payload.size());
    case FrameDecoder::Check::BadFirst: return kBadFirstCheck;
    case FrameDecoder::Check::BadSecond: return kNoAnswer;
    }
    return kNoAnswer;
}

bool LinkExchange::receiveFrame(FrameDecoder& decoder) {
    decoder.reset();
    if (channel_ == nullptr)
        return false;
    std::array<uint8_t, kChannelChunkSize> chunk{};
    const uint64_t start = clock_.nowMilliseconds();
    // The attempt ends only at its time-out or with a whole frame, however
    // the answer is cut into chunks on its way.
    while (clock_.nowMilliseconds() - start < settings_.time) {
        const std::optional<std::size_t> received = channel_->receive(chunk);
        if (!received)
            return false;
        const std::size_t count = std::min(*received, chunk.size());
        if (count == 0) {
            // The channel itself waits briefly for bytes; yielding here keeps
            // the poll from burning a processor without delaying an answer.
            std::this_thread::yield();
            continue;
        }
        // The rest of a chunk after a whole frame belongs to no request.
        for (std::size_t i = 0; i < count; ++i)
            if (decoder.feed(chunk[i]) == FrameDecoder::Result::Frame)
                return true;
    }
    return false;
}

uint8_t LinkExchange::listenForText(std::span<char> text, const std::function<void()>& pump) {
    if (!text.empty())
        text[0] = '\0';
    if (running_ || channel_ == nullptr)
        return kNoReceiveFunction;
    RunningScope running(running_);

    std::array<uint8_t, kTextReceiveCapacity> received{};
    std::size_t receivedCount = 0;
    std::array<uint8_t, kChannelChunkSize> chunk{};
    const uint64_t start = clock_.nowMilliseconds();
    // Fixed now: what runs during a pump may change the settings.
    const uint64_t listenMs = settings_.time;
    bool first = true;
    // The converter's text comes when it pleases: the whole time-out is
    // always waited out.
    do {
        if (!first && pump)
            pump();
        const std::optional<std::size_t> count = channel_->receive(chunk);
        if (!count)
            return kNoReceiveFunction;
        first = false;
        const std::size_t taken = std::min({*count, chunk.size(), received.size() - receivedCount});
        std::copy_n(chunk.begin(), taken, received.begin() + static_cast<std::ptrdiff_t>(receivedCount));
        receivedCount += taken;
        if (*count == 0)
            std::this_thread::yield();
    } while (clock_.nowMilliseconds() - start < listenMs);

    if (text.empty())
        return kTextReceived;
    // Every byte but the last, with room for the closing NUL.
    const std::size_t length = std::min(receivedCount == 0 ? 0 : receivedCount - 1, text.size() - 1);
    std::copy_n(received.begin(), length, reinterpret_cast<uint8_t*>(text.data()));
    text[length] = '\0';
    return kTextReceived;
}

}  // namespace varkell::nr530
