// The NR530 exchange against a recording channel and a manual clock.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/monotonic_clock.h"
#include "protocol-nr/tests/recording_channel.h"
#include "protocol-nr530/link/frame.h"
#include "protocol-nr530/link_exchange.h"
#include "protocol-nr530/tests/full_channel.h"

namespace varkell::nr530 {
namespace {

using nr::testing::Bytes;
using nr::testing::RecordingChannel;
using nr::testing::concat;
using nr::testing::splitIntoChunks;
using testing::FullChannel;

// The payload holds 0x10, which the frame below repeats as 0x10 0x10. The frame then has two check
// bytes, the same ones SendWritesTheCheckAfterThePayload expects after the payload.
const Bytes kRequest{0x01, 0x10, 0x02};
const Bytes kRequestFrame{0x10, 0x02, 0x01, 0x10, 0x10, 0x02, 0xD8, 0x9D, 0x10, 0x03};
const Bytes kAnswer{0x01, 0x03, 0x00, 0x10};
// The answer frame the fixture's line delivers after the request. Like the request, its 0x10
// payload byte is doubled.
const Bytes kAnswerFrame{0x10, 0x02, 0x01, 0x03, 0x00, 0x10, 0x10, 0xB9, 0x15, 0x10, 0x03};
// kAnswerFrame with only its first check byte changed (0xB9 to 0xB8). Answers expects 0 from
// receive() for it, not -1.
const Bytes kBadFirst{0x10, 0x02, 0x01, 0x03, 0x00, 0x10, 0x10, 0xB8, 0x15, 0x10, 0x03};
// kAnswerFrame with only its second check byte changed (0x15 to 0x16). Answers expects -1 for it.
const Bytes kBadSecond{0x10, 0x02, 0x01, 0x03, 0x00, 0x10, 0x10, 0xB9, 0x16, 0x10, 0x03};

// A 30-byte answer (0x20..0x3D), whose 36-byte frame a fast line may hand
// over as 27 bytes and then 9.
Bytes longAnswer() {
    // The loop runs from 0x20 to 0x3D inclusive, which is 30 bytes, none of them 0x10.
    Bytes answer;
    for (uint8_t b = 0x20; b <= 0x3D; ++b) answer.push_back(b);
    return answer;
}

// Members are built in declaration order: the recording line needs the clock, and the FullChannel
// wraps that line. The exchange is bound to the channel in the constructor. The default settings
// {500, 1} give one attempt.
struct Fixture {
    platform::ManualClock clock;
    RecordingChannel line{clock};
    FullChannel channel{line};
    LinkExchange exchange{clock};
    std::array<uint8_t, 255> answer{};

