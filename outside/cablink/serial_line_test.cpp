/*
 * Runs SerialLine against a sim::Endpoint reached through a pseudo-terminal whose slave path the
 * resolver hands to activate(), with peers that answer each byte with itself or its complement.
 * The tests check that bytes travel both ways under several line settings, that a long stream
 * comes back intact through the 255-byte receive(), and that echo is removed. They also check
 * which codes report opening failures, a stalled write and a hang-up. One test measures wall and
 * thread CPU time around empty receive() calls.
 */
#include "outside/cablink/serial_line.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <ostream>
#include <string>
#include <vector>

#include "outside/cablink/cablink_errors.h"
#include "sim/endpoint.h"

namespace varkell::cablink {
namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// Whole milliseconds on the steady clock, truncated, so a change of the wall clock cannot end a
// wait early or late.
long long millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Answers every byte with its complement, so an answer is never its request.
class ComplementPeer : public sim::Peer {
public:
    // No byte equals its complement (0x41 becomes 0xBE), so neither a request handed back nor a
    // leftover echo can pass for the answer.
    Bytes onBytes(std::span<const uint8_t> bytes, sim::FaultQueue&) override {
        Bytes answer(bytes.begin(), bytes.end());
        for (auto& byte : answer) byte = static_cast<uint8_t>(~byte);
        return answer;
    }
};

// Sends back exactly what it got.
class MirrorPeer : public sim::Peer {
public:
    Bytes onBytes(std::span<const uint8_t> bytes, sim::FaultQueue&) override {
        return Bytes(bytes.begin(), bytes.end());
    }
};

Bytes complement(Bytes bytes) {
    for (auto& byte : bytes) byte = static_cast<uint8_t>(~byte);
    return bytes;
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Builds a record in the host's raw encoding, as line_settings_test maps it: byteSize 4 is 8 data
// bits, stopBits 0 one stop bit, parity 0 none. It always names COM1.
PortSettings portSettings(uint32_t baud, uint8_t byteSize, uint8_t stopBits, uint8_t parity,
                          const char* addParameters = "0|", uint8_t flow = 0) {
    PortSettings record{};
    record.PortNumber = 1;
    record.BaudRate = baud;
    record.ByteSize = byteSize;
    record.StopBits = stopBits;
    record.Parity = parity;
    record.FlowControl = flow;
    record.AddParameters = addParameters;
    return record;
}

// Captures the map by value, so the resolver stays valid after the caller's map is gone. A number
// not in the map gives nullopt, which activate() answers with kPortNotFound.
SerialLine::DeviceResolver resolverFor(std::map<int, std::string> ports) {
    return [ports](int comNumber) -> std::optional<std::string> {
        const auto found = ports.find(comNumber);
        if (found == ports.end()) return std::nullopt;
        return found->second;
    };
}

// Collects what the line hands out until `count` bytes came or time is up;
// every call must stay within the 255-byte limit.
Bytes receiveBytes(SerialLine& line, std::size_t count, int timeoutMs) {
    Bytes got;
    // Sixteen spare bytes past the limit are filled with 0xEE before each call; if the byte just
    // past kReceiveBufferSize changes, receive() wrote too far.
    uint8_t buffer[kReceiveBufferSize + 16];
    const auto start = Clock::now();
    while (got.size() < count && millisecondsSince(start) < timeoutMs) {
        std::fill(std::begin(buffer), std::end(buffer), 0xEE);
        const uint8_t n = line.receive(buffer);
        EXPECT_LE(n, kReceiveBufferSize);
        EXPECT_EQ(buffer[kReceiveBufferSize], 0xEE);  // nothing written past the buffer
        got.insert(got.end(), buffer, buffer + n);
    }
    return got;
}

struct SettingsCase {
    const char* name;
    uint32_t baud;
    uint8_t byteSize;
    uint8_t stopBits;
    uint8_t parity;
    uint8_t flow;
};

std::ostream& operator<<(std::ostream& out, const SettingsCase& c) { return out << c.name; }

class SerialLineSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SerialLineSettings, CarriesBytesBothWays) {
    const SettingsCase& c = GetParam();
    ComplementPeer peer;
    sim::Endpoint endpoint(peer, {.pacedBaudRate = c.baud});
    ASSERT_TRUE(endpoint.start());
    SerialLine line(resolverFor({{1, endpoint.slavePath()}}));
    ASSERT_EQ(line.setSettings(portSettings(c.baud, c.byteSize, c.stopBits, c.parity, "0|", c.flow)),
              kOk);
    ASSERT_EQ(line.activate(1), kOk);
    // clearReceived() before each send makes receivedBytes() hold only this request. So the second
    // check shows the bytes left the line unchanged, and the first shows the way back.
    for (const std::string request : {"hello", "\x01\x02\x03", "meter request 42"}) {
        endpoint.clearReceived();
        ASSERT_EQ(line.send(reinterpret_cast<const uint8_t*>(request.data()),
                            static_cast<int32_t>(request.size())),
                  kOk);
        EXPECT_EQ(receiveBytes(line, request.size(), 3000), complement(bytesOf(request)));
        EXPECT_EQ(endpoint.receivedBytes(), bytesOf(request));
    }
    line.deactivate();
    EXPECT_FALSE(line.isOpen());
}

// byteSize 3 with parity 2 and stopBits 2 is 7E2, and byteSize 1 is five bits. Flow 1, 2 and 3
// select hardware, Direct and Inverse RTS. 14400 has no standard termios constant, so it takes the
// custom-rate path of applyLineSettings.
INSTANTIATE_TEST_SUITE_P(
    Cases, SerialLineSettings,
    ::testing::Values(SettingsCase{"Baud9600_8N1", 9600, 4, 0, 0, 0},
                      SettingsCase{"Baud19200_7E2", 19200, 3, 2, 2, 0},
                      SettingsCase{"Baud2400_8O1", 2400, 4, 0, 1, 0},
                      SettingsCase{"Baud115200_8N1", 115200, 4, 0, 0, 0},
                      SettingsCase{"Baud14400Custom_8N1", 14400, 4, 0, 0, 0},
                      SettingsCase{"Baud4800_5N2_Hardware", 4800, 1, 2, 0, 1},
                      SettingsCase{"Baud9600_RtsDirect", 9600, 4, 0, 0, 2},
                      SettingsCase{"Baud9600_RtsInverse", 9600, 4, 0, 0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// 200 KiB go out in random chunks of 1..3000 bytes, one to four sends per round. The fixed seed
// makes every run send the same data.
TEST(SerialLineTest, LosesAndRepeatsNothingOverManyChunks) {
    MirrorPeer peer;
    sim::Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    SerialLine line(resolverFor({{1, endpoint.slavePath()}}));
    ASSERT_EQ(line.setSettings(portSettings(115200, 4, 0, 0)), kOk);
    ASSERT_EQ(line.activate(1), kOk);

    std::mt19937 random(20261213);
    Bytes data(200 * 1024);
    for (auto& byte : data) byte = static_cast<uint8_t>(random());
    std::uniform_int_distribution<std::size_t> chunkSize(1, 3000);
    std::uniform_int_distribution<int> chunksPerRound(1, 4);

    Bytes got;
    std::size_t sent = 0;
    while (sent < data.size()) {
        // A few sends before reading, so that more than 255 bytes wait at once.
        for (int i = chunksPerRound(random); i > 0 && sent < data.size(); --i) {
            const std::size_t size = std::min(chunkSize(random), data.size() - sent);
            ASSERT_EQ(line.send(data.data() + sent, static_cast<int32_t>(size)), kOk);
            sent += size;
        }
        // Asks for exactly what is still outstanding and asserts that all of it came back, so a
        // lost byte fails in the round it went missing.
        const Bytes round = receiveBytes(line, sent - got.size(), 5000);
        got.insert(got.end(), round.begin(), round.end());
        ASSERT_EQ(got.size(), sent);
    }
    EXPECT_TRUE(got == data) << "the bytes came back changed";
    EXPECT_TRUE(receiveBytes(line, 1, 20).empty());  // nothing repeated afterwards
}

// As the second half of the test expects, the endpoint with echo on returns what it got ahead of
// the answer. Three rounds check that the echo filter stays in step from one send to the next.
TEST(SerialLineTest, RemovesItsEchoInEchoMode) {
    ComplementPeer peer;
    sim::Endpoint endpoint(peer, {.echo = true});
    ASSERT_TRUE(endpoint.start());
    SerialLine line(resolverFor({{1, endpoint.slavePath()}}));
    const Bytes request = bytesOf("\xC0request\xC0");

    ASSERT_EQ(line.setSettings(portSettings(9600, 4, 0, 0, "1|")), kOk);
    ASSERT_EQ(line.activate(1), kOk);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(line.send(request.data(), static_cast<int32_t>(request.size())), kOk);
        EXPECT_EQ(receiveBytes(line, request.size(), 2000), complement(request));
        EXPECT_TRUE(receiveBytes(line, 1, 20).empty());
    }

    // Without the flag the echo is handed out as it came.
    ASSERT_EQ(line.setSettings(portSettings(9600, 4, 0, 0, "0|")), kOk);
    // activate() on an open port reopens it with the settings just taken, here without echo
    // removal, and clears the received bytes and echo state.
    ASSERT_EQ(line.activate(1), kOk);
    ASSERT_EQ(line.send(request.data(), static_cast<int32_t>(request.size())), kOk);
    Bytes expected = request;
    const Bytes answer = complement(request);
    expected.insert(expected.end(), answer.begin(), answer.end());
    EXPECT_EQ(receiveBytes(line, expected.size(), 2000), expected);
}

// The second open fails either on the exclusive mode, whose EBUSY maps to kPortBusy, or on the
// advisory lock, whose EWOULDBLOCK does too. The first deactivate clears the exclusive mode and
// closes the descriptor, which lets the second line open.
TEST(SerialLineTest, RefusesASecondOpenOfABusyPort) {
    MirrorPeer peer;
    sim::Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    SerialLine first(resolverFor({{1, endpoint.slavePath()}}));
    SerialLine second(resolverFor({{1, endpoint.slavePath()}}));
    ASSERT_EQ(first.setSettings(portSettings(9600, 4, 0, 0)), kOk);
    ASSERT_EQ(second.setSettings(portSettings(9600, 4, 0, 0)), kOk);
    ASSERT_EQ(first.activate(1), kOk);
    EXPECT_EQ(second.activate(1), kPortBusy);
    EXPECT_FALSE(second.isOpen());
    first.deactivate();
    first.deactivate();  // harmless twice
    EXPECT_EQ(second.activate(1), kOk);  // released, exclusive mode included
}

TEST(SerialLineTest, ReportsAMissingOrUnusablePort) {
    char fileName[] = "/tmp/cablink-not-a-port-XXXXXX";
    const int fd = mkstemp(fileName);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // COM1 is missing from the map, COM2 names a path that does not exist, and COM3 names the
    // regular file, which activate() turns away as not a character device. All three give
    // kPortNotFound.
    SerialLine line(resolverFor({{2, "/dev/cablink-no-such-device"}, {3, fileName}}));
    PortSettings record = portSettings(9600, 4, 0, 0);

    EXPECT_EQ(line.activate(1), kSettingsNotSet);
    for (const uint8_t port : {1, 2, 3}) {
        record.PortNumber = port;
        ASSERT_EQ(line.setSettings(record), kOk);
        // int(port) prints the number; a uint8_t alone would print as a character.
        EXPECT_EQ(line.activate(1), kPortNotFound) << "COM" << int(port);
        EXPECT_FALSE(line.isOpen());
    }
    // The mode is checked before anything else, so 0 gives kBadActivateMode whatever the settings.
    EXPECT_EQ(line.activate(0), kBadActivateMode);
    const uint8_t byte = 1;
    EXPECT_EQ(line.send(&byte, 1), kPortNotOpen);
    ::unlink(fileName);
}

TEST(SerialLineTest, RefusedSettingsKeepThePreviousOnes) {
    MirrorPeer peer;
    sim::Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    SerialLine line(resolverFor({{1, endpoint.slavePath()}}));
    ASSERT_EQ(line.setSettings(portSettings(9600, 4, 0, 0)), kOk);
    // 12345 is refused, which leaves the 9600 settings in place, so activate() still opens.
    EXPECT_EQ(line.setSettings(portSettings(12345, 4, 0, 0)), kSettingsNotSupported);
    EXPECT_EQ(line.activate(1), kOk);
}

TEST(SerialLineTest, EmptyReceiveWaitsAboutAMillisecondAndBurnsNoProcessor) {
    MirrorPeer peer;
    sim::Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    SerialLine line(resolverFor({{1, endpoint.slavePath()}}));
    ASSERT_EQ(line.setSettings(portSettings(9600, 4, 0, 0)), kOk);
    ASSERT_EQ(line.activate(1), kOk);

    // 300 empty calls of about 1 ms each take some 300 ms of wall time. Thread CPU time must stay
    // under a quarter of that, about 75 ms, which receive() only meets by sleeping in poll rather
    // than spinning.
    constexpr int kCalls = 300;
    timespec cpuStart{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuStart);
    const auto start = Clock::now();
    std::vector<double> callMs;
    uint8_t buffer[kReceiveBufferSize];
    for (int i = 0; i < kCalls; ++i) {
        const auto callStart = Clock::now();
        EXPECT_EQ(line.receive(buffer), 0);
        callMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - callStart).count());
    }
    const double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    timespec cpuEnd{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuEnd);
    const double cpuMs = (cpuEnd.tv_sec - cpuStart.tv_sec) * 1e3 +
                         (cpuEnd.tv_nsec - cpuStart.tv_nsec) / 1e6;
    // A busy machine may stretch a few calls; the typical one takes about 1 ms.
    std::sort(callMs.begin(), callMs.end());
    // In the sorted times, index 150 is the median and index 30 the tenth percentile.
    EXPECT_LE(callMs[kCalls / 2], 5.0);
    EXPECT_GE(callMs[kCalls / 10], 0.9);  // it really waits
    EXPECT_LT(cpuMs, wallMs * 0.25) << "cpu " << cpuMs << " ms of " << wallMs << " ms";
}

TEST(SerialLineTest, GivesUpAWriteTheLineNeverTakes) {
    auto pair = sim::PtyPair::open();  // nobody reads the far end
    ASSERT_TRUE(pair);
    SerialLine line(resolverFor({{1, pair->slavePath()}}));
    ASSERT_EQ(line.setSettings(portSettings(115200, 4, 0, 0)), kOk);
    ASSERT_EQ(line.activate(1), kOk);
    // 1 MiB fills the pseudo-terminal's buffer. writeAll then returns kWriteFailed once 2000 ms
    // pass without a byte taken. A stall does not mark the line lost, so it stays open.
    const Bytes data(1 << 20, 0x55);
    const auto start = Clock::now();
    EXPECT_EQ(line.send(data.data(), static_cast<int32_t>(data.size())), kWriteFailed);
    EXPECT_LT(millisecondsSince(start), 5000);
    EXPECT_TRUE(line.isOpen());
}

TEST(SerialLineTest, ReportsALostLine) {
    auto pair = sim::PtyPair::open();
    ASSERT_TRUE(pair);
    std::string devicePath = pair->slavePath();
    // The resolver holds devicePath by reference, so the test can point it elsewhere after the
    // hang-up.
    SerialLine line([&devicePath](int) { return std::optional<std::string>(devicePath); });
    ASSERT_EQ(line.setSettings(portSettings(9600, 4, 0, 0)), kOk);
    ASSERT_EQ(line.activate(1), kOk);
    pair.reset();  // the far end goes away
    // Its pts number may be handed to another test's pseudo-terminal at once.
    devicePath = "/dev/cablink-no-such-device";

    uint8_t buffer[kReceiveBufferSize];
    const auto start = Clock::now();
    while (!line.isLost() && millisecondsSince(start) < 1000) line.receive(buffer);
    EXPECT_TRUE(line.isLost());
    EXPECT_EQ(line.receive(buffer), 0);
    const uint8_t byte = 1;
    EXPECT_EQ(line.send(&byte, 1), kLineLost);
    EXPECT_EQ(line.activate(1), kLineLost);
    line.deactivate();
    EXPECT_FALSE(line.isLost());
    // deactivate() cleared the lost state, so activate() resolves the path again and stat fails on
    // the missing device.
    EXPECT_EQ(line.activate(1), kPortNotFound);  // opened afresh, and the device is gone
}

}  // namespace
}  // namespace varkell::cablink
