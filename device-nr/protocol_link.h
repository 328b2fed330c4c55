#pragma once
// The Link of the run-time library: the protocol library loaded by path, whose
// _SendPackage and _GetPackage are looked up again before every use.

#include <optional>
#include <string>

#include "device-nr/link.h"
#include "platform/dynamic_library.h"

namespace varkell::nr {

class ProtocolLink final : public Link {
public:
    ProtocolLink() = default;
    ~ProtocolLink() override;
    ProtocolLink(const ProtocolLink&) = delete;
    ProtocolLink& operator=(const ProtocolLink&) = delete;

    // Loads the protocol library; false when it does not load (no library is
    // kept then). A library loaded earlier is never unloaded: another user of
    // the process may still hold its settings and channel binding.
    bool load(const std::string& path);
    bool isLoaded() const { return library_.has_value(); }
    const platform::DynamicLibrary* library() const { return library_ ? &*library_ : nullptr; }

    bool send(std::span<const uint8_t> request) override;
    std::optional<std::vector<uint8_t>> receive() override;

private:
    void forget();
    std::optional<platform::DynamicLibrary> library_;
};

}  // namespace varkell::nr
