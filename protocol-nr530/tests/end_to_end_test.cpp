// Protocol/NR_P_530.so with COMM/Cablink.so over a pseudo-terminal to the
// simulated NR530 converter: exact frames, faults, resends and the
// converter's own text.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "interfaces/protocol_library.h"
#include "platform/dynamic_library.h"
#include "protocol-nr530/link/converter_commands.h"
#include "protocol-nr530/link/frame.h"
#include "sim/nr530/nr530_converter.h"
#include "sim/nr530/nr530_peer.h"
#include "tests/support/staged_line.h"

namespace varkell {
namespace {

using Bytes = std::vector<uint8_t>;
using SteadyClock = std::chrono::steady_clock;
namespace api = nr530_protocol_api;
namespace shared = protocol_api;
namespace cmd = nr530::converter;
constexpr int kPort = 9;

const Bytes kIdentify{0x01, 0x01};
// kIdentify as it must appear on the line: DLE STX, the two payload bytes (neither is a DLE, so
// nothing is doubled), the two check bytes high first, and DLE ETX.
const Bytes kIdentifyFrame{0x10, 0x02, 0x01, 0x01, 0x3E, 0x1F, 0x10, 0x03};

testsupport::StagedLineOptions lineOptions() {
    testsupport::StagedLineOptions options;
    options.stageFolder = VARKELL_STAGE;
    options.comNumber = kPort;
    options.endpoint = {.pacedBaudRate = 9600};
    options.protocolFile = "Protocol/NR_P_530.so";
    options.applyProtocolSettings = false;
    return options;
}

// What the simulated converter answers to kIdentify: the request's two bytes, a zero byte, the
// converter type, and then its text fields.
Bytes identityAnswer() {
    Bytes answer{0x01, 0x01, 0x00, cmd::kNr530Type};
    const std::string fields = "1.02 15.03.2007 10:20:30 00001234";
    answer.insert(answer.end(), fields.begin(), fields.end());
    return answer;
}

class Nr530OverCablink : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(line_.start(&error)) << error;
        // Binds the staged channel plug-in through the protocol library's export; 255 is the
        // result these tests take as success.
        ASSERT_EQ(protocol().resolve(shared::kSetCommunications)(line_.channelPath().c_str()), 255);
    }

    const platform::DynamicLibrary& protocol() const { return line_.protocol(); }

    void setSettings(uint16_t time, uint16_t request) {
        ASSERT_EQ(protocol().resolve(shared::kSetSetting)(ProtocolSettings{time, request, nullptr}), 255);
    }

    int32_t exchange(const Bytes& request, Bytes& answer) {
        Bytes packet = request;
        // The send writes the two check bytes after the payload, so the packet needs room for
        // them.
        packet.resize(request.size() + 2);
        protocol().resolve(api::kSendPackage)(packet.data(), static_cast<int32_t>(request.size()));
        answer.assign(api::kAnswerBufferSize, 0);
        const int32_t length = protocol().resolve(api::kGetPackage)(answer.data());
        // A result of 0 or less leaves answer empty, so only a payload length keeps bytes.
        answer.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
        return length;
    }

