#pragma once
// The Link over the protocol library (Protocol/NRp.so): its exports are looked
// up again before every use, as the library may be replaced by _SetProtocol.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "device-jx6/link.h"
#include "platform/dynamic_library.h"

namespace varkell::jx6 {

class ProtocolLink final : public Link {
public:
    ProtocolLink() = default;
    // The protocol library is never unloaded: the host and the plug-in share
    // it, with its settings and its channel binding.
    ~ProtocolLink() override { library_.release(); }
    ProtocolLink(const ProtocolLink&) = delete;
    ProtocolLink& operator=(const ProtocolLink&) = delete;

    // Loads the protocol library at the full path. An earlier one stays
    // loaded (its users may still hold it) but is no longer used; a failed
    // load leaves none.
    bool load(const char* path);
    bool isLoaded() const { return library_.isLoaded(); }
    const platform::DynamicLibrary& library() const { return library_; }

    bool send(std::span<const uint8_t> request) override;
    std::optional<std::vector<uint8_t>> receive() override;

private:
    platform::DynamicLibrary library_;
};

}  // namespace varkell::jx6
