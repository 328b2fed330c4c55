/*
 * Implements ProtocolLink over the protocol shared library: loading it, binding the channel,
 * sending a request and collecting its answer, and listening for the settings text. No function
 * pointer is cached. Each method resolves the entries it needs on every call, so after a new
 * load() it uses the new library.
 */
#include "outside/nr530/protocol_link.h"

#include "interfaces/protocol_library.h"

namespace varkell::nr530 {

namespace api = nr530_protocol_api;

// The new library is opened first, so a failed open keeps the current one. The old one is
// released, as in the destructor, rather than unloaded.
bool ProtocolLink::load(const std::string& path) {
    std::optional<platform::DynamicLibrary> library = platform::DynamicLibrary::open(path);
    if (!library) return false;
    library_.release();
    library_ = std::move(*library);
    return true;
}

bool ProtocolLink::bindChannel(const char* channelPath) const {
    auto* bind = library_.resolve(protocol_api::kSetCommunications);
    return bind != nullptr && channelPath != nullptr && bind(channelPath) != 0;
}

std::optional<std::vector<uint8_t>> ProtocolLink::exchange(std::span<const uint8_t> request) const {
    auto* send = library_.resolve(api::kSendPackage);
    // Both entry points are checked before anything goes out, so a request is never sent with no
    // way to read its answer.
    if (send == nullptr || library_.resolve(api::kGetPackage) == nullptr || request.empty()) return std::nullopt;
    // The protocol library writes the check value after the payload.
    std::vector<uint8_t> packet(request.begin(), request.end());
    // Leaves two bytes after the payload, but the length passed to send counts only the payload.
    // For example, a 2-byte request travels in a 4-byte buffer with length 2.
    packet.resize(request.size() + 2);
    send(packet.data(), static_cast<int32_t>(request.size()));
    return receive();
}

std::optional<std::vector<uint8_t>> ProtocolLink::receive() const {
    auto* getPackage = library_.resolve(api::kGetPackage);
    if (getPackage == nullptr) return std::nullopt;
    std::vector<uint8_t> answer(api::kAnswerBufferSize, 0);
    const int32_t length = getPackage(answer.data());
    // A length of zero or less, or one larger than the buffer, means no usable answer.
    if (length <= 0 || static_cast<std::size_t>(length) > answer.size()) return std::nullopt;
    answer.resize(static_cast<std::size_t>(length));
    return answer;
}

bool ProtocolLink::listen(std::span<char> text) const {
    auto* listenForText = library_.resolve(api::kGetDescriptionDevice_Protocol);
    // The text is written without a size being passed, so the buffer must hold at least
    // kDescriptionTextSize bytes.
    if (listenForText == nullptr || text.size() < api::kDescriptionTextSize) return false;
    return listenForText(text.data()) == api::kTextReceived;
}

}  // namespace varkell::nr530