    explicit Fixture(LinkSettings settings = {500, 1}) {
        exchange.setSettings(settings);
        exchange.bindChannel(&channel);
    }
    // Two zero bytes are added so that the exchange has room to write its check after the payload.
    // The length passed leaves them out.
    LinkExchange::SendResult send(Bytes payload) {
        payload.resize(payload.size() + 2);
        return exchange.send(payload, payload.size() - 2);
    }
    // The first length bytes of the answer buffer, for comparison with an expected answer.
    Bytes answerBytes(int32_t length) const { return Bytes(answer.begin(), answer.begin() + length); }
};

struct ExchangeCase {
    std::string name;
    uint16_t request;                        // attempts
    // Entry i holds the chunks the line hands over after the (i+1)-th frame is sent. An empty
    // entry means silence after that send.
    std::vector<std::vector<Bytes>> script;  // chunks after the 1st, 2nd, ... frame sent
    int32_t result;
    Bytes answer;
    std::size_t framesSent;                  // the request and its resends
    uint64_t elapsedMs;                      // on the manual clock
};

// With a 500 ms wait, every attempt that gets no answer adds 500 ms. In "answer to the second
// resend" the first two frames go unanswered (1000 ms), and the third gets its answer at once.
std::vector<ExchangeCase> exchangeCases() {
    const Bytes big = encodeFrame(longAnswer());
    return {
        {"answer in one chunk", 1, {{kAnswerFrame}}, 4, kAnswer, 1, 0},
        {"answer byte by byte", 1, {splitIntoChunks(kAnswerFrame, 1)}, 4, kAnswer, 1, 0},
        {"noise before the frame", 1, {{concat({{0x55, 0x10, 0x41, 0x03, 0xAA}, kAnswerFrame})}}, 4,
         kAnswer, 1, 0},
        {"bad first check byte", 3, {{kBadFirst}}, 0, kAnswer, 1, 0},
        {"bad second check byte", 3, {{kBadSecond}}, -1, kAnswer, 1, 0},
        {"silence, one attempt", 1, {}, -1, {}, 1, 500},
        {"silence, three attempts: two resends", 3, {}, -1, {}, 3, 1500},
        {"answer to the second resend", 3, {{}, {}, {kAnswerFrame}}, 4, kAnswer, 3, 1000},
        {"long answer in a 27-byte and a 9-byte chunk", 1,
         {{Bytes(big.begin(), big.begin() + 27), Bytes(big.begin() + 27, big.end())}}, 30,
         longAnswer(), 1, 0},
        {"a second frame in the same chunk is left alone", 1,
         {{concat({kAnswerFrame, encodeFrame(Bytes{0x77, 0x77})})}}, 4, kAnswer, 1, 0},
        {"too short a frame is no answer", 1, {{{0x10, 0x02, 0xFF, 0xFF, 0x10, 0x03}}}, -1, {}, 1,
         500},
    };
}

TEST(Nr530Exchange, Answers) {
    for (const ExchangeCase& c : exchangeCases()) {
        SCOPED_TRACE(c.name);
        Fixture f({500, c.request});
        // The script is set before the request goes out, so each chunk is ready when its frame is
        // sent.
        for (std::size_t i = 0; i < c.script.size(); ++i) f.line.scriptAfterSend(i, c.script[i]);
        ASSERT_EQ(f.send(kRequest), LinkExchange::SendResult::Sent);
        // Elapsed time is measured from after send() returns, so it counts only the waits inside
        // receive().
        const uint64_t start = f.clock.nowMilliseconds();
        const int32_t result = f.exchange.receive(f.answer);
        EXPECT_EQ(result, c.result);
        if (!c.answer.empty()) EXPECT_EQ(f.answerBytes(static_cast<int32_t>(c.answer.size())), c.answer);
        EXPECT_EQ(f.line.sent(), std::vector<Bytes>(c.framesSent, kRequestFrame));
        EXPECT_EQ(f.clock.nowMilliseconds() - start, c.elapsedMs);
    }
}

TEST(Nr530Exchange, SendWritesTheCheckAfterThePayload) {
    Fixture f;
    Bytes packet{0x01, 0x10, 0x02, 0xEE, 0xEE, 0xEE};
    // Only the first 3 of the 6 bytes are payload. The check is written into bytes 4 and 5, and
    // the sixth byte stays 0xEE.
    ASSERT_EQ(f.exchange.send(packet, 3), LinkExchange::SendResult::Sent);
    EXPECT_EQ(packet, (Bytes{0x01, 0x10, 0x02, 0xD8, 0x9D, 0xEE}));
    EXPECT_EQ(f.line.sent(), std::vector<Bytes>{kRequestFrame});
    // No draining before the send: the channel was not polled.
    EXPECT_EQ(f.line.receiveCalls(), 0u);
}

// First a good request is sent with two attempts allowed. Then each refused one must leave the
// packet, the last frame and the line untouched, so a later receive() resends nothing.
TEST(Nr530Exchange, RefusedRequestsWriteAndSendNothing) {
    struct Case {
        const char* name;
        std::size_t length;
        std::size_t room;  // bytes of the packet
    };
    const Case cases[] = {
        {"empty", 0, 2},
        {"no room for the check", 3, 4},
        {"frame over 255 bytes", 200, 202},  // 200 DLE bytes double to 400
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f({500, 2});
        ASSERT_EQ(f.send(kRequest), LinkExchange::SendResult::Sent);
        // Every byte is 0x10, so in the third case each of the 200 payload bytes doubles in the
        // frame.
        Bytes packet(c.room, 0x10);
        const Bytes before = packet;
        EXPECT_EQ(f.exchange.send(packet, c.length), LinkExchange::SendResult::Refused);
        EXPECT_EQ(packet, before);
        EXPECT_TRUE(f.exchange.lastFrame().empty());
        // Nothing is resent for the refused request.
        EXPECT_EQ(f.exchange.receive(f.answer), -1);
        // Still only the one good frame from before the refused request.
        EXPECT_EQ(f.line.sent().size(), 1u);
    }
}

TEST(Nr530Exchange, LongestPayloadsFitOrAreRefused) {
    Fixture f;
    // 249 bytes without DLE: a 255-byte frame when the check doubles no byte.
    Bytes fits(249, 0x41);
    // If the check of 249 bytes of 0x41 contained a 0x10, it would double and push the frame past
    // the limit. Changing the last byte changes the check.
    if (frameSize(fits) > kMaxFrameSize) fits.back() = 0x42;
    ASSERT_LE(frameSize(fits), kMaxFrameSize);
    EXPECT_EQ(f.send(fits), LinkExchange::SendResult::Sent);
    EXPECT_EQ(f.line.sent().back().size(), frameSize(fits));
    // kAlwaysFittingPayload bytes of 0x10 must fit, even though every one of them doubles.
    EXPECT_EQ(f.send(Bytes(kAlwaysFittingPayload, 0x10)), LinkExchange::SendResult::Sent);
    // 252 bytes are refused even with no 0x10 in them.
    EXPECT_EQ(f.send(Bytes(252, 0x41)), LinkExchange::SendResult::Refused);
}

TEST(Nr530Exchange, NoAttemptBeforeSettingsOrWithoutChannel) {
    platform::ManualClock clock;
    LinkExchange exchange{clock};
    std::array<uint8_t, 255> answer{};
    // Before setSettings() there is no attempt count, so receive() gives up at once.
    EXPECT_EQ(exchange.receive(answer), -1);  // Request 0: no attempt
    Bytes packet{0x31, 0, 0};
    // With no channel bound, send() still writes the check into the packet before it reports that
    // there is no send function.
    EXPECT_EQ(exchange.send(packet, 1), LinkExchange::SendResult::NoSendFunction);
    EXPECT_EQ(packet, (Bytes{0x31, 0xC7, 0x82}));  // written, kept, nothing sent
    exchange.setSettings({100, 2});
    EXPECT_EQ(exchange.receive(answer), -1);
    // Even with settings, a missing channel means no wait: the manual clock never moves.
    EXPECT_EQ(clock.nowMilliseconds(), 0u);
}

TEST(Nr530Exchange, AnswerLargerThanTheCallersBufferIsRefused) {
    Fixture f;
    f.line.scriptAfterSend(0, {encodeFrame(longAnswer())});
    ASSERT_EQ(f.send(kRequest), LinkExchange::SendResult::Sent);
    std::array<uint8_t, 10> small{};
    // The 30-byte answer does not fit the 10-byte buffer, so receive() returns -1 and copies
    // nothing.
    EXPECT_EQ(f.exchange.receive(small), -1);
}

// The text arrives at once in two chunks, but listenForText() keeps listening until the full 300
// ms have passed. The pump is called about once per millisecond.
TEST(Nr530Exchange, ListensForTheWholeTimeOut) {
    Fixture f({300, 1});
    // The final 0x00 ends the C string in out, so the comparison below stops just before it.
    const Bytes text = concat({{0xFF}, Bytes{'A', '\r', '\n', 'B', '\r', '\n'}, {0x00}});
    f.line.queueNow(Bytes(text.begin(), text.begin() + 4));
    f.line.queueNow(Bytes(text.begin() + 4, text.end()));
    int pumps = 0;
    std::array<char, 255> out{};
    out.fill('x');
    EXPECT_EQ(f.exchange.listenForText(out, [&] { ++pumps; }), kTextReceived);
    EXPECT_EQ(std::string(out.data()), "\xFF" "A\r\nB\r\n");
    EXPECT_EQ(f.clock.nowMilliseconds(), 300u);
    EXPECT_GE(pumps, 299);
}

// Two 255-byte chunks arrive, but the 255-char buffer keeps 254 chars and the terminator; the "b"
// chunk is dropped. Calls made from inside the pump are refused and send nothing.
TEST(Nr530Exchange, ListeningKeepsAtMostItsBufferAndRefusesNesting) {
    Fixture f({50, 1});
    f.line.queueNow(Bytes(255, 'a'));
    f.line.queueNow(Bytes(255, 'b'));
    std::array<char, 255> out{};
    uint8_t nested = 0;
    int32_t nestedReceive = 0;
    LinkExchange::SendResult nestedSend = LinkExchange::SendResult::Sent;
    bool nestedBind = true;
    std::array<char, 255> nestedText{};
    // This runs while listenForText() is active. Each call here must be refused rather than touch
    // the line.
    const auto pump = [&] {
        // What a timer of the caller might do while events are pumped.
        nested = f.exchange.listenForText(nestedText, {});
        nestedReceive = f.exchange.receive(f.answer);
        nestedSend = f.send(kRequest);
        nestedBind = f.exchange.bindChannel(nullptr);
    };
    EXPECT_EQ(f.exchange.listenForText(out, pump), kTextReceived);
    EXPECT_EQ(std::string(out.data()), std::string(254, 'a'));
    // A nested listen reports kNoReceiveFunction.
    EXPECT_EQ(nested, kNoReceiveFunction);
    EXPECT_EQ(nestedReceive, -1);
    EXPECT_EQ(nestedSend, LinkExchange::SendResult::Refused);
    EXPECT_FALSE(nestedBind);
    EXPECT_TRUE(f.line.sent().empty());

    // Nothing arrived: an empty text.
    Fixture quiet({20, 1});
    // The buffer is filled with 'x' first, so a terminator at index 0 shows that the call wrote it
    // even though nothing arrived.
    out.fill('x');
    EXPECT_EQ(quiet.exchange.listenForText(out, {}), kTextReceived);
    EXPECT_EQ(out[0], '\0');
    // A short text buffer: cut, still terminated.
    Fixture shortText({20, 1});
    shortText.line.queueNow(Bytes{'a', 'b', 'c', 'd', 'e'});
    std::array<char, 3> small{};
    EXPECT_EQ(shortText.exchange.listenForText(small, {}), kTextReceived);
    // A 3-char buffer keeps "ab" and the terminator out of "abcde".
    EXPECT_EQ(std::string(small.data()), "ab");
}

}  // namespace
}  // namespace varkell::nr530
