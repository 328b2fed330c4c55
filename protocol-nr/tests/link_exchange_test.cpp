// The exchange against a recording channel and a manual clock.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/monotonic_clock.h"
#include "protocol-nr/link/frame.h"
#include "protocol-nr/link_exchange.h"
#include "protocol-nr/tests/recording_channel.h"

namespace varkell::nr {
namespace {

using testing::Bytes;
using testing::RecordingChannel;
using testing::concat;
using testing::splitIntoChunks;

// A date-time read of an NR meter and a 15-byte answer to it.
const Bytes kRequest{0x48, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x01, 0x20};
// kRequestFrame is the exact output send must produce for kRequest. kAnswerFrame carries kAnswer,
// whose 15 bytes are the frame without its first byte and its last two.
const Bytes kRequestFrame{0xC0, 0x48, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0x00, 0xD0, 0x01, 0x20, 0x13, 0xC0};
const Bytes kAnswer{0x48, 0x00, 0x00, 0x2C, 0x01, 0x57, 0x01, 0x20,
                    0x1E, 0x0F, 0x0C, 0x03, 0x0E, 0x05, 0x19};
const Bytes kAnswerFrame{0xC0, 0x48, 0x00, 0x00, 0x2C, 0x01, 0x57, 0x01, 0x20,
                         0x1E, 0x0F, 0x0C, 0x03, 0x0E, 0x05, 0x19, 0x98, 0xC0};

// Flips the lowest bit of the second-to-last byte. The frame's check then fails while both
// delimiters stay in place.
Bytes withBadCheck(Bytes frame) {
    frame[frame.size() - 2] ^= 0x01;
    return frame;
}

// The channel and the exchange share one manual clock. Scripted chunks and time-outs therefore
// advance together, and no test really sleeps. Each fixture starts with Time 500, one attempt and
// the recording channel bound.
struct Fixture {
    platform::ManualClock clock;
    RecordingChannel channel{clock};
    // The clock is declared first because channel and exchange take it in their initializers.
    // Members are built in declaration order.
    LinkExchange exchange{clock, LinkSettings{500, 1}};
    std::array<uint8_t, kAnswerCapacity> answer{};

    Fixture() { exchange.bindChannel(ChannelBinding::Bound, &channel); }

