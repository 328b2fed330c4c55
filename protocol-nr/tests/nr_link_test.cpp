// The NR link codec pinned to exact byte vectors.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "protocol-nr/link/crc8.h"
#include "protocol-nr/link/frame.h"

namespace varkell::nr {
namespace {

using Bytes = std::vector<uint8_t>;

// One byte per character, with no terminating zero.
Bytes ascii(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

struct CrcCase {
    const char* name;
    Bytes bytes;
    uint8_t crc;
};

TEST(Crc8, KnownValues) {
    const CrcCase cases[] = {
        {"empty", {}, 0x00},
        {"abc", ascii("abc"), 0xE8},
        {"check string", ascii("123456789"), 0x57},
        {"single B7", {0xB7}, 0xC0},
        {"read date-time request",
         {0x48, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x01, 0x20}, 0x13},
        {"JX6 head", {0x28, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x00, 0x24}, 0xB0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(crc8(c.bytes), c.crc) << c.name;
}

// Running the check over a payload followed by its own check byte gives zero.
TEST(Crc8, PayloadFollowedByItsCheckGivesZero) {
    Bytes bytes = ascii("123456789");
    bytes.push_back(crc8(bytes));
    EXPECT_EQ(crc8(bytes), 0);
}

// Folding crc8Update over the bytes from 0 gives the same value as crc8 over the whole buffer,
// 0xE8 for "abc".
TEST(Crc8, UpdateIsTheTableStep) {
    uint8_t crc = 0;
    for (uint8_t byte : ascii("abc"))
        crc = crc8Update(crc, byte);
    EXPECT_EQ(crc, 0xE8);
    EXPECT_EQ(crc8Update(0, 0x01), 0xB5);  // entry 1 is the polynomial itself
}

struct PrefixCase {
    const char* name;
    Bytes payload;
    bool prefixed;
};

// These cases show when a payload gets the zero prefix: a first byte of 0x28, at least eight
// bytes, and byte 7 equal to 0x83 or 0xE0. A payload starting with 0x48, or one shorter than eight
// bytes, never gets it.
TEST(FramePrefix, Rule) {
    const PrefixCase cases[] = {
        {"JX6 head, byte 7 = 83", {0x28, 1, 2, 3, 4, 5, 6, 0x83}, true},
        {"JX6 head, byte 7 = D3", {0x28, 1, 2, 3, 4, 5, 6, 0xD3}, false},
        {"JX6 head, byte 7 = D0", {0x28, 1, 2, 3, 4, 5, 6, 0xD0, 9}, false},
        {"JX6 head, byte 7 = E0", {0x28, 1, 2, 3, 4, 5, 6, 0xE0}, true},
        {"NR head", {0x48, 1, 2, 3, 4, 5, 6, 0x83}, false},
        {"28 but only 7 bytes", {0x28, 1, 2, 3, 4, 5, 6}, false},
        {"28 alone", {0x28}, false},
        {"empty", {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(needsZeroPrefix(c.payload), c.prefixed) << c.name;
}

struct EncodeCase {
    const char* name;
    Bytes payload;
    Bytes frame;
};

// A frame is C0, the escaped payload, the escaped check byte, then C0, where C0 becomes DB DC and
// DB becomes DB DD. The check is taken over the unescaped payload: for {B7} it is C0 (see Crc8
// "single B7"), so it goes out as DB DC. The JX6 frame gets five 00 bytes ahead of its opening C0,
// and its check B0 matches the "JX6 head" CRC case.
TEST(EncodeRequestFrame, ExactBytes) {
    const EncodeCase cases[] = {
        {"escapes", {0x01, 0xC0, 0xDB}, {0xC0, 0x01, 0xDB, 0xDC, 0xDB, 0xDD, 0x38, 0xC0}},
        {"escaped check byte", {0xB7}, {0xC0, 0xB7, 0xDB, 0xDC, 0xC0}},
        {"read date-time",
         {0x48, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x01, 0x20},
         {0xC0, 0x48, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x01, 0x20, 0x13,
          0xC0}},
        {"write tariff with escapes",
         {0x48, 0xC0, 0x00, 0x00, 0x00, 0xDB, 0x00, 0x00, 0x00, 0xD1, 0x00, 0x11, 0x02},
         {0xC0, 0x48, 0xDB, 0xDC, 0x00, 0x00, 0x00, 0xDB, 0xDD, 0x00, 0x00, 0x00, 0xD1, 0x00,
          0x11, 0x02, 0x5D, 0xC0}},
        {"JX6 request with zero prefix",
         {0x28, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x00, 0x24},
         {0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x28, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x81,
          0x00, 0x24, 0xB0, 0xC0}},
    };
    for (const auto& c : cases) {
        auto frame = encodeRequestFrame(c.payload);
        ASSERT_TRUE(frame.has_value()) << c.name;
        EXPECT_EQ(*frame, c.frame) << c.name;
    }
}

TEST(EncodeRequestFrame, RefusesWhatCannotFitTheStore) {
    // A request with an empty payload is refused, unlike an answer.
    EXPECT_FALSE(encodeRequestFrame({}).has_value());

    // 252 plain bytes + C0 + check + C0 = 255 bytes: the largest that fits.
    Bytes largest(252, 0x11);
    largest[0] = 0x48;
    auto frame = encodeRequestFrame(largest);
    ASSERT_TRUE(frame.has_value());
    EXPECT_LE(frame->size(), kMaxFrameSize);

    Bytes tooLong(253, 0x11);
    tooLong[0] = 0x48;
    // One more byte might still fit only if the check byte needs no escape;
    // whatever it is, the frame must never be longer than the store.
    auto maybe = encodeRequestFrame(tooLong);
    if (maybe) {
        EXPECT_LE(maybe->size(), kMaxFrameSize);
    }

    // 200 C0 bytes escape to 400 bytes, and 256 plain bytes already give 259 bytes with the
    // delimiters and the check.
    EXPECT_FALSE(encodeRequestFrame(Bytes(200, 0xC0)).has_value());  // 400 escaped bytes
    EXPECT_FALSE(encodeRequestFrame(Bytes(256, 0x11)).has_value());
    EXPECT_FALSE(encodeRequestFrame(Bytes(300, 0x11)).has_value());

    // 123 bytes always fit, even when every one of them needs an escape.
    EXPECT_TRUE(encodeRequestFrame(Bytes(123, 0xDB)).has_value());
}

TEST(EncodeRequestFrame, PrefixCountsTowardsTheLimit) {
    Bytes payload(248, 0x11);
    payload[0] = 0x28;
    payload[7] = 0x83;
    // 5 + 1 + 248 + 1 + 1 = 256 bytes with a plain check byte: too long.
    EXPECT_FALSE(encodeRequestFrame(payload).has_value());
    // With D3 the prefix rule no longer applies (see FramePrefix), which leaves 1 + 248 + 1 + 1 =
    // 251 bytes.
    payload[7] = 0xD3;  // no prefix: 251 bytes
    EXPECT_TRUE(encodeRequestFrame(payload).has_value());
}

// Answers are never prefixed, even with a JX6 head: that frame is just the payload plus C0, check
// and C0, since nothing in it needs an escape. There is no length limit (300 C0 bytes give 600 +
// 3), and an empty payload is framed as C0, check 00, C0.
TEST(EncodeAnswerFrame, NoPrefixNoLimit) {
    EXPECT_EQ(encodeAnswerFrame(Bytes{0x01, 0xC0, 0xDB}),
              (Bytes{0xC0, 0x01, 0xDB, 0xDC, 0xDB, 0xDD, 0x38, 0xC0}));
    const Bytes jx6Head{0x28, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x00, 0x24};
    auto answer = encodeAnswerFrame(jx6Head);
    EXPECT_EQ(answer.front(), 0xC0);
    EXPECT_EQ(answer.size(), jx6Head.size() + 3);
    EXPECT_EQ(encodeAnswerFrame(Bytes(300, 0xC0)).size(), 600u + 3u);
    EXPECT_EQ(encodeAnswerFrame({}), (Bytes{0xC0, 0x00, 0xC0}));
}

// What a decoder reports after the bytes, and the payload of the last frame.
struct DecodeOutcome {
    std::vector<FrameDecoder::Result> results;  // only the results other than NeedMore
    Bytes lastPayload;
};

// Feeds the line one byte at a time, keeping every result other than NeedMore, and copies the
// payload as soon as a frame completes, so lastPayload holds the bytes of the last frame.
DecodeOutcome decodeAll(const Bytes& line) {
    FrameDecoder decoder;
    DecodeOutcome outcome;
    for (uint8_t byte : line) {
        auto result = decoder.feed(byte);
        if (result == FrameDecoder::Result::NeedMore) continue;
        outcome.results.push_back(result);
        if (result == FrameDecoder::Result::Frame) {
            auto payload = decoder.payload();
            outcome.lastPayload.assign(payload.begin(), payload.end());
        }
    }
    return outcome;
}

using R = FrameDecoder::Result;

struct DecodeCase {
    const char* name;
    Bytes line;
    std::vector<R> results;
    Bytes lastPayload;
};

// Bytes before the first C0, such as the 55 13 noise and the zero prefix, are skipped, and
// repeated C0s yield no empty frames. A bad check gives BadCheck and no payload. After DB, a C0
// does not close the frame; it is dropped with the escape. With no opening delimiter, the final C0
// only opens a frame. Back to back, the closing C0 and the next opening C0 are separate bytes.
TEST(FrameDecoder, Table) {
    const DecodeCase cases[] = {
        {"escapes", {0xC0, 0x01, 0xDB, 0xDC, 0xDB, 0xDD, 0x38, 0xC0}, {R::Frame},
         {0x01, 0xC0, 0xDB}},
        {"escaped check byte", {0xC0, 0xB7, 0xDB, 0xDC, 0xC0}, {R::Frame}, {0xB7}},
        {"meter answer",
         {0xC0, 0x48, 0x00, 0x00, 0x2C, 0x01, 0x57, 0x01, 0x20, 0x1E, 0x0F, 0x0C, 0x03, 0x0E,
          0x05, 0x19, 0x98, 0xC0},
         {R::Frame},
         {0x48, 0x00, 0x00, 0x2C, 0x01, 0x57, 0x01, 0x20, 0x1E, 0x0F, 0x0C, 0x03, 0x0E, 0x05,
          0x19}},
        {"answer with C0 inside",
         {0xC0, 0x48, 0x00, 0x00, 0x2C, 0x01, 0x51, 0x01, 0x0D, 0xDB, 0xDC, 0x61, 0xC0},
         {R::Frame},
         {0x48, 0x00, 0x00, 0x2C, 0x01, 0x51, 0x01, 0x0D, 0xC0}},
        {"noise and repeated delimiters first", {0x55, 0x13, 0xC0, 0xC0, 0xC0, 0xB7, 0xDB, 0xDC, 0xC0},
         {R::Frame}, {0xB7}},
        {"bad check", {0xC0, 0x01, 0xDB, 0xDC, 0xDB, 0xDD, 0x39, 0xC0}, {R::BadCheck}, {}},
        {"DB + other byte drops both",
         // 01 DB 41 B5: the 41 goes with the escape; what remains is 01 B5.
         {0xC0, 0x01, 0xDB, 0x41, 0xB5, 0xC0}, {R::Frame}, {0x01}},
        {"DB + C0 drops both", {0xC0, 0x01, 0xDB, 0xC0, 0xB5, 0xC0}, {R::Frame}, {0x01}},
        {"C0 00 C0 is an empty frame", {0xC0, 0x00, 0xC0}, {R::Frame}, {}},
        {"no opening delimiter", {0x01, 0xB5, 0xC0}, {}, {}},
        {"frames back to back",
         {0xC0, 0xB7, 0xDB, 0xDC, 0xC0, 0xC0, 0x01, 0xB5, 0xC0}, {R::Frame, R::Frame}, {0x01}},
        {"zero prefix before a request",
         {0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x28, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x81,
          0x00, 0x24, 0xB0, 0xC0},
         {R::Frame},
         {0x28, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x00, 0x24}},
    };
    for (const auto& c : cases) {
        auto outcome = decodeAll(c.line);
        EXPECT_EQ(outcome.results, c.results) << c.name;
        EXPECT_EQ(outcome.lastPayload, c.lastPayload) << c.name;
    }
}

// 255 payload bytes plus the check byte give 256 decoded bytes, which still decode.
TEST(FrameDecoder, LargestFrameDecodes) {
    Bytes payload(255, 0x11);
    auto frame = encodeAnswerFrame(payload);
    auto outcome = decodeAll(frame);
    EXPECT_EQ(outcome.results, std::vector<R>{R::Frame});
    EXPECT_EQ(outcome.lastPayload, payload);
}

// The 257th decoded byte reports Overflow and drops the frame, and the decoder then skips bytes
// until the next C0 opens a new frame.
TEST(FrameDecoder, OverflowAfter256DecodedBytes) {
    FrameDecoder decoder;
    EXPECT_EQ(decoder.feed(0xC0), R::NeedMore);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(decoder.feed(0x11), R::NeedMore) << i;
    EXPECT_EQ(decoder.feed(0x11), R::Overflow);
    // Waiting for an opening delimiter again: the rest of the run is noise.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(decoder.feed(0x11), R::NeedMore);
    for (uint8_t byte : Bytes{0xC0, 0xB7, 0xDB, 0xDC})
        EXPECT_EQ(decoder.feed(byte), R::NeedMore);
    EXPECT_EQ(decoder.feed(0xC0), R::Frame);
    EXPECT_EQ(Bytes(decoder.payload().begin(), decoder.payload().end()), Bytes{0xB7});
}

// Each DB DC pair decodes to one byte, so 256 pairs fill the capacity; the overflow is reported at
// the DD that completes the 257th byte, not at its DB.
TEST(FrameDecoder, EscapedBytesCountTowardsCapacity) {
    FrameDecoder decoder;
    decoder.feed(0xC0);
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(decoder.feed(0xDB), R::NeedMore);
        ASSERT_EQ(decoder.feed(0xDC), R::NeedMore);
    }
    EXPECT_EQ(decoder.feed(0xDB), R::NeedMore);
    EXPECT_EQ(decoder.feed(0xDD), R::Overflow);
}

// An escape begun in one feed call is finished by the next. After reset the frame in progress is
// forgotten, so the final C0 of the tail only opens a new frame and no call returns Frame.
TEST(FrameDecoder, StateCarriesAcrossChunksAndResetForgetsIt) {
    const Bytes frame{0xC0, 0x01, 0xDB, 0xDC, 0xDB, 0xDD, 0x38, 0xC0};
    FrameDecoder decoder;
    // Split right after the escape byte.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(decoder.feed(frame[i]), R::NeedMore);
    for (std::size_t i = 3; i + 1 < frame.size(); ++i) EXPECT_EQ(decoder.feed(frame[i]), R::NeedMore);
    EXPECT_EQ(decoder.feed(frame.back()), R::Frame);

    for (std::size_t i = 0; i < 4; ++i) decoder.feed(frame[i]);
    decoder.reset();
    // Without the opening delimiter the tail is noise.
    for (std::size_t i = 4; i < frame.size(); ++i) EXPECT_EQ(decoder.feed(frame[i]), R::NeedMore);
}

// The payload holds every value from 1 to 255, C0 and DB among them, and has to come back
// unchanged.
TEST(FrameDecoder, RoundTripOfEveryByteValue) {
    Bytes payload;
    for (int i = 0; i < 255; ++i) payload.push_back(static_cast<uint8_t>(i + 1));
    auto outcome = decodeAll(encodeAnswerFrame(payload));
    EXPECT_EQ(outcome.lastPayload, payload);
}

}  // namespace
}  // namespace varkell::nr
