/*
 * Runs ModemChannel against a simulated modem on a test endpoint, with a peer behind the modem
 * that inverts each byte. The resolver ignores the COM number and returns the endpoint's slave
 * path, and the short timings of 1 s command wait and 150 ms escape guard keep hang-ups quick.
 * Each test checks the commands the modem saw and the codes the channel returns.
 */
#include "outside/dialmod/modem_channel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "outside/dialmod/dialmod_errors.h"
#include "sim/endpoint.h"
#include "sim/modem/modem_peer.h"

namespace varkell::dialmod {
namespace {

using Bytes = std::vector<uint8_t>;
using Dial = sim::ModemPeer::DialAnswer;

// The meter behind the modem: answers every chunk with its complement.
class ComplementPeer : public sim::Peer {
public:
    // Each byte is inverted, e.g. 0x01 becomes 0xFE and 0x7E becomes 0x81.
    Bytes onBytes(std::span<const uint8_t> bytes, sim::FaultQueue&) override {
        Bytes answer(bytes.begin(), bytes.end());
        for (auto& byte : answer) byte = static_cast<uint8_t>(~byte);
        return answer;
    }
};

class ModemChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(endpoint_.start(&error)) << error;
    }


    PortSettings settings(const char* parameters) {
        return PortSettings{1, {0, 0, 0}, 9600, 4, 0, 0, 0, parameters};
    }

    ComplementPeer meter_;
    sim::ModemPeer modem_{meter_};
    sim::Endpoint endpoint_{modem_};
    ModemChannel channel_{[this](int) { return std::optional<std::string>(endpoint_.slavePath()); },
                          DialerTimings{std::chrono::milliseconds(1000), std::chrono::milliseconds(150)}};
};

// Polls for up to two seconds, since the answer may arrive across several receive calls; it may
// return fewer than count bytes.
Bytes receiveAtLeast(ModemChannel& channel, std::size_t count) {
    Bytes got;
    uint8_t buffer[kReceiveBufferSize];
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (got.size() < count && std::chrono::steady_clock::now() < until) {
        const uint8_t n = channel.receive(buffer);
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

TEST_F(ModemChannelTest, DialsThenPassesBytesThenHangsUp) {
    // Type 1 yields ATDT, and only ATZ precedes the dial.
    ASSERT_EQ(channel_.setSettings(settings("0|5551234|1|3|0|5|")), kOk);
    ASSERT_EQ(channel_.activate(1), kOk);
    EXPECT_EQ(modem_.commands(), (std::vector<std::string>{"ATZ", "ATDT5551234"}));

    const Bytes request{0x01, 0x02, 0x7E};
    ASSERT_EQ(channel_.send(request.data(), 3), kOk);
    EXPECT_EQ(receiveAtLeast(channel_, 3), (Bytes{0xFE, 0xFD, 0x81}));

    channel_.deactivate();
    EXPECT_FALSE(channel_.isConnected());
    EXPECT_TRUE(modem_.hungUp());
    EXPECT_EQ(modem_.commands().back(), "ATH0");
}

TEST_F(ModemChannelTest, PulseDiallingAndRedialsAfterBusy) {
    // Type 0 gives ATDP; 2 redials allow three dials, and the third, past the two queued answers,
    // connects since activate returns kOk.
    modem_.queueDialAnswers({Dial::Busy, Dial::NoCarrier});
    ASSERT_EQ(channel_.setSettings(settings("0|777|0|2|0|5|")), kOk);
    ASSERT_EQ(channel_.activate(1), kOk);
    EXPECT_EQ(modem_.commands(),
              (std::vector<std::string>{"ATZ", "ATDP777", "ATDP777", "ATDP777"}));
    channel_.deactivate();
}

TEST_F(ModemChannelTest, EveryAttemptBusyReportsBusyAndReleasesTheLine) {
    // One redial means two dials, both BUSY, so kLineBusy is returned and a later send is refused.
    modem_.queueDialAnswers({Dial::Busy, Dial::Busy});
    ASSERT_EQ(channel_.setSettings(settings("0|777|1|1|0|5|")), kOk);
    EXPECT_EQ(channel_.activate(1), kLineBusy);
    EXPECT_FALSE(channel_.isConnected());
    const Bytes request{0x01};
    EXPECT_EQ(channel_.send(request.data(), 1), kNotConnected);
}

TEST_F(ModemChannelTest, NoConnectWithinTheWaitTime) {
    modem_.queueDialAnswers({Dial::Silence});
    // A 1 s wait with no answer times out; the 4 s bound leaves room for the reset, the wait and
    // the 1 s command wait after the CR that ends the dial.
    ASSERT_EQ(channel_.setSettings(settings("0|777|1|0|0|1|")), kOk);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(channel_.activate(1), kNoCarrier);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST_F(ModemChannelTest, RefusesANumberWithOtherThanDiallingCharacters) {
    // The refused text leaves no parameters, so activate stops before opening the line and the
    // modem gets no command.
    EXPECT_EQ(channel_.setSettings(settings("0|555\rATH|1|0|0|1|")), kBadPhoneNumber);
    EXPECT_EQ(channel_.activate(1), cablink::kSettingsNotSet);
    EXPECT_TRUE(modem_.commands().empty());
}

}  // namespace
}  // namespace varkell::dialmod