    // Returns the first length bytes of the buffer. receive returns that length.
    Bytes answerBytes(uint8_t length) const {
        return Bytes(answer.begin(), answer.begin() + length);
    }
};

struct ExchangeCase {
    std::string name;
    uint16_t request;                        // attempts
    std::vector<std::vector<Bytes>> script;  // chunks after the 1st, 2nd, ... frame sent
    uint8_t result;
    Bytes answer;
    std::size_t framesSent;                  // the request and its resends
    // Measured from the end of send to the end of receive.
    uint64_t elapsedMs;                      // on the manual clock
};

std::vector<ExchangeCase> exchangeCases() {
    const Bytes bad = withBadCheck(kAnswerFrame);
    // Silence costs 500 ms per attempt: three attempts give 3 frames and 1500 ms, and an answer to
    // the second resend arrives after 1000 ms. A bad check, an overrun of 300 bytes or the frame
    // in the empty case ends an attempt at once, so those cases take 0 ms. In the one-attempt
    // overrun case, the answer that follows the 300 bytes in the same chunk is lost.
    return {
        {"answer in one chunk", 1, {{kAnswerFrame}}, 15, kAnswer, 1, 0},
        {"silence, one attempt", 1, {}, 0, {}, 1, 500},
        {"silence, three attempts: two resends", 3, {}, 0, {}, 3, 1500},
        {"answer to the second resend", 3, {{}, {}, {kAnswerFrame}}, 15, kAnswer, 3, 1000},
        {"bad check ends the attempt at once", 1, {{bad}}, 0, {}, 1, 0},
        {"bad check then a good answer to the resend", 2, {{bad}, {kAnswerFrame}}, 15, kAnswer, 2, 0},
        {"bad check every time, three attempts", 3, {{bad}, {bad}, {bad}}, 0, {}, 3, 0},
        {"noise and repeated delimiters first", 1,
         {{concat({{0x55, 0x13, 0xC0, 0xC0, 0xC0}, kAnswerFrame})}}, 15, kAnswer, 1, 0},
        {"repeated delimiters between frames", 1,
         {{{0xC0, 0xC0}, {0xC0}, kAnswerFrame}}, 15, kAnswer, 1, 0},
        {"frame in one-byte chunks", 1, {splitIntoChunks(kAnswerFrame, 1)}, 15, kAnswer, 1, 0},
        {"frame in three-byte chunks", 1, {splitIntoChunks(kAnswerFrame, 3)}, 15, kAnswer, 1, 0},
        {"escaped delimiter in the answer", 1,
         {{{0xC0, 0x48, 0x00, 0x00, 0x2C, 0x01, 0x51, 0x01, 0x0D, 0xDB, 0xDC, 0x61, 0xC0}}}, 9,
         {0x48, 0x00, 0x00, 0x2C, 0x01, 0x51, 0x01, 0x0D, 0xC0}, 1, 0},
        {"escape split from its partner", 1,
         {splitIntoChunks({0xC0, 0x01, 0xDB, 0xDC, 0xDB, 0xDD, 0x38, 0xC0}, 3)}, 3,
         {0x01, 0xC0, 0xDB}, 1, 0},
        {"DB followed by another byte drops both", 1, {{{0xC0, 0x01, 0xDB, 0x41, 0xB5, 0xC0}}}, 1,
         {0x01}, 1, 0},
        {"C0 00 C0 ends at once with nothing, no resend", 3, {{{0xC0, 0x00, 0xC0}}}, 0, {}, 1, 0},
        {"bytes after the frame in the same chunk are dropped", 1,
         {{concat({kAnswerFrame, {0xC0, 0xB7, 0xDB, 0xDC, 0xC0}})}}, 15, kAnswer, 1, 0},
        {"300 bytes without a closing delimiter end the attempt", 2,
         {{concat({{0xC0}, Bytes(150, 0x11)}), Bytes(150, 0x11)}, {kAnswerFrame}}, 15, kAnswer, 2,
         0},
        {"300 bytes without a closing delimiter, one attempt", 1,
         {{concat({{0xC0}, Bytes(200, 0x11)}), concat({Bytes(100, 0x11), kAnswerFrame})}}, 0, {},
         1, 0},
        {"a frame before the opening delimiter is noise", 1,
         {{{0x01, 0xB5, 0xC0}, {0xB7, 0xDB, 0xDC, 0xC0}}}, 1, {0xB7}, 1, 0},
    };
}

// For each case the test builds a fresh fixture, scripts chunks by send index, and calls send and
// then one receive. Besides the result and the answer, it checks that every frame sent, resends
// included, equals kRequestFrame.
TEST(LinkExchange, ExchangeTable) {
    for (const ExchangeCase& c : exchangeCases()) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Time stays at 500, so elapsedMs is 500 times the number of attempts that ran out.
        ASSERT_EQ(f.exchange.setSettings({500, c.request}), kOk);
        for (std::size_t i = 0; i < c.script.size(); ++i)
            f.channel.scriptAfterSend(i, c.script[i]);

        ASSERT_EQ(f.exchange.send(kRequest), kOk);
        const uint64_t start = f.clock.nowMilliseconds();
        const uint8_t result = f.exchange.receive(f.answer);

        EXPECT_EQ(result, c.result);
        EXPECT_EQ(f.answerBytes(result), c.answer);
        ASSERT_EQ(f.channel.sent().size(), c.framesSent);
        for (const Bytes& frame : f.channel.sent())
            EXPECT_EQ(frame, kRequestFrame);
        EXPECT_EQ(f.clock.nowMilliseconds() - start, c.elapsedMs);
    }
}

struct SendCase {
    const char* name;
    Bytes payload;
    Bytes frame;
};

// Checks the exact frame send puts on the line. A payload starting with 0x28 gets five zero bytes
// before its opening delimiter.
TEST(LinkExchange, SendsExactFrames) {
    const SendCase cases[] = {
        {"escapes", {0x01, 0xC0, 0xDB}, {0xC0, 0x01, 0xDB, 0xDC, 0xDB, 0xDD, 0x38, 0xC0}},
        {"escaped check byte", {0xB7}, {0xC0, 0xB7, 0xDB, 0xDC, 0xC0}},
        {"JX6 head gets five zeros",
         {0x28, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x00, 0x24},
         {0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x28, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x81,
          0x00, 0x24, 0xB0, 0xC0}},
        {"NR request", kRequest, kRequestFrame},
    };
    for (const SendCase& c : cases) {
        Fixture f;
        EXPECT_EQ(f.exchange.send(c.payload), kOk) << c.name;
        ASSERT_EQ(f.channel.sent().size(), 1u) << c.name;
        EXPECT_EQ(f.channel.sent()[0], c.frame) << c.name;
        // lastFrame holds the frame just sent, which receive resends on later attempts.
        EXPECT_EQ(Bytes(f.exchange.lastFrame().begin(), f.exchange.lastFrame().end()), c.frame);
    }
}

// Two stale chunks are waiting before send. Send drains them both, so only the chunk scripted for
// this request is left. Receive then returns the 1-byte answer 0xB7, not the stale 15-byte one.
TEST(LinkExchange, SendDrainsEverythingLeftFromEarlier) {
    Fixture f;
    // Late answers to earlier requests, more than one channel chunk of them.
    f.channel.queueNow(kAnswerFrame);
    f.channel.queueNow(concat({kAnswerFrame, Bytes(240, 0x11)}));
    f.channel.scriptAfterSend(0, {{0xC0, 0xB7, 0xDB, 0xDC, 0xC0}});
    ASSERT_EQ(f.exchange.send(kRequest), kOk);
    EXPECT_EQ(f.channel.pendingChunks(), 1u);  // only the answer to this request
    EXPECT_EQ(f.exchange.receive(f.answer), 1);
    EXPECT_EQ(f.answer[0], 0xB7);
}

// The first request was answered at its first attempt, so the next send starts no guard wait.
TEST(LinkExchange, SendAfterAnAnsweredRequestDoesNotWait) {
    Fixture f;
    f.channel.scriptAfterSend(0, {kAnswerFrame});
    f.channel.scriptAfterSend(1, {kAnswerFrame});
    ASSERT_EQ(f.exchange.send(kRequest), kOk);
    ASSERT_EQ(f.exchange.receive(f.answer), 15);
    const uint64_t before = f.clock.nowMilliseconds();
    ASSERT_EQ(f.exchange.send(kRequest), kOk);
    EXPECT_LE(f.clock.nowMilliseconds() - before, 1u);  // one empty poll
    EXPECT_EQ(f.exchange.receive(f.answer), 15);
}

// A meter answers a request after the program gave up on it, while the next
// request is already on its way: nothing in the answer tells the two apart,
// so the late one must never reach the next receive.
struct LateCase {
    std::string name;
    uint16_t attempts;
    std::vector<std::vector<Bytes>> script;  // chunks after each sending of the first request
    uint64_t lateAtMs;                       // the late answer, after the first receive ended
    uint64_t idleMs;                         // what the program does before its next request
    uint64_t waitedMs;                       // how long the next send holds its request back
};

// After the first receive ends, a late answer is queued lateAtMs later and the program idles for
// idleMs. The next send must hold its request for the rest of the 500 ms window. That is 500 ms
// with no idling, 300 ms after 200 ms idle, and nothing after 600 ms idle. The second receive must
// return 0xB7, never the late 0x01.
TEST(LinkExchange, LateAnswersAreNeverTakenForTheNextRequests) {
    const Bytes late = {0xC0, 0x01, 0xB5, 0xC0};  // payload 0x01
    const LateCase cases[] = {
        {"unanswered, late answer soon after", 1, {}, 10, 0, 500},
        {"unanswered, late answer at the end of the window", 1, {}, 490, 0, 500},
        {"unanswered, the program was busy for part of the window", 1, {}, 300, 200, 300},
        {"unanswered, the program was busy past the window", 1, {}, 100, 600, 0},
        {"bad check: the resend's answer comes late", 2, {{withBadCheck(kAnswerFrame)}}, 100, 0, 500},
        {"answered only after a resend: the resend's own answer follows", 2, {{}, {kAnswerFrame}}, 100, 0,
         500},
    };
    for (const LateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        ASSERT_EQ(f.exchange.setSettings({500, c.attempts}), kOk);
        for (std::size_t i = 0; i < c.script.size(); ++i) f.channel.scriptAfterSend(i, c.script[i]);
        ASSERT_EQ(f.exchange.send(kRequest), kOk);
        f.exchange.receive(f.answer);
        const uint64_t ended = f.clock.nowMilliseconds();
        // The chunk appears on the channel once the manual clock reaches that time.
        f.channel.queueAt(ended + c.lateAtMs, late);
        f.clock.advance(c.idleMs);

        const std::size_t sendings = f.channel.sent().size();
        // This send's index equals the number of frames sent so far, so the scripted reply belongs
        // to the second request.
        f.channel.scriptAfterSend(sendings, {{0xC0, 0xB7, 0xDB, 0xDC, 0xC0}});
        const uint64_t before = f.clock.nowMilliseconds();
        ASSERT_EQ(f.exchange.send(kRequest), kOk);
        // A 1 ms tolerance for the final poll.
        EXPECT_NEAR(static_cast<double>(f.clock.nowMilliseconds() - before), static_cast<double>(c.waitedMs), 1.0);
        ASSERT_EQ(f.exchange.receive(f.answer), 1);
        EXPECT_EQ(f.answer[0], 0xB7) << "the late answer was taken for the next request's";
    }
}

// What the guard cannot do: it listens for one time-out after a receive
// that was not answered at its first attempt, no longer. An answer later
// than that, while the next request waits, is taken as that request's, and
// each answer after it goes to the request after its own.
TEST(LinkExchange, AnswersLaterThanTheGuardsWindowShiftTheFollowingAnswers) {
    const Bytes first = {0xC0, 0x01, 0xB5, 0xC0};  // payload 0x01
    const Bytes& second = kAnswerFrame;            // payload kAnswer, 15 bytes
    const Bytes third = {0xC0, 0xB7, 0xDB, 0xDC, 0xC0};
    {
        SCOPED_TRACE("one attempt, the answer at 2.3 time-outs");
        Fixture f;
        ASSERT_EQ(f.exchange.send(kRequest), kOk);
        f.channel.queueAt(1150, first);
        EXPECT_EQ(f.exchange.receive(f.answer), 0);
        ASSERT_EQ(f.exchange.send(kRequest), kOk);  // waits the window out, until 1000
        EXPECT_NEAR(static_cast<double>(f.clock.nowMilliseconds()), 1000.0, 5.0);
        f.channel.queueAt(1000 + 300, second);  // its own answer, in time
        ASSERT_EQ(f.exchange.receive(f.answer), 1);
        EXPECT_EQ(f.answer[0], 0x01) << "the first request's answer";
        ASSERT_EQ(f.exchange.send(kRequest), kOk);
        EXPECT_EQ(f.exchange.receive(f.answer), 15) << "the second request's answer";
    }
    {
        SCOPED_TRACE("a meter answering at 1.1 time-outs, one resend");
        Fixture f;
        ASSERT_EQ(f.exchange.setSettings({500, 2}), kOk);
        ASSERT_EQ(f.exchange.send(kRequest), kOk);
        f.channel.queueAt(550, first);  // to the first sending; the resend goes out at 500
        // The resend's own answer is due just as the window closes (1050):
        // a millisecond of the meter's jitter puts it after.
        f.channel.queueAt(1051, second);
        ASSERT_EQ(f.exchange.receive(f.answer), 1);
        EXPECT_EQ(f.answer[0], 0x01);
        ASSERT_EQ(f.exchange.send(kRequest), kOk);
        f.channel.queueAt(f.clock.nowMilliseconds() + 550, third);  // its own answer
        EXPECT_EQ(f.exchange.receive(f.answer), 15) << "the next request takes the resend's answer";
        ASSERT_EQ(f.exchange.send(kRequest), kOk);
        ASSERT_EQ(f.exchange.receive(f.answer), 1);
        EXPECT_EQ(f.answer[0], 0xB7) << "and the request after it the next one's";
    }
}

TEST(LinkExchange, EveryReceiveResendsTheLastFrame) {
    Fixture f;
    // Both receives meet silence, with two attempts of 100 ms each.
    ASSERT_EQ(f.exchange.setSettings({100, 2}), kOk);
    ASSERT_EQ(f.exchange.send(kRequest), kOk);
    EXPECT_EQ(f.exchange.receive(f.answer), 0);
    EXPECT_EQ(f.exchange.receive(f.answer), 0);
    EXPECT_EQ(f.channel.sent().size(), 3u);  // the request, one resend per receive
}

struct RefusedCase {
    const char* name;
    Bytes payload;
};

// A refused payload also clears lastFrame. The following receive has nothing to resend and returns
// 0, and only the first request ever reaches the line.
TEST(LinkExchange, RefusedRequestsSendNothingAndLeaveNoFrameToResend) {
    // There are 129 copies of 0xC0, each escaped into two bytes. That gives 259 bytes before the
    // delimiters and the check, while the payload itself is only 130 bytes.
    Bytes escapesEverywhere(130, 0xC0);
    escapesEverywhere[0] = 0x48;
    const RefusedCase cases[] = {
        {"empty", {}},
        {"frame over 255 bytes", escapesEverywhere},
        {"256 bytes", Bytes(256, 0x48)},
    };
    for (const RefusedCase& c : cases) {
        Fixture f;
        ASSERT_EQ(f.exchange.setSettings({10, 3}), kOk);
        ASSERT_EQ(f.exchange.send(kRequest), kOk);
        EXPECT_EQ(f.exchange.send(c.payload), kBadParameters) << c.name;
        EXPECT_TRUE(f.exchange.lastFrame().empty()) << c.name;
        EXPECT_EQ(f.exchange.receive(f.answer), 0) << c.name;
        EXPECT_EQ(f.channel.sent().size(), 1u) << c.name;  // only the first, good request
    }
}

// With no plug-in, or with one that lacks a function, send and receive return the binding's code
// without touching the channel, even when a chunk is waiting. Binding afterwards, receive takes
// the waiting 15-byte answer and sends nothing, because the refused send left no frame to resend.
TEST(LinkExchange, WithoutChannelNothingIsSentOrPolled) {
    struct Case {
        const char* name;
        ChannelBinding binding;
        uint8_t code;
    };
    const Case cases[] = {
        {"no plug-in", ChannelBinding::None, kNoChannel},
        {"plug-in lacks a function", ChannelBinding::MissingFunction, kNoChannelFunction},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.exchange.bindChannel(c.binding);
        f.channel.queueNow(kAnswerFrame);
        EXPECT_EQ(f.exchange.send(kRequest), c.code) << c.name;
        EXPECT_EQ(f.exchange.receive(f.answer), c.code) << c.name;
        EXPECT_TRUE(f.channel.sent().empty()) << c.name;
        EXPECT_EQ(f.channel.receiveCalls(), 0u) << c.name;

        // Binding afterwards gives no stale frame to resend.
        f.exchange.bindChannel(ChannelBinding::Bound, &f.channel);
        ASSERT_EQ(f.exchange.setSettings({10, 3}), kOk);
        f.channel.scriptAfterSend(0, {});
        EXPECT_EQ(f.exchange.receive(f.answer), 15) << c.name;  // the queued chunk
        EXPECT_TRUE(f.channel.sent().empty()) << c.name;
    }
}

// A Bound binding with a null channel is treated like a plug-in that lacks a function.
TEST(LinkExchange, NewBindingStartsNoExchange) {
    Fixture f;
    f.exchange.bindChannel(ChannelBinding::Bound, nullptr);
    EXPECT_EQ(f.exchange.send(kRequest), kNoChannelFunction);
}

// A zero in either field is refused and leaves 700/4 in force. 65535 in both fields, the largest
// 16-bit value, is accepted.
TEST(LinkExchange, SettingsRefuseZero) {
    Fixture f;
    ASSERT_EQ(f.exchange.setSettings({700, 4}), kOk);
    EXPECT_EQ(f.exchange.setSettings({500, 0}), kBadParameters);
    EXPECT_EQ(f.exchange.setSettings({0, 3}), kBadParameters);
    EXPECT_EQ(f.exchange.setSettings({0, 0}), kBadParameters);
    EXPECT_EQ(f.exchange.settings(), (LinkSettings{700, 4}));
    EXPECT_EQ(f.exchange.setSettings({65535, 65535}), kOk);
    EXPECT_EQ(f.exchange.settings(), (LinkSettings{65535, 65535}));
}

// A zero in either field gives kDefaultLinkSettings. A pair with no zero is kept as given.
TEST(LinkExchange, UnusableInitialSettingsGiveDefaults) {
    platform::ManualClock clock;
    EXPECT_EQ(LinkExchange(clock, {0, 3}).settings(), kDefaultLinkSettings);
    EXPECT_EQ(LinkExchange(clock, {300, 0}).settings(), kDefaultLinkSettings);
    EXPECT_EQ(LinkExchange(clock, {300, 2}).settings(), (LinkSettings{300, 2}));
}

// The answer's payload is 255 bytes of 0xC0. Every byte is escaped, so the encoded frame is far
// longer and arrives in 255-byte chunks. receive still returns 255 and fills the whole buffer.
TEST(LinkExchange, LargestAnswerFillsTheBuffer) {
    Fixture f;
    Bytes payload(255, 0xC0);
    f.channel.scriptAfterSend(0, splitIntoChunks(encodeAnswerFrame(payload), 255));
    ASSERT_EQ(f.exchange.send(kRequest), kOk);
    EXPECT_EQ(f.exchange.receive(f.answer), 255);
    EXPECT_EQ(f.answerBytes(255), payload);
}

}  // namespace
}  // namespace varkell::nr
