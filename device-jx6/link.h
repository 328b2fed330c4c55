#pragma once
// What the device core talks to for one request: the protocol library's send
// and receive, behind a small interface so tests can put a simulator there.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace varkell::jx6 {

class Link {
public:
    virtual ~Link() = default;
    // True when the request reached the channel.
    virtual bool send(std::span<const uint8_t> request) = 0;
    // The payload of the answer, or nullopt when no valid answer came.
    virtual std::optional<std::vector<uint8_t>> receive() = 0;
};

}  // namespace varkell::jx6
