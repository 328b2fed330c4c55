#pragma once
// The NR530 device library's hold on the NR530 protocol library: loads it,
// binds it to the channel and carries one request payload out and its
// answer payload back.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dynamic_library.h"

namespace varkell::nr530 {

class ProtocolLink {
public:
    // The protocol library stays loaded for the rest of the process: the
    // host frees its own reference, and the channel plug-in it holds must
    // outlive every caller of this library.
    ~ProtocolLink() { library_.release(); }

    bool load(const std::string& path);
    bool isLoaded() const { return library_.isLoaded(); }
    bool bindChannel(const char* channelPath) const;

    // The answer payload, or nullopt when none came.
    std::optional<std::vector<uint8_t>> exchange(std::span<const uint8_t> request) const;
    // The next answer payload without sending anything first, or nullopt
    // when none came.
    std::optional<std::vector<uint8_t>> receive() const;
    // Listens to the converter's settings text: the bytes received but the
    // last, NUL-terminated, in `text`; false when the protocol library
    // could not listen.
    bool listen(std::span<char> text) const;

private:
    platform::DynamicLibrary library_;
};

}  // namespace varkell::nr530
