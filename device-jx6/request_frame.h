#pragma once
// The JX6 request and answer, as the protocol library takes and returns them
// (unframed; the protocol library adds the zero prefix, delimiters and check).
//
// Request: 28 | network | second address | ~password (4 bytes, most
// significant first, each byte complemented) | kind + n | cell high | cell low
// | data (writes only, n bytes).
// Answer: 28 | network | second address | status | cell high | cell low |
// d1..dn. Only the status byte and the data are read: a refusal has bits
// 6..4 of the status all set. Meters fill the other bytes as they like (some
// echo the request, some answer a write with its bare kind, 0x90), so
// nothing else of the answer is examined.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace varkell::jx6 {

enum class RequestKind : uint8_t {
    ReadRam = 0x80,
    WriteRam = 0x90,
    ReadEeprom = 0xA0,
    WriteEeprom = 0xB0,
    Command = 0xC0,
};

inline constexpr uint8_t kRequestStart = 0x28;
// The most cells one request reads or writes.
inline constexpr uint8_t kMaxCells = 5;
inline constexpr std::size_t kRequestHeadSize = 10;
inline constexpr std::size_t kAnswerStatusOffset = 3;
inline constexpr std::size_t kAnswerDataOffset = 6;
inline constexpr uint8_t kRefusalMask = 0x70;
// The network address every meter on the line takes as its own.
inline constexpr uint8_t kAnyNetwork = 255;

struct RequestHead {
    uint8_t network = 0;
    uint8_t secondAddress = 0;
    uint32_t password = 0;
};

inline bool isWrite(RequestKind kind) {
    return kind == RequestKind::WriteRam || kind == RequestKind::WriteEeprom;
}
inline bool isRead(RequestKind kind) {
    return kind == RequestKind::ReadRam || kind == RequestKind::ReadEeprom;
}

// The request bytes; nullopt when count is above 5 or a write does not carry
// exactly `count` data bytes (other kinds carry none).
std::optional<std::vector<uint8_t>> encodeRequest(const RequestHead& head, RequestKind kind,
                                                  uint16_t cellOrCommand, uint8_t count,
                                                  std::span<const uint8_t> data = {});

enum class AnswerCheck {
    Accepted,
    Refused,   // the meter refused the request
    TooShort,  // the answer ends before its status byte, or a read before its data
};

AnswerCheck checkAnswer(std::span<const uint8_t> answer, RequestKind kind, uint8_t count);

// d1..dn of an accepted read answer.
std::span<const uint8_t> answerData(std::span<const uint8_t> answer, uint8_t count);

}  // namespace varkell::jx6
