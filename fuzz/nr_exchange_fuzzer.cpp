// The attempt loop of the NR link: a request, then whatever the line brings
// (noise, frames, bad check values, pieces of frames, pauses), in chunks the
// fuzzer chooses, against a manual clock. The real exchange and a plain
// reading of the rules must agree on the result, the answer, the resends and
// the time taken.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/reference_decoder.h"
#include "fuzz/scripted_channel.h"
#include "platform/monotonic_clock.h"
#include "protocol-nr/link/frame.h"
#include "protocol-nr/link_exchange.h"

namespace {

using namespace varkell;
using fuzz::ByteReader;
using fuzz::Chunk;
using fuzz::ScriptedChannel;

struct Scenario {
    nr::LinkSettings settings;
    uint64_t idleStepMs = 1;
    std::vector<uint8_t> request;
    std::vector<Chunk> chunks;
};

Scenario readScenario(ByteReader& in) {
    Scenario s;
    s.settings.time = static_cast<uint16_t>(1 + in.word() % 2000);
    s.settings.request = static_cast<uint16_t>(1 + in.byte() % 8);
    s.idleStepMs = s.settings.time / (1 + in.byte() % 16) + 1;
    s.request = in.counted();
    while (!in.empty()) {
        const uint8_t head = in.byte();
        Chunk chunk;
        chunk.afterSend = head >> 6;
        if (head & 0x20) chunk.delayMs = uint64_t{in.byte()} * s.settings.time / 128;
        const std::size_t length = (head & 0x1F) == 0x1F ? in.byte() : (head & 0x1F);
        chunk.bytes = in.bytes(length);
        s.chunks.push_back(std::move(chunk));
    }
    return s;
}

struct Outcome {
    uint8_t sendResult = 0;
    uint8_t receiveResult = 0;
    std::vector<uint8_t> answer;
    std::vector<std::vector<uint8_t>> sent;
    uint64_t elapsedMs = 0;
    std::size_t polls = 0;
    std::size_t chunksLeft = 0;
    bool operator==(const Outcome&) const = default;
};

void load(ScriptedChannel& channel, const Scenario& s) {
    for (const Chunk& chunk : s.chunks) channel.add(chunk);
}

Outcome runReal(const Scenario& s) {
    platform::ManualClock clock;
    ScriptedChannel channel(clock, s.idleStepMs);
    load(channel, s);
    nr::LinkExchange exchange(clock, s.settings);
    exchange.bindChannel(nr::ChannelBinding::Bound, &channel);

    Outcome out;
    out.sendResult = exchange.send(s.request);
    std::array<uint8_t, nr::kAnswerCapacity> answer{};
    answer.fill(0xEE);
    out.receiveResult = exchange.receive(answer);
    out.answer.assign(answer.begin(), answer.begin() + out.receiveResult);
    // Nothing past the answer's length is written.
    FUZZ_CHECK(std::all_of(answer.begin() + out.receiveResult, answer.end(),
                           [](uint8_t b) { return b == 0xEE; }));
    out.sent = channel.sent();
    out.elapsedMs = clock.nowMilliseconds();
    out.polls = channel.polls();
    out.chunksLeft = channel.chunksLeft();
    return out;
}

// The rules as written: drain until the channel gives nothing (at most 16
// chunks; a fresh exchange awaits no late answer), send; then per attempt poll until the
// time-out, decode, accept the first good frame, end the attempt at a bad one,
// resend while attempts remain.
Outcome runReference(const Scenario& s) {
    platform::ManualClock clock;
    ScriptedChannel channel(clock, s.idleStepMs);
    load(channel, s);

    Outcome out;
    std::vector<uint8_t> lastFrame;
    const auto frame = nr::encodeRequestFrame(s.request);
    std::array<uint8_t, nr::kChannelChunkSize> chunk{};
    if (!frame) {
        out.sendResult = nr::kBadParameters;
    } else {
        lastFrame = *frame;
        for (int drained = 0; drained < 16 && channel.receive(chunk) != 0; ++drained) {
        }
        channel.send(lastFrame);
        out.sendResult = nr::kOk;
    }

    fuzz::ReferenceDecoder decoder;
    bool answered = false;
    for (unsigned counter = s.settings.request; counter != 0 && !answered; --counter) {
        decoder.reset();
        const uint64_t start = clock.nowMilliseconds();
        bool attemptOver = false;
        while (!attemptOver && clock.nowMilliseconds() - start < s.settings.time) {
            const std::size_t count = channel.receive(chunk);
            for (std::size_t i = 0; i < count && !attemptOver; ++i) {
                switch (decoder.feed(chunk[i])) {
                case fuzz::ReferenceDecoder::Result::NeedMore: break;
                case fuzz::ReferenceDecoder::Result::Frame:
                    out.answer = decoder.payload();
                    answered = true;
                    attemptOver = true;
                    break;
                case fuzz::ReferenceDecoder::Result::BadCheck:
                case fuzz::ReferenceDecoder::Result::Overflow:
                    attemptOver = true;
                    break;
                }
            }
        }
        if (!answered && counter > 1 && !lastFrame.empty()) channel.send(lastFrame);
    }
    out.receiveResult = static_cast<uint8_t>(out.answer.size());
    out.sent = channel.sent();
    out.elapsedMs = clock.nowMilliseconds();
    out.polls = channel.polls();
    out.chunksLeft = channel.chunksLeft();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ByteReader in(data, size);
    const Scenario scenario = readScenario(in);
    const Outcome real = runReal(scenario);
    const Outcome reference = runReference(scenario);
    FUZZ_CHECK(real.sendResult == reference.sendResult);
    FUZZ_CHECK(real.receiveResult == reference.receiveResult);
    FUZZ_CHECK(real.answer == reference.answer);
    FUZZ_CHECK(real.sent == reference.sent);
    FUZZ_CHECK(real.elapsedMs == reference.elapsedMs);
    FUZZ_CHECK(real.polls == reference.polls);
    FUZZ_CHECK(real.chunksLeft == reference.chunksLeft);
    // At most one send per attempt, and every resend is the request's frame.
    FUZZ_CHECK(real.sent.size() <= scenario.settings.request);
    for (const auto& frame : real.sent) FUZZ_CHECK(frame == real.sent.front());
    return 0;
}
