// Protocol/NRp.so with COMM/Cablink.so over a pseudo-terminal to a peer that
// answers NR frames: what goes on the line, resends and time-outs on the clock.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "interfaces/protocol_library.h"
#include "platform/dynamic_library.h"
#include "protocol-nr/tests/answering_peer.h"
#include "tests/support/staged_line.h"

namespace varkell {
namespace {

using Bytes = std::vector<uint8_t>;
using SteadyClock = std::chrono::steady_clock;
constexpr int kPort = 7;

const Bytes kRequest{0x48, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x01, 0x20};
const Bytes kRequestFrame{0xC0, 0x48, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                          0x00, 0xD0, 0x01, 0x20, 0x13, 0xC0};
const Bytes kJx6Request{0x28, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x00, 0x24};
const Bytes kJx6RequestFrame{0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x28, 0x01, 0x00,
                             0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x00, 0x24, 0xB0, 0xC0};

// The meter's answer: its head, then the request's bytes in reverse, with a
// C0 and a DB among them so that escapes cross the line.
Bytes answerTo(std::span<const uint8_t> request) {
    Bytes answer{0x48, 0x00, 0xC0, 0xDB};
    answer.insert(answer.end(), request.rbegin(), request.rend());
    return answer;
}

testsupport::StagedLineOptions lineOptions() {
    testsupport::StagedLineOptions options;
    options.stageFolder = VARKELL_STAGE;
    options.comNumber = kPort;
    options.endpoint = {.pacedBaudRate = 9600};
    options.applyProtocolSettings = false;
    return options;
}

class NrpOverCablink : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(line_.start(&error)) << error;
        ASSERT_EQ(nrp().resolve(protocol_api::kSetCommunications)(line_.channelPath().c_str()), 1);
    }

    const platform::DynamicLibrary& nrp() const { return line_.protocol(); }

    void setSettings(uint16_t time, uint16_t request) {
        ASSERT_EQ(nrp().resolve(protocol_api::kSetSetting)(ProtocolSettings{time, request, nullptr}),
                  255);
    }

    uint8_t exchange(const Bytes& request, Bytes& answer) {
        EXPECT_EQ(nrp().resolve(protocol_api::kSendPackage)(request.data(),
                                                          static_cast<int32_t>(request.size())),
                  255);
        answer.assign(255, 0);
        BufferRef cell = answer.data();
        const uint8_t length = nrp().resolve(protocol_api::kGetPackage)(&cell);
        answer.resize(length);
        return length;
    }

    // What reached the line once the endpoint has read everything in flight.
    Bytes lineBytes(std::size_t expected) {
        const auto start = SteadyClock::now();
        while (line_.endpoint().receivedBytes().size() < expected &&
               SteadyClock::now() - start < std::chrono::seconds(2))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return line_.endpoint().receivedBytes();
    }

    static Bytes repeated(const Bytes& frame, int times) {
        Bytes all;
        for (int i = 0; i < times; ++i) all.insert(all.end(), frame.begin(), frame.end());
        return all;
    }

    nr::testing::AnsweringPeer peer_{answerTo};
    testsupport::StagedLine line_{peer_, lineOptions()};
};

TEST_F(NrpOverCablink, RequestAndAnswer) {
    setSettings(1000, 1);
    Bytes answer;
    EXPECT_EQ(exchange(kRequest, answer), kRequest.size() + 4);
    EXPECT_EQ(answer, answerTo(kRequest));
    EXPECT_EQ(lineBytes(kRequestFrame.size()), kRequestFrame);
}

TEST_F(NrpOverCablink, JX6RequestGoesWithItsZeroPrefix) {
    setSettings(1000, 1);
    Bytes answer;
    EXPECT_EQ(exchange(kJx6Request, answer), kJx6Request.size() + 4);
    EXPECT_EQ(lineBytes(kJx6RequestFrame.size()), kJx6RequestFrame);
    EXPECT_EQ(peer_.requests(), std::vector<Bytes>{kJx6Request});
}

struct FaultCase {
    const char* name;
    std::vector<sim::FaultPlan> faults;
    uint16_t attempts;
    bool answered;
    int framesOnLine;
};

