/*
 * Builds the 12-byte NR request header followed by the data bytes, and reads an answer's class and
 * data from its service byte alone.
 */
#include "device-nr/request_packet.h"

namespace varkell::nr {

namespace {
constexpr uint8_t kRequestServiceBase = 0xD0;  // bit 7 set, class 5 in bits 6..4
}

std::optional<std::vector<uint8_t>> buildRequestPacket(const RequestHead& head, uint16_t command,
                                                       std::span<const uint8_t> data) {
    // Example: 3 data bytes give a service byte of 0xD3.
    if (data.size() > kMaxDataSize) return std::nullopt;
    // Addresses and password go low byte first and the command high byte first, so command 0x134
    // becomes 01 34.
    std::vector<uint8_t> packet{
        kRequestStart,
        static_cast<uint8_t>(head.destination & 0xFF),
        static_cast<uint8_t>(head.destination >> 8),
        static_cast<uint8_t>(head.source & 0xFF),
        static_cast<uint8_t>(head.source >> 8),
        static_cast<uint8_t>(head.password & 0xFF),
        static_cast<uint8_t>((head.password >> 8) & 0xFF),
        static_cast<uint8_t>((head.password >> 16) & 0xFF),
        static_cast<uint8_t>(head.password >> 24),
        static_cast<uint8_t>(kRequestServiceBase + data.size()),
        static_cast<uint8_t>(command >> 8),
        static_cast<uint8_t>(command & 0xFF),
    };
    packet.insert(packet.end(), data.begin(), data.end());
    return packet;
}

std::optional<AnswerPacket> parseAnswerPacket(std::span<const uint8_t> bytes) {
    if (bytes.size() < kAnswerHeaderSize) return std::nullopt;
    const uint8_t service = bytes[5];
    // Example: service 0x53 means class 5 with 3 data bytes, taken from offset 8; any bytes past
    // them are ignored.
    const std::size_t count = service & 0x0F;
    if (bytes.size() < kAnswerHeaderSize + count) return std::nullopt;
    AnswerPacket answer;
    answer.answerClass = service >> 4;
    answer.data.assign(bytes.begin() + kAnswerHeaderSize, bytes.begin() + kAnswerHeaderSize + count);
    return answer;
}

}  // namespace varkell::nr
