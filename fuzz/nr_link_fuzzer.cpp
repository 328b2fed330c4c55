// The NR link codec: the receive decoder against the plain reading of the
// rules, and framing round trips of arbitrary payloads.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/reference_decoder.h"
#include "protocol-nr/link/crc8.h"
#include "protocol-nr/link/frame.h"

namespace {

using varkell::fuzz::ReferenceDecoder;
using namespace varkell::nr;

bool same(FrameDecoder::Result real, ReferenceDecoder::Result reference) {
    return static_cast<int>(real) == static_cast<int>(reference);
}

// Decoding the line bytes gives, byte for byte, what the rules say.
void decodeLine(const uint8_t* data, std::size_t size) {
    FrameDecoder decoder;
    ReferenceDecoder reference;
    for (std::size_t i = 0; i < size; ++i) {
        const auto result = decoder.feed(data[i]);
        const auto expected = reference.feed(data[i]);
        FUZZ_CHECK(same(result, expected));
        if (result != FrameDecoder::Result::Frame) continue;
        const auto payload = decoder.payload();
        FUZZ_CHECK(payload.size() <= 255);
        FUZZ_CHECK(std::vector<uint8_t>(payload.begin(), payload.end()) == reference.payload());
        // What was decoded frames back into bytes that decode to it again.
        FrameDecoder again;
        const auto frame = encodeAnswerFrame(payload);
        for (std::size_t k = 0; k < frame.size(); ++k) {
            const auto step = again.feed(frame[k]);
            if (k + 1 < frame.size()) {
                FUZZ_CHECK(step == FrameDecoder::Result::NeedMore);
            } else if (payload.empty()) {
                // Empty payload: the frame is just C0 crc C0 with crc 0.
                FUZZ_CHECK(step == FrameDecoder::Result::Frame);
            } else {
                FUZZ_CHECK(step == FrameDecoder::Result::Frame);
                FUZZ_CHECK(again.payload().size() == payload.size());
                FUZZ_CHECK(std::equal(payload.begin(), payload.end(), again.payload().begin()));
            }
        }
    }
}

std::size_t escapedSize(const std::vector<uint8_t>& bytes) {
    std::size_t size = 0;
    for (uint8_t b : bytes) size += (b == 0xC0 || b == 0xDB) ? 2 : 1;
    return size;
}

// A request frame decodes back to its payload, has the prefix exactly when
// the rule says, and is refused only when it cannot fit 255 bytes.
void frameRequest(const uint8_t* data, std::size_t size) {
    const std::vector<uint8_t> payload(data, data + size);
    const uint8_t check = crc8(payload);
    std::vector<uint8_t> checked = payload;
    checked.push_back(check);
    FUZZ_CHECK(crc8(checked) == 0);

    const bool prefix = needsZeroPrefix(payload);
    FUZZ_CHECK(prefix == (size >= 8 && data[0] == 0x28 && (data[7] & 0xF0) != 0xD0));
    const std::size_t expectedSize = (prefix ? 5 : 0) + 2 + escapedSize(checked);

    const auto frame = encodeRequestFrame(payload);
    if (!frame) {
        FUZZ_CHECK(payload.empty() || expectedSize > kMaxFrameSize);
        return;
    }
    FUZZ_CHECK(!payload.empty() && expectedSize <= kMaxFrameSize);
    FUZZ_CHECK(frame->size() == expectedSize);
    const std::size_t start = prefix ? 5 : 0;
    for (std::size_t i = 0; i < start; ++i) FUZZ_CHECK((*frame)[i] == 0x00);
    FUZZ_CHECK((*frame)[start] == 0xC0 && frame->back() == 0xC0);
    FrameDecoder decoder;
    for (std::size_t i = start; i < frame->size(); ++i) {
        const auto step = decoder.feed((*frame)[i]);
        // No delimiter inside the frame: nothing ends before the last byte.
        FUZZ_CHECK((i + 1 == frame->size()) == (step != FrameDecoder::Result::NeedMore));
        if (i + 1 == frame->size()) {
            FUZZ_CHECK(step == FrameDecoder::Result::Frame);
            FUZZ_CHECK(decoder.payload().size() == payload.size());
            FUZZ_CHECK(std::equal(payload.begin(), payload.end(), decoder.payload().begin()));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    decodeLine(data, size);
    frameRequest(data, size);
    return 0;
}
