#pragma once
// The NR530 converter as the device library sees it: identity, session,
// registers, access password, apply and the settings text, each one request
// of the converter's command set. Every operation answers a result code of
// device_api::nr530 (255 success). One operation at a time: a call made
// while another runs (the settings text is listened to for a whole
// time-out) is refused with kBusy.

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "interfaces/nr530_device.h"
#include "outside/nr530/protocol_link.h"
#include "protocol-nr530/link/converter_commands.h"

namespace varkell::nr530 {

class ConverterSession {
public:
    explicit ConverterSession(ProtocolLink& link) : link_(link) {}

    // Asks whoever answers for its identity (the host's probe and the
    // plug-in's description); fills offsets 0..33 of `block`.
    uint8_t identify(ConverterConnectBlock& block);
    // Opens a session with the converter at `address`.
    uint8_t authorize(uint8_t address, std::string_view password);
    void forget();

    uint8_t readByte(converter::Register id, uint8_t& value);
    uint8_t writeByte(converter::Register id, int32_t value);
    // `buffer` gets a NUL-terminated text of at most 8 characters.
    uint8_t readText(converter::Register id, std::span<char> buffer);
    uint8_t writeText(converter::Register id, const char* text);
    uint8_t writePassword(const char* password);
    uint8_t apply();
    // Listens to the converter's settings text; on success `text` holds it.
    uint8_t settingsText(ConverterSettingsText& text);

private:
    struct Reply {
        uint8_t result;
        std::vector<uint8_t> data;
    };
    Reply request(converter::Command command, std::span<const uint8_t> data,
                  std::size_t answerDataSize);
    std::optional<converter::RegisterInfo> registerOf(converter::Register id,
                                                      converter::RegisterKind kind) const;

    ProtocolLink& link_;
    uint8_t address_ = converter::kAnyConverter;
    std::atomic<bool> running_ = false;
};

}  // namespace varkell::nr530
