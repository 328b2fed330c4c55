/*
 * Implements the link over the protocol library's exports. load keeps a single library, and
 * bindChannel passes a channel path on to it. send and receive look up their export at each call
 * and fail when it is absent.
 */
#include "protocol-nr/client/protocol_library_link.h"

#include <array>

#include "interfaces/protocol_library.h"

namespace varkell::nr {

bool ProtocolLibraryLink::load(const char* path) {
    // Lets go of the earlier library without unloading it, so a failed load or null path leaves
    // none.
    library_.release();
    if (path == nullptr) return false;
    auto loaded = platform::DynamicLibrary::open(path);
    if (!loaded) return false;
    library_ = std::move(*loaded);
    return true;
}

bool ProtocolLibraryLink::bindChannel(const char* channelPath) const {
    if (!library_.isLoaded() || channelPath == nullptr) return false;
    auto* setCommunications = library_.resolve(protocol_api::kSetCommunications);
    // A library that lacks this export is not counted as refusing, so the result is then true.
    return setCommunications == nullptr || setCommunications(channelPath) != 0;
}

bool ProtocolLibraryLink::send(std::span<const uint8_t> request) {
    auto* sendPackage = library_.resolve(protocol_api::kSendPackage);
    if (sendPackage == nullptr) return false;
    return sendPackage(request.data(), static_cast<int32_t>(request.size())) == kResultOk;
}

std::optional<std::vector<uint8_t>> ProtocolLibraryLink::receive() {
    auto* getPackage = library_.resolve(protocol_api::kGetPackage);
    if (getPackage == nullptr) return std::nullopt;
    // A fresh buffer for every answer, so nothing of an earlier one is left.
    std::array<uint8_t, kReceiveBufferSize> buffer{};
    BufferRef cell = buffer.data();
    const uint8_t count = getPackage(&cell);
    // The export returns the answer's length, at most 255 as a uint8_t; 0 means no valid answer.
    if (count == 0) return std::nullopt;
    return std::vector<uint8_t>(buffer.begin(), buffer.begin() + count);
}

}  // namespace varkell::nr
