// A channel plug-in for the exports tests: records every frame sent and hands
// out the chunks a test scripted for after the n-th send. The test loads this
// file by the same path as the protocol library, so both see one instance.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "interfaces/channel_plugin.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct FakeLine {
    std::mutex mutex;
    std::vector<Bytes> sent;
    std::vector<std::vector<Bytes>> script;
    std::deque<Bytes> pending;
    int32_t receiveCalls = 0;
};

FakeLine& line() {
    static FakeLine instance;
    return instance;
}

}  // namespace

VARKELL_EXPORT int32_t _SendString(const uint8_t* data, int32_t count) {
    FakeLine& l = line();
    std::lock_guard lock(l.mutex);
    l.sent.emplace_back(data, data + std::max(count, 0));
    const std::size_t index = l.sent.size() - 1;
    if (index < l.script.size())
        for (const Bytes& chunk : l.script[index]) l.pending.push_back(chunk);
    return 255;
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kSendString, _SendString);

VARKELL_EXPORT uint8_t _GetString(varkell::BufferRef* buffer) {
    FakeLine& l = line();
    {
        std::lock_guard lock(l.mutex);
        ++l.receiveCalls;
        if (!l.pending.empty()) {
            Bytes chunk = std::move(l.pending.front());
            l.pending.pop_front();
            const std::size_t count = std::min<std::size_t>(chunk.size(), 255);
            std::copy_n(chunk.begin(), count, *buffer);
            return static_cast<uint8_t>(count);
        }
    }
    // As a real line does, wait a little before saying there is nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}
VARKELL_CHECK_EXPORT(varkell::channel_api::kGetString, _GetString);

// Test controls.
VARKELL_EXPORT void fake_channel_reset() {
    FakeLine& l = line();
    std::lock_guard lock(l.mutex);
    l.sent.clear();
    l.script.clear();
    l.pending.clear();
    l.receiveCalls = 0;
}

VARKELL_EXPORT void fake_channel_queue_now(const uint8_t* bytes, int32_t count) {
    FakeLine& l = line();
    std::lock_guard lock(l.mutex);
    l.pending.emplace_back(bytes, bytes + count);
}

VARKELL_EXPORT void fake_channel_script_after_send(int32_t sendIndex, const uint8_t* bytes,
                                                   int32_t count) {
    FakeLine& l = line();
    std::lock_guard lock(l.mutex);
    if (l.script.size() <= static_cast<std::size_t>(sendIndex)) l.script.resize(sendIndex + 1);
    l.script[sendIndex].emplace_back(bytes, bytes + count);
}

VARKELL_EXPORT int32_t fake_channel_sent_count() {
    FakeLine& l = line();
    std::lock_guard lock(l.mutex);
    return static_cast<int32_t>(l.sent.size());
}

// Copies the n-th frame sent; its length, or -1 when there is none.
VARKELL_EXPORT int32_t fake_channel_sent(int32_t index, uint8_t* out, int32_t capacity) {
    FakeLine& l = line();
    std::lock_guard lock(l.mutex);
    if (index < 0 || static_cast<std::size_t>(index) >= l.sent.size()) return -1;
    const Bytes& frame = l.sent[index];
    const auto count = std::min<std::size_t>(frame.size(), static_cast<std::size_t>(capacity));
    std::copy_n(frame.begin(), count, out);
    return static_cast<int32_t>(frame.size());
}

VARKELL_EXPORT int32_t fake_channel_receive_calls() {
    FakeLine& l = line();
    std::lock_guard lock(l.mutex);
    return l.receiveCalls;
}
