/*
 * Binds the controls that the fake channel plug-in exports by name to plain function pointers, so
 * the exports tests can script the line and read back what was sent. The struct owns the
 * DynamicLibrary the pointers come from, so they stay valid while it lives.
 */
#pragma once
// The test controls of the fake channel plug-in (fake_channel_module.cpp),
// found in the loaded module: script chunks, read back what was sent.

#include <cstdint>
#include <vector>

#include "platform/dynamic_library.h"

namespace varkell::testing {

using Bytes = std::vector<uint8_t>;

struct FakeChannel {
    platform::DynamicLibrary library;
    void (*reset)();
    void (*queueNow)(const uint8_t*, int32_t);
    void (*scriptAfterSend)(int32_t, const uint8_t*, int32_t);
    int32_t (*sentCount)();
    int32_t (*sent)(int32_t, uint8_t*, int32_t);
    int32_t (*receiveCalls)();

    explicit FakeChannel(platform::DynamicLibrary lib) : library(std::move(lib)) {
        reset = reinterpret_cast<void (*)()>(library.symbol("fake_channel_reset"));
        queueNow = reinterpret_cast<void (*)(const uint8_t*, int32_t)>(
            library.symbol("fake_channel_queue_now"));
        scriptAfterSend = reinterpret_cast<void (*)(int32_t, const uint8_t*, int32_t)>(
            library.symbol("fake_channel_script_after_send"));
        sentCount = reinterpret_cast<int32_t (*)()>(library.symbol("fake_channel_sent_count"));
        sent = reinterpret_cast<int32_t (*)(int32_t, uint8_t*, int32_t)>(
            library.symbol("fake_channel_sent"));
        receiveCalls = reinterpret_cast<int32_t (*)()>(library.symbol("fake_channel_receive_calls"));
    }

    // Walks indexes up to sentCount and copies each frame through sent into a 512-byte buffer. The
    // buffer is then trimmed to the length that sent returns.
    std::vector<Bytes> frames() const {
        std::vector<Bytes> all;
        for (int32_t i = 0; i < sentCount(); ++i) {
            Bytes frame(512);
            frame.resize(static_cast<std::size_t>(sent(i, frame.data(), 512)));
            all.push_back(frame);
        }
        return all;
    }
};

}  // namespace varkell::testing
