#pragma once
// What the link exchange talks to: the send and receive pair of a channel
// plug-in, seen as a small interface so the exchange can run against a fake.

#include <cstddef>
#include <cstdint>
#include <span>

namespace varkell::nr {

// The receive buffer a channel fills: at most 255 bytes per call, with one
// spare byte as the channel plug-ins are given.
inline constexpr std::size_t kChannelChunkSize = 256;

class Channel {
public:
    virtual ~Channel() = default;
    // Hands the bytes to the line, in order.
    virtual void send(std::span<const uint8_t> bytes) = 0;
    // Places the bytes received since the previous call in `buffer` and
    // returns their count; 0 at once when there are none.
    virtual std::size_t receive(std::span<uint8_t, kChannelChunkSize> buffer) = 0;
};

// How far the binding of a channel plug-in got.
enum class ChannelBinding {
    None,             // no plug-in loaded
    MissingFunction,  // loaded, but it lacks _SendString or _GetString
    Bound,
};

}  // namespace varkell::nr
