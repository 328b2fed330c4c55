/*
 * Drives PtyPair and Endpoint through a real pseudo-terminal. Client plays the program: it opens
 * the slave path as a file, writes requests and polls for answers within a time limit.
 * AnsweringPeer echoes each chunk back behind "A:" and consumes Silence itself. BulkPeer returns a
 * fixed-size answer for pacing. Each test starts an endpoint, may queue faults, sends, then checks
 * bytes, read counts, elapsed time or answersWritten.
 */
#include "sim/endpoint.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace varkell::sim {
namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

long long millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Answers every chunk with the bytes "A:" + chunk; applies Silence itself.
class AnsweringPeer : public Peer {
public:
    // Silence is taken only when it is the front fault and turns the answer empty. Any other fault
    // is left for the endpoint.
    Bytes onBytes(std::span<const uint8_t> bytes, FaultQueue& faults) override {
        if (faults.takeIf([](const FaultPlan& plan) { return plan.fault == Fault::Silence; }))
            return {};
        Bytes answer{'A', ':'};
        answer.insert(answer.end(), bytes.begin(), bytes.end());
        return answer;
    }
};

// Answers a one-byte request with `size` bytes 0..255 repeating.
class BulkPeer : public Peer {
public:
    explicit BulkPeer(std::size_t size) : size_(size) {}
    Bytes onBytes(std::span<const uint8_t>, FaultQueue&) override {
        // The bytes wrap every 256, so sizes above 256 repeat 0..255.
        Bytes answer(size_);
        for (std::size_t i = 0; i < size_; ++i) answer[i] = static_cast<uint8_t>(i);
        return answer;
    }

private:
    std::size_t size_;
};

