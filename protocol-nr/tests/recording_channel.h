#pragma once
// An in-process channel for exchange tests: records every frame sent, hands
// out scripted chunks, and moves a manual clock on by a millisecond at every
// poll that finds nothing, the way a real line lets time pass.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <span>
#include <utility>
#include <vector>

#include "platform/monotonic_clock.h"
#include "protocol-nr/channel.h"

namespace varkell::nr::testing {

using Bytes = std::vector<uint8_t>;

class RecordingChannel final : public Channel {
public:
    explicit RecordingChannel(platform::ManualClock& clock) : clock_(clock) {}

    // Chunks that become readable after the n-th send (0-based).
    void scriptAfterSend(std::size_t sendIndex, std::vector<Bytes> chunks) {
        if (script_.size() <= sendIndex) script_.resize(sendIndex + 1);
        script_[sendIndex] = std::move(chunks);
    }
    // Chunks readable right now (left over from an earlier exchange).
    void queueNow(Bytes chunk) { pending_.push_back(std::move(chunk)); }
    // A chunk that arrives once the clock reaches `milliseconds` (a late answer).
    void queueAt(uint64_t milliseconds, Bytes chunk) { timed_.push_back({milliseconds, std::move(chunk)}); }

    void send(std::span<const uint8_t> bytes) override {
        sent_.emplace_back(bytes.begin(), bytes.end());
        const std::size_t index = sent_.size() - 1;
        if (index < script_.size())
            for (const Bytes& chunk : script_[index]) pending_.push_back(chunk);
    }

    std::size_t receive(std::span<uint8_t, kChannelChunkSize> buffer) override {
        ++receiveCalls_;
        while (!timed_.empty() && timed_.front().first <= clock_.nowMilliseconds()) {
            pending_.push_back(std::move(timed_.front().second));
            timed_.pop_front();
        }
        if (pending_.empty()) {
            clock_.advance(1);
            return 0;
        }
        Bytes chunk = std::move(pending_.front());
        pending_.pop_front();
        const std::size_t count = std::min<std::size_t>(chunk.size(), 255);
        std::copy_n(chunk.begin(), count, buffer.begin());
        return count;
    }

    const std::vector<Bytes>& sent() const { return sent_; }
    std::size_t receiveCalls() const { return receiveCalls_; }
    std::size_t pendingChunks() const { return pending_.size(); }

private:
    platform::ManualClock& clock_;
    std::vector<std::vector<Bytes>> script_;
    std::deque<Bytes> pending_;
    std::deque<std::pair<uint64_t, Bytes>> timed_;
    std::vector<Bytes> sent_;
    std::size_t receiveCalls_ = 0;
};

// Chunks of `size` bytes (the last one shorter).
inline std::vector<Bytes> splitIntoChunks(const Bytes& bytes, std::size_t size) {
    std::vector<Bytes> chunks;
    for (std::size_t i = 0; i < bytes.size(); i += size)
        chunks.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(i),
                            bytes.begin() + static_cast<std::ptrdiff_t>(std::min(i + size, bytes.size())));
    return chunks;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace varkell::nr::testing