TEST_F(NrpOverCablink, Faults) {
    const FaultCase cases[] = {
        {"answer split byte by byte", {{sim::Fault::Split}}, 1, true, 1},
        {"noise before the answer", {{sim::Fault::Noise}}, 1, true, 1},
        {"late answer within the time-out", {{sim::Fault::Delay, 150}}, 1, true, 1},
        {"silence, then an answer to the resend", {{sim::Fault::Silence}}, 2, true, 2},
        {"bad check, then an answer to the resend", {{sim::Fault::BadCheck}}, 2, true, 2},
        {"bad check on the only attempt", {{sim::Fault::BadCheck}}, 1, false, 1},
    };
    int framesBefore = 0;
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        setSettings(500, c.attempts);
        for (const sim::FaultPlan& plan : c.faults) line_.endpoint().faults().push(plan);
        Bytes answer;
        const uint8_t length = exchange(kRequest, answer);
        EXPECT_EQ(length, c.answered ? kRequest.size() + 4 : 0u);
        if (c.answered) EXPECT_EQ(answer, answerTo(kRequest));
        framesBefore += c.framesOnLine;
        EXPECT_EQ(lineBytes(kRequestFrame.size() * framesBefore),
                  repeated(kRequestFrame, framesBefore));
        line_.endpoint().faults().clear();
    }
}

TEST_F(NrpOverCablink, AttemptsLastTheirTimeOutOnTheClock) {
    struct Case {
        uint16_t time;
        uint16_t attempts;
    };
    const Case cases[] = {{300, 1}, {200, 3}};
    int frames = 0;
    for (const Case& c : cases) {
        // An unanswered request holds the next one back for one time-out, in
        // case its answer is late: that wait is over before the clock starts.
        std::this_thread::sleep_for(std::chrono::milliseconds(350));
        setSettings(c.time, c.attempts);
        line_.endpoint().faults().push({sim::Fault::Silence}, c.attempts);
        Bytes answer;
        const auto start = SteadyClock::now();
        EXPECT_EQ(exchange(kRequest, answer), 0);
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            SteadyClock::now() - start);
        const int expected = c.time * c.attempts;
        // A millisecond clock may end each attempt up to 1 ms early; the send
        // waits for the bytes to leave, and a loaded machine adds a little.
        EXPECT_GE(elapsed.count(), expected - c.attempts) << c.time << "x" << c.attempts;
        EXPECT_LE(elapsed.count(), expected + 150) << c.time << "x" << c.attempts;
        frames += c.attempts;
        EXPECT_EQ(lineBytes(kRequestFrame.size() * frames), repeated(kRequestFrame, frames));
    }
}

TEST_F(NrpOverCablink, StaleBytesAreDrainedBeforeTheNextRequest) {
    setSettings(150, 1);
    // The first answer arrives after its attempt has given up.
    line_.endpoint().faults().push({sim::Fault::Delay, 300});
    Bytes answer;
    EXPECT_EQ(exchange(kRequest, answer), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const Bytes other{0x48, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x01, 0x21};
    setSettings(1000, 1);
    EXPECT_EQ(exchange(other, answer), other.size() + 4);
    EXPECT_EQ(answer, answerTo(other));
}

// The meter answers after the program gave up, while the program's next
// request is already waiting: the late answer arrives only after that request
// would have been sent, and nothing in it tells which request it answers.
TEST_F(NrpOverCablink, ALateAnswerIsNeverTakenForTheNextRequests) {
    setSettings(150, 1);
    line_.endpoint().faults().push({sim::Fault::Delay, 250});
    Bytes answer;
    EXPECT_EQ(exchange(kRequest, answer), 0);
    // At once, as a page does after a failed read.
    const Bytes other{0x48, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD0, 0x01, 0x21};
    const auto start = SteadyClock::now();
    EXPECT_EQ(exchange(other, answer), other.size() + 4);
    EXPECT_EQ(answer, answerTo(other)) << "the late answer was taken for the next request's";
    // The request waited until the late answer was due, not much longer.
    EXPECT_LE(SteadyClock::now() - start, std::chrono::milliseconds(150 + 250));
    EXPECT_EQ(exchange(kRequest, answer), kRequest.size() + 4);
    EXPECT_EQ(answer, answerTo(kRequest));
}

}  // namespace
}  // namespace varkell