    Bytes lineBytes(std::size_t expected) {
        const auto start = SteadyClock::now();
        // Waits up to two seconds for the expected count, then returns whatever arrived, so a
        // shortfall shows up as a mismatch instead of a hang.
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

    // Declared before peer_ and line_, which are built from it; members are constructed in
    // declaration order.
    sim::Nr530Converter converter_;
    sim::Nr530Peer peer_{converter_};
    testsupport::StagedLine line_{peer_, lineOptions()};
};

TEST_F(Nr530OverCablink, IdentifyGoesOutAsTheExactFrame) {
    setSettings(1000, 1);
    Bytes answer;
    EXPECT_EQ(exchange(kIdentify, answer), static_cast<int32_t>(identityAnswer().size()));
    EXPECT_EQ(answer, identityAnswer());
    EXPECT_EQ(lineBytes(kIdentifyFrame.size()), kIdentifyFrame);
}

TEST_F(Nr530OverCablink, AuthorizeWriteApplyRead) {
    setSettings(1000, 1);
    Bytes answer;
    Bytes authorize{0x01, static_cast<uint8_t>(cmd::Command::Authorize)};
    const std::string password = "12345678";
    authorize.insert(authorize.end(), password.begin(), password.end());
    ASSERT_EQ(exchange(authorize, answer), 3);
    EXPECT_EQ(answer[2], static_cast<uint8_t>(cmd::Status::Ok));
    // A DLE in the value crosses the line doubled both ways.
    const uint8_t timeOut = static_cast<uint8_t>(cmd::Register::TimeOut);
    // 0x10 is DLE, so both this request and the answer that echoes it carry a doubled byte on the
    // line. The expected lengths count decoded payload bytes only.
    ASSERT_EQ(exchange({0x01, static_cast<uint8_t>(cmd::Command::WriteRegister), timeOut, 0x10}, answer), 4);
    ASSERT_EQ(exchange({0x01, static_cast<uint8_t>(cmd::Command::ApplyChanges)}, answer), 4);
    EXPECT_EQ(answer, (Bytes{0x01, 0x06, 0x00, 0x01}));
    ASSERT_EQ(exchange({0x01, static_cast<uint8_t>(cmd::Command::ReadRegister), timeOut}, answer), 5);
    EXPECT_EQ(answer, (Bytes{0x01, 0x03, 0x00, timeOut, 0x10}));
    EXPECT_EQ(converter_.number(cmd::Register::TimeOut), 0x10);
    EXPECT_EQ(converter_.appliedCount(), 1);
}

struct FaultCase {
    const char* name;
    std::vector<sim::FaultPlan> faults;
    uint16_t attempts;
    int32_t result;
    int framesOnLine;
};

TEST_F(Nr530OverCablink, Faults) {
    const int32_t whole = static_cast<int32_t>(identityAnswer().size());
    // With Silence, the first attempt times out and the resend is answered, which puts two frames
    // on the line. With BadCheck, a whole frame still arrives, so receive stops without resending
    // and returns -1.
    const FaultCase cases[] = {
        {"answer split byte by byte", {{sim::Fault::Split}}, 1, whole, 1},
        {"noise before the answer", {{sim::Fault::Noise}}, 1, whole, 1},
        {"late answer within the time-out", {{sim::Fault::Delay, 150}}, 1, whole, 1},
        {"silence, then an answer to the resend", {{sim::Fault::Silence}}, 2, whole, 2},
        {"second check byte wrong: no resend", {{sim::Fault::BadCheck}}, 3, -1, 1},
        {"refusal is an answer", {{sim::Fault::Refusal}}, 1, 3, 1},
        {"short answer", {{sim::Fault::ShortAnswer}}, 1, whole - 1, 1},
    };
    int framesBefore = 0;
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        setSettings(500, c.attempts);
        for (const sim::FaultPlan& plan : c.faults) line_.endpoint().faults().push(plan);
        Bytes answer;
        EXPECT_EQ(exchange(kIdentify, answer), c.result);
        if (c.result == whole) EXPECT_EQ(answer, identityAnswer());
        framesBefore += c.framesOnLine;
        // The endpoint keeps every byte across cases, so the expected line is the running total of
        // frames. For example, after the silence case it holds 1 + 1 + 1 + 2 = 5 identify frames.
        EXPECT_EQ(lineBytes(kIdentifyFrame.size() * framesBefore), repeated(kIdentifyFrame, framesBefore));
        // Clears any plan a case left unused so that it cannot disturb the next case.
        line_.endpoint().faults().clear();
    }
}

TEST_F(Nr530OverCablink, SilenceCostsEveryAttemptOnTheClock) {
    setSettings(150, 3);
    // One Silence for each of the three attempts.
    line_.endpoint().faults().push({sim::Fault::Silence}, 3);
    Bytes answer;
    const auto start = SteadyClock::now();
    EXPECT_EQ(exchange(kIdentify, answer), -1);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
    // All three 150 ms attempts must run out: 450 ms, less 3 ms of clock slack. The upper bound
    // leaves 200 ms for scheduling and line pacing.
    EXPECT_GE(elapsed, 447);
    EXPECT_LE(elapsed, 450 + 200);
    // The original frame and two resends, each identical.
    EXPECT_EQ(lineBytes(kIdentifyFrame.size() * 3), repeated(kIdentifyFrame, 3));
}

TEST_F(Nr530OverCablink, TheConvertersOwnTextBurst) {
    setSettings(600, 1);
    const Bytes burst = converter_.powerUp();
    // The converter is switched on while the program listens.
    std::thread powerUp([this, burst] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        line_.endpoint().post(burst);
    });
    // Filled with 'x' so that c_str() stops only at the NUL the library writes.
    std::string text(api::kDescriptionTextSize, 'x');
    const auto start = SteadyClock::now();
    const uint8_t result = protocol().resolve(api::kGetDescriptionDevice_Protocol)(text.data());
    const auto elapsed = SteadyClock::now() - start;
    powerUp.join();
    EXPECT_EQ(result, api::kTextReceived);
    // Every byte but the last (the closing NUL): the lead byte and the lines.
    EXPECT_EQ(std::string(text.c_str()), "\xFF" + converter_.settingsText());
    // The whole 600 ms is waited out even though the text arrived early; 599 allows for 1 ms of
    // rounding.
    EXPECT_GE(elapsed, std::chrono::milliseconds(599));
    EXPECT_TRUE(line_.endpoint().receivedBytes().empty());  // listening sends nothing
}

}  // namespace
}  // namespace varkell
