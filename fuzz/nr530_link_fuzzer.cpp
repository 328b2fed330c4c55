// The NR530 link: the receive decoder against a plain reading of the rules,
// framing round trips, and the attempt loop of the exchange over the
// fuzzer's bytes cut into chunks (results in range, the caller's buffer
// never overrun).

#include <array>
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <memory>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/scripted_channel.h"
#include "platform/monotonic_clock.h"
#include "protocol-nr530/link/crc16.h"
#include "protocol-nr530/link/frame.h"
#include "protocol-nr530/link_exchange.h"
#include "protocol-nr530/tests/full_channel.h"

namespace {

using namespace varkell;
using nr530::FrameDecoder;

// The rules as written, with an unbounded buffer that is given up once it
// holds more than 255 bytes, and frames under 3 bytes given up at their end.
class ReferenceDecoder {
public:
    // A 0x10 followed by 0x02 opens a frame; any other byte after that 0x10 returns to waiting.
    // Inside a frame, 0x10 starts an escape. An escaped 0x03 ends the frame, and an escaped 0x10
    // stores a single 0x10. Any other byte after an escape is skipped and the escape stays
    // pending. For example, 10 02 41 10 10 42 43 10 03 decodes to 41 10 42 43, which yields a
    // Frame.
    FrameDecoder::Result feed(uint8_t b) {
        switch (state_) {
        case State::Waiting:
            if (b == 0x10) state_ = State::AfterDle;
            return FrameDecoder::Result::NeedMore;
        case State::AfterDle:
            state_ = b == 0x02 ? State::InFrame : State::Waiting;
            escape_ = false;
            decoded_.clear();
            return FrameDecoder::Result::NeedMore;
        case State::InFrame:
            break;
        }
        if (!escape_ && b == 0x10) {
            escape_ = true;
            return FrameDecoder::Result::NeedMore;
        }
        if (escape_ && b == 0x03) {
            state_ = State::Waiting;
            escape_ = false;
            // A frame that ends with fewer than 3 decoded bytes is Dropped.
            if (decoded_.size() < 3) return FrameDecoder::Result::Dropped;
            frame_ = decoded_;
            return FrameDecoder::Result::Frame;
        }
        if (escape_ && b != 0x10) return FrameDecoder::Result::NeedMore;
        escape_ = false;
        decoded_.push_back(b);
        // The 256th decoded byte drops the frame and returns the decoder to waiting for a new
        // 0x10.
        if (decoded_.size() > 255) {
            state_ = State::Waiting;
            return FrameDecoder::Result::Dropped;
        }
        return FrameDecoder::Result::NeedMore;
    }
    const std::vector<uint8_t>& frame() const { return frame_; }

private:
    enum class State { Waiting, AfterDle, InFrame };
    State state_ = State::Waiting;
    bool escape_ = false;
    std::vector<uint8_t> decoded_;
    std::vector<uint8_t> frame_;
};

// Feeds every byte to both decoders, which must agree on each result. On a Frame, the payload is
// the decoded bytes minus the last 2. Those 2 bytes hold the CRC, high byte first: a CRC of 0x1234
// is expected as 12 34.
void decodeLine(const uint8_t* data, std::size_t size) {
    FrameDecoder decoder;
    ReferenceDecoder reference;
    for (std::size_t i = 0; i < size; ++i) {
        const auto result = decoder.feed(data[i]);
        FUZZ_CHECK(result == reference.feed(data[i]));
        if (result != FrameDecoder::Result::Frame) continue;
        const std::vector<uint8_t>& frame = reference.frame();
        const auto payload = decoder.payload();
        FUZZ_CHECK(payload.size() + 2 == frame.size());
        FUZZ_CHECK(std::equal(payload.begin(), payload.end(), frame.begin()));
        const uint16_t crc = nr530::crc16(payload);
        const bool first = frame[frame.size() - 2] == (crc >> 8);
        const bool second = frame[frame.size() - 1] == (crc & 0xFF);
        // BadFirst wins whenever the high byte differs, whatever the low byte; BadSecond needs the
        // high byte to match.
        const auto expected = !first ? FrameDecoder::Check::BadFirst
                              : !second ? FrameDecoder::Check::BadSecond
                                        : FrameDecoder::Check::Good;
        FUZZ_CHECK(decoder.check() == expected);
    }
}

// Any payload frames into bytes that decode back to it, when it fits.
void roundTrip(const uint8_t* data, std::size_t size) {
    // Payloads go up to 300 bytes, so some exceed the decoder's capacity and must give no frame.
    const std::vector<uint8_t> payload(data, data + std::min<std::size_t>(size, 300));
    const std::vector<uint8_t> frame = nr530::encodeFrame(payload);
    FUZZ_CHECK(frame.size() == nr530::frameSize(payload));
    FrameDecoder decoder;
    int frames = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const auto result = decoder.feed(frame[i]);
        if (result == FrameDecoder::Result::Frame) {
            ++frames;
            // A frame may complete only on the very last encoded byte.
            FUZZ_CHECK(i + 1 == frame.size());
        }
    }
    // A payload fits when it is non-empty and, with its 2 CRC bytes, within kCapacity.
    const bool fits = !payload.empty() && payload.size() + 2 <= FrameDecoder::kCapacity;
    FUZZ_CHECK(frames == (fits ? 1 : 0));
    if (fits) {
        FUZZ_CHECK(std::equal(payload.begin(), payload.end(), decoder.payload().begin(),
                              decoder.payload().end()));
        FUZZ_CHECK(decoder.check() == FrameDecoder::Check::Good);
    }
}

