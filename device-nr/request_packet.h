#pragma once
// The unframed NR request the protocol library frames, and the answer it
// hands back once framing and check value are removed.
//
// Request: 48 | dst lo, hi | src lo, hi | password (4, little-endian) |
//          D0 + n | command hi, lo | n data bytes (n <= 15)
// Answer:  48 | sender lo, hi | meter lo, hi | service (class << 4 | m) |
//          command hi, lo | m data bytes
// The meter answers from its own address to the sender of the request, and
// echoes the command code, whether it executed the command or refused it.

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

// True when the answer bytes answer this request: sent to the request's
// source, from the meter it was addressed to (any meter answers a request to
// the broadcast address), for the same command. An answer that arrives late
// for an earlier request fails this and must not be taken for this one's.
bool answersRequest(std::span<const uint8_t> bytes, const RequestHead& head, uint16_t command);

}  // namespace varkell::nr