// The program's side: the slave opened as a plain file.
class Client {
public:
    // O_NOCTTY keeps the pty from becoming the test process's controlling terminal.
    explicit Client(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {}
    ~Client() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool isOpen() const { return fd_ >= 0; }
    void send(const std::string& text) {
        // ASSERT_EQ inside a void member ends only this call, not the whole test.
        ASSERT_EQ(::write(fd_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // Reads until `count` bytes came or `timeoutMs` passed; counts the reads.
    Bytes receive(std::size_t count, int timeoutMs, int* reads = nullptr) {
        Bytes bytes;
        const auto start = Clock::now();
        // Ends as soon as `count` bytes have arrived, or at the time limit, and returns whatever
        // came. A caller that expects nothing gets an empty vector after the timeout.
        while (bytes.size() < count && millisecondsSince(start) < timeoutMs) {
            pollfd fd{fd_, POLLIN, 0};
            // The 5 ms poll keeps the loop checking its deadline while nothing arrives.
            if (::poll(&fd, 1, 5) <= 0) continue;
            uint8_t buffer[4096];
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) continue;
            bytes.insert(bytes.end(), buffer, buffer + got);
            if (reads) ++*reads;
        }
        return bytes;
    }

private:
    int fd_;
};

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(PtyPairTest, OpensBothSidesAndNamesTheSlave) {
    std::string error;
    auto pair = PtyPair::open(&error);
    ASSERT_TRUE(pair) << error;
    EXPECT_GE(pair->masterFd(), 0);
    EXPECT_EQ(pair->slavePath().rfind("/dev/pts/", 0), 0u) << pair->slavePath();
    // The master must be non-blocking, because the endpoint's write loop relies on EAGAIN to wait
    // for room.
    EXPECT_TRUE(fcntl(pair->masterFd(), F_GETFL) & O_NONBLOCK);
    PtyPair moved = std::move(*pair);
    // A moved-from pair holds -1, so its destructor won't close the moved descriptor.
    EXPECT_EQ(pair->masterFd(), -1);
    EXPECT_GE(moved.masterFd(), 0);
}

TEST(EndpointTest, AnswersAndLogsWhatItRead) {
    AnsweringPeer peer;
    Endpoint endpoint(peer);
    std::string error;
    ASSERT_TRUE(endpoint.start(&error)) << error;
    Client client(endpoint.slavePath());
    ASSERT_TRUE(client.isOpen());
    client.send("hello");
    EXPECT_EQ(client.receive(7, 2000), bytesOf("A:hello"));
    // The log holds only what was read, not the answer written back.
    EXPECT_EQ(endpoint.receivedBytes(), bytesOf("hello"));
    endpoint.clearReceived();
    EXPECT_TRUE(endpoint.receivedBytes().empty());
}

TEST(EndpointTest, PostedBytesGoOutWithoutARequest) {
    AnsweringPeer peer;
    Endpoint endpoint(peer);
    endpoint.post(bytesOf("early"));  // before start: sent once it runs
    ASSERT_TRUE(endpoint.start());
    Client client(endpoint.slavePath());
    ASSERT_TRUE(client.isOpen());
    EXPECT_EQ(client.receive(5, 2000), bytesOf("early"));
    endpoint.post(bytesOf("burst"));
    EXPECT_EQ(client.receive(5, 2000), bytesOf("burst"));
    // Posted bytes are written, not read, so the received log stays empty.
    EXPECT_TRUE(endpoint.receivedBytes().empty());
    client.send("x");
    EXPECT_EQ(client.receive(3, 2000), bytesOf("A:x"));
}

TEST(EndpointTest, EchoesBeforeTheAnswer) {
    AnsweringPeer peer;
    Endpoint endpoint(peer, {.echo = true});
    ASSERT_TRUE(endpoint.start());
    Client client(endpoint.slavePath());
    client.send("xyz");
    // The echo of "xyz" must come before the answer, in 8 bytes in all.
    EXPECT_EQ(client.receive(8, 2000), bytesOf("xyzA:xyz"));
}

TEST(EndpointTest, NoiseComesBeforeTheAnswerAndOpensNoFrame) {
    AnsweringPeer peer;
    Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    endpoint.faults().push({Fault::Noise});
    Client client(endpoint.slavePath());
    client.send("q");
    // The test asks for 64 bytes but takes what arrives within 300 ms. The last 3 bytes are the
    // answer, and everything before them is noise.
    const Bytes got = client.receive(64, 300);
    ASSERT_GT(got.size(), 3u);
    const Bytes answer(got.end() - 3, got.end());
    EXPECT_EQ(answer, bytesOf("A:q"));
    for (std::size_t i = 0; i + 3 < got.size(); ++i) {
        EXPECT_NE(got[i], 0xC0);
        EXPECT_NE(got[i], 0x10);
    }
    // The queue is empty after the noisy answer, so the next answer comes without noise.
    EXPECT_TRUE(endpoint.faults().empty());
    client.send("r");  // the fault was used by one answer only
    EXPECT_EQ(client.receive(64, 300), bytesOf("A:r"));
}

TEST(EndpointTest, SplitWritesOneByteAtATime) {
    AnsweringPeer peer;
    Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    endpoint.faults().push({Fault::Split});
    Client client(endpoint.slavePath());
    const auto start = Clock::now();
    client.send("0123456789");
    int reads = 0;
    EXPECT_EQ(client.receive(12, 2000, &reads), bytesOf("A:0123456789"));
    EXPECT_GE(millisecondsSince(start), 20);  // 11 gaps of about 2 ms
    // At least two reads prove the answer did not arrive in one write.
    EXPECT_GE(reads, 2);
}

TEST(EndpointTest, DelayHoldsTheAnswerBack) {
    AnsweringPeer peer;
    Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    endpoint.faults().push({Fault::Delay, 200});
    Client client(endpoint.slavePath());
    const auto start = Clock::now();
    client.send("d");
    EXPECT_EQ(client.receive(3, 2000), bytesOf("A:d"));
    EXPECT_GE(millisecondsSince(start), 200);
}

TEST(EndpointTest, AnAnswerCountsOnceItIsWrittenWhole) {
    AnsweringPeer peer;
    Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    endpoint.faults().push({Fault::Silence});
    Client client(endpoint.slavePath());
    client.send("1");
    // Silence sends nothing, so the 100 ms receive returns empty.
    EXPECT_TRUE(client.receive(1, 100).empty());
    client.send("2");
    EXPECT_EQ(client.receive(3, 2000), bytesOf("A:2"));
    // The count follows the last write, which the reader may see first.
    const auto start = Clock::now();
    // Polls for up to 30 s, because answersWritten rises only after the last byte is written,
    // which the client may read first.
    while (endpoint.answersWritten() == 0 && millisecondsSince(start) < 30'000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(endpoint.answersWritten(), 1u);  // silence is no answer

    // A 60 s delay keeps the next answer held back long enough for stop() to cut it off.
    endpoint.faults().push({Fault::Delay, 60'000});
    client.send("3");
    EXPECT_TRUE(client.receive(1, 100).empty());
    EXPECT_EQ(endpoint.answersWritten(), 1u);  // still held back
    endpoint.stop();
    EXPECT_EQ(endpoint.answersWritten(), 1u);  // cut short, never written
}

TEST(EndpointTest, PeerFaultsStayForThePeerAndTransportFaultsWaitForAnAnswer) {
    AnsweringPeer peer;
    Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    endpoint.faults().push({Fault::Silence});
    endpoint.faults().push({Fault::Delay, 150});
    Client client(endpoint.slavePath());
    client.send("1");
    // Silence was at the front, so the peer took it and the endpoint wrote nothing.
    EXPECT_TRUE(client.receive(1, 100).empty());  // Silence taken by the peer
    ASSERT_TRUE(endpoint.faults().peek());
    // Delay stayed queued, because no answer came that it could be applied to.
    EXPECT_EQ(endpoint.faults().peek()->fault, Fault::Delay);
    const auto start = Clock::now();
    client.send("2");
    EXPECT_EQ(client.receive(3, 2000), bytesOf("A:2"));
    EXPECT_GE(millisecondsSince(start), 150);
    EXPECT_TRUE(endpoint.faults().empty());
}

TEST(EndpointTest, PacedAnswerKeepsTheBaudRate) {
    // Elapsed time is measured from sending the one-byte request, which is paced inbound as well.
    constexpr std::size_t kSize = 480;  // 4800 bits: 0.5 s at 9600 baud
    BulkPeer peer(kSize);
    Endpoint endpoint(peer, {.pacedBaudRate = 9600});
    ASSERT_TRUE(endpoint.start());
    Client client(endpoint.slavePath());
    const auto start = Clock::now();
    client.send("?");
    const Bytes answer = client.receive(kSize, 3000);
    const auto elapsed = millisecondsSince(start);
    EXPECT_EQ(answer.size(), kSize);
    // The request byte takes one byte time in, the answer's last byte is due
    // kSize - 1 byte times after its first: kSize byte times in all.
    const double expected = kSize * 10 * 1000.0 / 9600;  // 500 ms
    EXPECT_GT(elapsed, expected * 0.9);
    EXPECT_LT(elapsed, expected * 1.2);
}

TEST(EndpointTest, StopCutsAPendingDelayShort) {
    AnsweringPeer peer;
    Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    endpoint.faults().push({Fault::Delay, 10'000});
    Client client(endpoint.slavePath());
    client.send("z");
    // Wait until the endpoint has read the request and sits in the delay.
    const auto waitStart = Clock::now();
    // The request shows in receivedBytes before the endpoint enters its delay. Up to 2 s is
    // allowed for it to be read.
    while (endpoint.receivedBytes().empty() && millisecondsSince(waitStart) < 2000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The extra 20 ms gives the thread time to reach waitUntil inside the 10 s delay.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto start = Clock::now();
    endpoint.stop();
    // Stopping well under 500 ms shows stop() cut the wait short rather than waiting out the
    // delay.
    EXPECT_LT(millisecondsSince(start), 500);
    EXPECT_TRUE(client.receive(3, 50).empty());
}

TEST(EndpointTest, RestartsAfterStop) {
    AnsweringPeer peer;
    Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    endpoint.stop();
    endpoint.stop();  // idempotent
    // The second start opens a new pty pair, so the client uses the fresh slave path.
    ASSERT_TRUE(endpoint.start());
    Client client(endpoint.slavePath());
    client.send("again");
    EXPECT_EQ(client.receive(7, 2000), bytesOf("A:again"));
}

}  // namespace
}  // namespace varkell::sim
