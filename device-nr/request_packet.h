#pragma once
// The unframed NR request the protocol library frames, and the answer it
// hands back once framing and check value are removed.
//
// Request: 48 | dst lo, hi | src lo, hi | password (4, little-endian) |
//          D0 + n | command hi, lo | n data bytes (n <= 15)
// Answer:  5 header bytes | service (class << 4 | m) | 2 bytes | m data bytes
// Only the service byte and the data are read: meters fill the start byte,
// the addresses and the command code of an answer in their own ways (one
// whose address was just changed answers from its new address).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace varkell::nr {

inline constexpr uint8_t kRequestStart = 0x48;
inline constexpr uint16_t kBroadcastAddress = 0xFFFF;
inline constexpr std::size_t kRequestHeaderSize = 12;
inline constexpr std::size_t kAnswerHeaderSize = 8;
inline constexpr std::size_t kMaxDataSize = 15;

// Answer classes (high nibble of the service byte).
inline constexpr uint8_t kClassExecuted = 5;
inline constexpr uint8_t kClassRefused = 7;

struct RequestHead {
    uint16_t destination = 0;
    uint16_t source = 0;
    uint32_t password = 0;
};

// nullopt when there are more than 15 data bytes.
std::optional<std::vector<uint8_t>> buildRequestPacket(const RequestHead& head, uint16_t command,
                                                       std::span<const uint8_t> data);

struct AnswerPacket {
    uint8_t answerClass = 0;
    std::vector<uint8_t> data;  // d1..dm
};

// nullopt when the bytes are shorter than the header plus the m data bytes the
// service byte announces: such an answer must not be decoded from.
std::optional<AnswerPacket> parseAnswerPacket(std::span<const uint8_t> bytes);

}  // namespace varkell::nr
