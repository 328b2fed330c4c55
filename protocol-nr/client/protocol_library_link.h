#pragma once
// A device library's PackageLink over the protocol library (Protocol/NRp.so)
// loaded by path. Its exports are looked up again before every use.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dynamic_library.h"
#include "protocol-nr/client/package_link.h"

namespace varkell::nr {

class ProtocolLibraryLink final : public PackageLink {
public:
    ProtocolLibraryLink() = default;
    // The protocol library is never unloaded: the host and the plug-in share
    // it, with its settings and its channel binding.
    ~ProtocolLibraryLink() override { library_.release(); }
    ProtocolLibraryLink(const ProtocolLibraryLink&) = delete;
    ProtocolLibraryLink& operator=(const ProtocolLibraryLink&) = delete;

    // Loads the protocol library at the full path. An earlier one stays
    // loaded (its users may still hold it) but is no longer used; a failed
    // load (or a null path) leaves none.
    bool load(const char* path);
    bool isLoaded() const { return library_.isLoaded(); }
    const platform::DynamicLibrary& library() const { return library_; }

    // A device library's _SetCommunications: passes the channel plug-in's
    // path on to the protocol library. False when none is loaded, the path
    // is null or the protocol library refuses it.
    bool bindChannel(const char* channelPath) const;

    bool send(std::span<const uint8_t> request) override;
    std::optional<std::vector<uint8_t>> receive() override;

private:
    platform::DynamicLibrary library_;
};

}  // namespace varkell::nr
