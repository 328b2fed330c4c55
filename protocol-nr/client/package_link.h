#pragma once
// What a device library's core talks to for one request: the protocol
// library's send and receive, behind a small interface so tests can put a
// simulator there.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace varkell::nr {

class PackageLink {
public:
    virtual ~PackageLink() = default;
    // True when the request reached the channel.
    virtual bool send(std::span<const uint8_t> request) = 0;
    // The payload of the answer, or nullopt when no valid answer came.
    virtual std::optional<std::vector<uint8_t>> receive() = 0;
};

}  // namespace varkell::nr
