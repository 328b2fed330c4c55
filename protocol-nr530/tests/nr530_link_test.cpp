// The NR530 link codec: the CRC, exact frames, and the receive decoder.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "protocol-nr530/link/converter_commands.h"
#include "protocol-nr530/link/crc16.h"
#include "protocol-nr530/link/frame.h"

namespace varkell::nr530 {
namespace {

using Bytes = std::vector<uint8_t>;

// Turns a string's characters into bytes so ASCII inputs can sit in the tables as text.
Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Each case runs crc16 over the whole buffer. The empty buffer gives 0xFFFF. The last three inputs
// are the payloads of the frame cases below, so their values reappear there as the two check
// bytes, high byte first: 0xD89D becomes 0xD8 0x9D.
TEST(Crc16, KnownValues) {
    struct Case {
        Bytes bytes;
        uint16_t crc;
    };
    const Case cases[] = {
        {text("123456789"), 0x29B1},
        {text("abc"), 0x514A},
        {{}, 0xFFFF},
        {{0x01, 0x10, 0x02}, 0xD89D},
        {{0x01, 0x03, 0x00, 0x10}, 0xB915},
        {{0xA8, 0xC4}, 0x1010},
    };
    // On a mismatch, the failing input is printed so the row can be found.
    for (const Case& c : cases) EXPECT_EQ(crc16(c.bytes), c.crc) << ::testing::PrintToString(c.bytes);
}

// A frame is DLE STX (0x10 0x02), then the payload with each 0x10 doubled, then the two check
// bytes, each also doubled when it is 0x10, then DLE ETX (0x10 0x03). Example: payload {0xA8,
// 0xC4} has check 0x1010. Both check bytes are doubled, so the frame grows from 2 + 2 + 2 + 2 to
// 10 bytes.
TEST(Nr530Frame, ExactBytes) {
    struct Case {
        const char* name;
        Bytes payload;
        Bytes frame;
    };
    const Case cases[] = {
        {"DLE in the payload", {0x01, 0x10, 0x02},
         {0x10, 0x02, 0x01, 0x10, 0x10, 0x02, 0xD8, 0x9D, 0x10, 0x03}},
        {"DLE last", {0x01, 0x03, 0x00, 0x10},
         {0x10, 0x02, 0x01, 0x03, 0x00, 0x10, 0x10, 0xB9, 0x15, 0x10, 0x03}},
        {"both check bytes doubled", {0xA8, 0xC4},
         {0x10, 0x02, 0xA8, 0xC4, 0x10, 0x10, 0x10, 0x10, 0x10, 0x03}},
        {"one byte", {0x31}, {0x10, 0x02, 0x31, 0xC7, 0x82, 0x10, 0x03}},
        {"empty", {}, {0x10, 0x02, 0xFF, 0xFF, 0x10, 0x03}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encodeFrame(c.payload), c.frame);
        // frameSize must predict the encoded length with the doubled bytes counted, without
        // building the frame.
        EXPECT_EQ(frameSize(c.payload), c.frame.size());
    }
}

// This is the worst case for length: every payload byte is DLE, so every one is doubled. The frame
// is the 4 bytes of the opening and closing pairs, plus twice the payload, plus the 2 check bytes.
TEST(Nr530Frame, LongestAlwaysFittingPayloadFits) {
    const Bytes allDle(kAlwaysFittingPayload, 0x10);
    const Bytes frame = encodeFrame(allDle);
    EXPECT_LE(frame.size(), kMaxFrameSize);
    EXPECT_EQ(frame.size(), 4 + 2 * kAlwaysFittingPayload + 2);  // check 0x996D is not doubled
}

// Tallies the results of feeding one whole line to a decoder.
struct Decoded {
    int frames = 0;
    int dropped = 0;
    Bytes payload;
    FrameDecoder::Check check = FrameDecoder::Check::Good;
};

// Uses a fresh decoder for each line and feeds it byte by byte. NeedMore is ignored, and each
// Frame result overwrites the payload and check. When a line carries several frames, only the last
// one is compared.
Decoded decode(const Bytes& line) {
    FrameDecoder decoder;
    Decoded out;
    for (uint8_t byte : line) {
        switch (decoder.feed(byte)) {
        case FrameDecoder::Result::NeedMore: break;
        case FrameDecoder::Result::Dropped: ++out.dropped; break;
        case FrameDecoder::Result::Frame:
            ++out.frames;
            out.payload.assign(decoder.payload().begin(), decoder.payload().end());
            out.check = decoder.check();
            break;
        }
    }
    return out;
}

// Joins the parts in the order given, so noise or a broken frame can be placed before a good one.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The reference frame's payload ends in 0x10, so it carries a doubled DLE just before the check
// bytes 0xB9 0x15. The bad-check rows change one of those two bytes and expect the decoder to say
// which one failed.
TEST(Nr530Decoder, Table) {
    using Check = FrameDecoder::Check;
    const Bytes frame = encodeFrame(Bytes{0x01, 0x03, 0x00, 0x10});
    struct Case {
        const char* name;
        Bytes line;
        int frames;
        Bytes payload;
        Check check;
        int dropped;
    };
    const Case cases[] = {
        {"whole frame", frame, 1, {0x01, 0x03, 0x00, 0x10}, Check::Good, 0},
        {"noise first", cat({{0x55, 0x03, 0x02, 0xAA}, frame}), 1, {0x01, 0x03, 0x00, 0x10},
         Check::Good, 0},
        {"DLE then other byte resets before a frame", cat({{0x10, 0x41, 0x02, 0x01}, frame}), 1,
         {0x01, 0x03, 0x00, 0x10}, Check::Good, 0},
        {"DLE DLE STX opens no frame", {0x10, 0x10, 0x02, 0x31, 0xC7, 0x82, 0x10, 0x03}, 0, {},
         Check::Good, 0},
        {"bad first check byte", {0x10, 0x02, 0x01, 0x03, 0x00, 0x10, 0x10, 0xB8, 0x15, 0x10, 0x03},
         1, {0x01, 0x03, 0x00, 0x10}, Check::BadFirst, 0},
        {"bad second check byte", {0x10, 0x02, 0x01, 0x03, 0x00, 0x10, 0x10, 0xB9, 0x16, 0x10, 0x03},
         1, {0x01, 0x03, 0x00, 0x10}, Check::BadSecond, 0},
        {"a stray byte after DLE is dropped, the DLE pairs with the next DLE",
         {0x10, 0x02, 0x31, 0x10, 0x41, 0xC7, 0x10, 0x03}, 0, {}, Check::Good, 0},
        {"DLE, stray byte, DLE ETX",
         {0x10, 0x02, 0x31, 0xC7, 0x82, 0x10, 0x41, 0x03}, 1, {0x31}, Check::Good, 0},
        {"too short to carry an answer", {0x10, 0x02, 0xFF, 0xFF, 0x10, 0x03}, 0, {}, Check::Good, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(c.line);
        EXPECT_EQ(d.frames, c.frames);
        EXPECT_EQ(d.dropped, c.dropped);
        // Payload and check mean nothing when no frame came, so they are only compared when at
        // least one frame is expected.
        if (c.frames > 0) {
            EXPECT_EQ(d.payload, c.payload);
            EXPECT_EQ(d.check, c.check);
        }
    }
}

// The payload bytes are i * 7 + 0x10, so each payload starts with a DLE, and every frame carries a
// doubled byte right after STX. The largest size, 253, stays within the decoder's capacity.
// ASSERT_EQ ends the test at the first size whose frame count is off.
TEST(Nr530Decoder, RoundTripsAndByteByByte) {
    for (std::size_t size : {1u, 2u, 30u, 123u, 253u}) {
        Bytes payload(size);
        for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<uint8_t>(i * 7 + 0x10);
        FrameDecoder decoder;
        int frames = 0;
        for (uint8_t byte : encodeFrame(payload))
            if (decoder.feed(byte) == FrameDecoder::Result::Frame) ++frames;
        ASSERT_EQ(frames, 1) << size;
        EXPECT_EQ(Bytes(decoder.payload().begin(), decoder.payload().end()), payload);
        EXPECT_EQ(decoder.check(), FrameDecoder::Check::Good);
    }
}

// The decoder holds at most 255 decoded bytes. A 254-byte payload plus its 2 check bytes needs
// 256, so that frame is dropped. The one-byte frame after it must still decode, showing the
// decoder starts afresh after a drop.
TEST(Nr530Decoder, NeverGrowsPastItsCapacity) {
    // 254 payload bytes and the check: 256 decoded bytes, one too many.
    const Bytes tooLong = encodeFrame(Bytes(254, 0x41));
    const Decoded d = decode(cat({tooLong, encodeFrame(Bytes{0x31})}));
    EXPECT_EQ(d.dropped, 1);
    EXPECT_EQ(d.frames, 1);
    EXPECT_EQ(d.payload, Bytes{0x31});
    // An endless body without DLE ETX is given up again and again.
    Bytes endless{0x10, 0x02};
    endless.insert(endless.end(), 2000, 0x41);
    // The 2000-byte body without DLE ETX counts as a single drop, not one per byte.
    EXPECT_EQ(decode(endless).dropped, 1);
}

// An answer belongs to its request by address, command and, for the register
// commands, the register it repeats; anything else is a late answer to
// another request.
TEST(ConverterCommands, AnAnswerIsMatchedToItsRequest) {
    // Request and answer are payloads with the address first and the command second. For the
    // answers, the third byte is the status the "no status" case leaves out.
    struct Case {
        const char* name;
        Bytes request;
        Bytes answer;
        bool matches;
    };
    const Case cases[] = {
        {"register read", {0x05, 0x03, 0x05}, {0x05, 0x03, 0x00, 0x05, 0x1E}, true},
        {"another register's value", {0x05, 0x03, 0x05}, {0x05, 0x03, 0x00, 0x01, 0x01}, false},
        {"refused read of the register", {0x05, 0x03, 0x05}, {0x05, 0x03, 0x04, 0x05}, true},
        {"refusal without the register", {0x05, 0x03, 0x05}, {0x05, 0x03, 0x04}, false},
        {"register write", {0x05, 0x04, 0x02, 0x07}, {0x05, 0x04, 0x00, 0x02}, true},
        {"another register's write", {0x05, 0x04, 0x02, 0x07}, {0x05, 0x04, 0x00, 0x01}, false},
        {"another command", {0x05, 0x03, 0x05}, {0x05, 0x06, 0x00}, false},
        {"another address", {0x05, 0x06}, {0x07, 0x06, 0x00}, false},
        {"any converter", {0x00, 0x01}, {0x07, 0x01, 0x00, 0x20}, true},
        {"apply", {0x05, 0x06}, {0x05, 0x06, 0x00}, true},
        {"no status", {0x05, 0x06}, {0x05, 0x06}, false},
    };
    // Per the table, a request to address 0 accepts an answer from any address. A refused read
    // (status 0x04) still has to repeat the register to match. An answer of two bytes never
    // matches.
    for (const Case& c : cases) EXPECT_EQ(converter::isAnswerTo(c.request, c.answer), c.matches) << c.name;
}

}  // namespace
}  // namespace varkell::nr530
