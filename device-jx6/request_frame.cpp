/*
 * Builds the unframed JX6 request, checks the meter's answer and slices out its data.
 * MeterAccess::exchange runs these three steps in order for each request.
 */
#include "device-jx6/request_frame.h"

namespace varkell::jx6 {

std::optional<std::vector<uint8_t>> encodeRequest(const RequestHead& head, RequestKind kind,
                                                  uint16_t cellOrCommand, uint8_t count,
                                                  std::span<const uint8_t> data) {
    if (count > kMaxCells) return std::nullopt;
    // Reads and commands must pass an empty data span, but their count still goes into the kind
    // byte.
    const std::size_t dataSize = isWrite(kind) ? count : 0;
    if (data.size() != dataSize) return std::nullopt;
    std::vector<uint8_t> request{
        kRequestStart,
        head.network,
        head.secondAddress,
        static_cast<uint8_t>(~(head.password >> 24)),
        static_cast<uint8_t>(~(head.password >> 16)),
        static_cast<uint8_t>(~(head.password >> 8)),
        static_cast<uint8_t>(~head.password),
        static_cast<uint8_t>(static_cast<uint8_t>(kind) | count),
        static_cast<uint8_t>(cellOrCommand >> 8),
        static_cast<uint8_t>(cellOrCommand),
    };
    request.insert(request.end(), data.begin(), data.end());
    return request;
}

AnswerCheck checkAnswer(std::span<const uint8_t> answer, RequestKind kind, uint8_t count) {
    if (answer.size() <= kAnswerStatusOffset) return AnswerCheck::TooShort;
    // Refusal is tested before length, so a refused read whose answer stops after the status byte
    // still reports Refused.
    if ((answer[kAnswerStatusOffset] & kRefusalMask) == kRefusalMask) return AnswerCheck::Refused;
    if (isRead(kind) && answer.size() < kAnswerDataOffset + count) return AnswerCheck::TooShort;
    return AnswerCheck::Accepted;
}

std::span<const uint8_t> answerData(std::span<const uint8_t> answer, uint8_t count) {
    // Valid only after checkAnswer has accepted a read with the same count, which makes sure the
    // answer holds 6 + count bytes.
    return answer.subspan(kAnswerDataOffset, count);
}

}  // namespace varkell::jx6
