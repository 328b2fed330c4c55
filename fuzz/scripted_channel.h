#pragma once
// A line for the exchange fuzzers: the bytes that arrive are chunks the
// fuzzer chose, each becoming readable after a given send and taking a given
// time to arrive. A poll that finds nothing lets the manual clock run on, the
// way a real line lets time pass, so every attempt ends.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/monotonic_clock.h"
#include "protocol-nr/channel.h"

namespace varkell::fuzz {

struct Chunk {
    std::size_t afterSend = 0;  // readable once this many frames were sent
    uint64_t delayMs = 0;       // clock time its arrival takes
    std::vector<uint8_t> bytes;
};

class ScriptedChannel final : public nr::Channel {
public:
    ScriptedChannel(platform::ManualClock& clock, uint64_t idleStepMs)
        : clock_(clock), idleStepMs_(idleStepMs == 0 ? 1 : idleStepMs) {}

    void add(Chunk chunk) { script_.push_back(std::move(chunk)); }

    void send(std::span<const uint8_t> bytes) override {
        sent_.emplace_back(bytes.begin(), bytes.end());
    }

    std::size_t receive(std::span<uint8_t, nr::kChannelChunkSize> buffer) override {
        ++polls_;
        if (script_.empty() || script_.front().afterSend > sent_.size()) {
            clock_.advance(idleStepMs_);
            return 0;
        }
        Chunk chunk = std::move(script_.front());
        script_.pop_front();
        clock_.advance(chunk.delayMs);
        // A channel hands out at most 255 bytes per call.
        const std::size_t count = std::min<std::size_t>(chunk.bytes.size(), 255);
        std::copy_n(chunk.bytes.begin(), count, buffer.begin());
        return count;
    }

    const std::vector<std::vector<uint8_t>>& sent() const { return sent_; }
    std::size_t polls() const { return polls_; }
    std::size_t chunksLeft() const { return script_.size(); }

private:
    platform::ManualClock& clock_;
    uint64_t idleStepMs_;
    std::deque<Chunk> script_;
    std::vector<std::vector<uint8_t>> sent_;
    std::size_t polls_ = 0;
};

}  // namespace varkell::fuzz
