/*
 * Wraps the loaded protocol library as a Link. send and receive resolve the library's exported
 * functions on each call, and fail when no library is loaded or the function is missing.
 */
#include "device-nr/protocol_link.h"

#include <array>

#include "interfaces/protocol_library.h"

namespace varkell::nr {

ProtocolLink::~ProtocolLink() { forget(); }

void ProtocolLink::forget() {
    if (library_) library_->release();
    library_.reset();
}

bool ProtocolLink::load(const std::string& path) {
    forget();
    library_ = platform::DynamicLibrary::open(path);
    return library_.has_value();
}

bool ProtocolLink::send(std::span<const uint8_t> request) {
    auto* sendPackage = library_ ? library_->resolve(protocol_api::kSendPackage) : nullptr;
    if (sendPackage == nullptr) return false;
    return sendPackage(request.data(), static_cast<int32_t>(request.size())) == kResultOk;
}

std::optional<std::vector<uint8_t>> ProtocolLink::receive() {
    auto* getPackage = library_ ? library_->resolve(protocol_api::kGetPackage) : nullptr;
    if (getPackage == nullptr) return std::nullopt;
    std::array<uint8_t, kReceiveBufferSize> buffer{};
    BufferRef cell = buffer.data();
    const uint8_t count = getPackage(&cell);
    // A count of 0 means no package; otherwise the first `count` bytes of the buffer form the
    // answer.
    if (count == 0) return std::nullopt;
    return std::vector<uint8_t>(buffer.begin(), buffer.begin() + count);
}

}  // namespace varkell::nr
