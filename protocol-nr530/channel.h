#pragma once
// What the NR530 exchange talks to: a channel plug-in whose _SendString and
// _GetString are looked up at every use, so either may be missing at the
// moment it is needed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace varkell::nr530 {

// The receive buffer a channel fills: at most 255 bytes per call, with one
// spare byte as the channel plug-ins are given.
inline constexpr std::size_t kChannelChunkSize = 256;

class Channel {
public:
    virtual ~Channel() = default;
    // Hands the bytes to the line, in order; false when the channel has no
    // _SendString (nothing was sent).
    virtual bool send(std::span<const uint8_t> bytes) = 0;
    // Places the bytes received since the previous call in `buffer` and
    // returns their count (0 at once when there are none); nullopt when the
    // channel has no _GetString.
    virtual std::optional<std::size_t> receive(std::span<uint8_t, kChannelChunkSize> buffer) = 0;
};

}  // namespace varkell::nr530