// A request, then the fuzzer's chunks on the line; the answer lands in a
// buffer of exactly the size the exports promise.
void exchange(const uint8_t* data, std::size_t size) {
    fuzz::ByteReader in(data, size);
    // The first settings field is 0 to 999, and the second, settings.request, is 0 to 4.
    const nr530::LinkSettings settings{static_cast<uint16_t>(in.word() % 1000),
                                       static_cast<uint16_t>(in.byte() % 5)};
    platform::ManualClock clock;
    // The channel's second argument is 1 to 50.
    fuzz::ScriptedChannel line(clock, 1 + in.byte() % 50);
    nr530::testing::FullChannel channel(line);
    std::vector<uint8_t> request = in.counted();
    while (!in.empty()) {
        const uint8_t head = in.byte();
        fuzz::Chunk chunk;
        // In each chunk head byte, the top two bits give afterSend (0 to 3) and bit 0x20 adds a
        // delay byte. The low five bits give the length, and 0x1F means a further byte holds a
        // length of 0 to 255.
        chunk.afterSend = head >> 6;
        chunk.delayMs = head & 0x20 ? in.byte() : 0;
        chunk.bytes = in.bytes((head & 0x1F) == 0x1F ? in.byte() : (head & 0x1F));
        line.add(std::move(chunk));
    }
    nr530::LinkExchange link(clock);
    link.setSettings(settings);
    link.bindChannel(&channel);
    const std::size_t length = request.size();
    // The buffer gets two spare bytes beyond the data, while send is told only the original
    // length.
    request.resize(length + 2);
    const auto sent = link.send(request, length);
    // A heap array of exactly 255 bytes, so a write past its end goes outside the allocation,
    // where a memory checker such as AddressSanitizer would report it.
    auto answer = std::make_unique<std::array<uint8_t, 255>>();
    const int32_t result = link.receive(*answer);
    // The receive result must lie within -1 and 253.
    FUZZ_CHECK(result >= -1 && result <= 253);
    const std::size_t frames = line.sent().size();
    if (sent == nr530::LinkExchange::SendResult::Sent)
        FUZZ_CHECK(frames >= 1 && frames <= std::max<std::size_t>(1, settings.request));
    else
        FUZZ_CHECK(frames == 0);
    // No frame on the line may exceed kMaxFrameSize bytes.
    for (const auto& frame : line.sent()) FUZZ_CHECK(frame.size() <= nr530::kMaxFrameSize);
}

}  // namespace

// All three checks run over the same input bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decodeLine(data, size);
    roundTrip(data, size);
    exchange(data, size);
    return 0;
}
