#pragma once
// Runs a Peer on the master side of a pseudo-terminal in its own thread:
// reads what the program sends, hands it to the peer, writes the answer back
// (optionally paced at a baud rate), applying the transport faults
// (Noise, Split, Delay) of the fault queue.
//
// Transport faults: after the peer answered with at least one byte, the
// endpoint takes the front fault of the queue when it is Noise, Split or
// Delay (FaultQueue::takeIf); a fault the peer applies stays for the peer.
//   Noise  a few bytes with no 0xC0 and no 0x10 (so they start no frame of
//          either link framing) arrive before the answer;
//   Split  the answer is written one byte per write, about 2 ms apart;
//   Delay  the answer is written `delayMs` later (stop() cuts the wait short).
// Writes block while the program does not read (the pty buffer is full), so a
// test that sends a lot reads the answers as it goes.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "sim/faults.h"
#include "sim/peer.h"
#include "sim/pty_pair.h"

namespace varkell::sim {

struct EndpointOptions {
    // When not 0, bytes in both directions take 10 bits each at this rate:
    // the endpoint reads at most as fast and writes answers byte-paced.
    uint32_t pacedBaudRate = 0;
    // Echo every received byte back before the answer (an RS-485 adapter
    // that hears itself).
    bool echo = false;
};

class Endpoint {
public:
    Endpoint(Peer& peer, EndpointOptions options = {});
    ~Endpoint();  // stops the thread
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    // Opens the pty pair and starts the thread; false with `error` on failure.
    bool start(std::string* error = nullptr);
    void stop();

    // The slave device path for the program to open.
    std::string slavePath() const;
    FaultQueue& faults() { return faults_; }

    // Bytes the simulated device sends on its own, without a request (a
    // converter's text at power-up): written on the endpoint's thread once it
    // is free, paced like an answer, with no fault applied. Thread-safe.
    void post(std::vector<uint8_t> bytes);

    // Every chunk the endpoint read from the line, in order (a copy).
    std::vector<uint8_t> receivedBytes() const;
    void clearReceived();

    // How many answers have been written whole to the line (a delayed one
    // counts once its last byte is written). Thread-safe.
    uint64_t answersWritten() const { return answersWritten_.load(); }

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    void run();
    void handleChunk(std::span<const uint8_t> chunk);
    void writeAnswer(std::vector<uint8_t> answer);
    // Writes an answer with the front transport fault applied; false when stopping.
    bool writeFaulted(std::span<const uint8_t> answer);
    void writePosted();
    // Writes every byte (paced when asked); false when stopping.
    bool writeBytes(std::span<const uint8_t> bytes, std::chrono::nanoseconds minimumGap = {});
    bool writeSome(std::span<const uint8_t> bytes);
    // Sleeps until `deadline`; false when stop() was called.
    bool waitUntil(TimePoint deadline);
    std::chrono::nanoseconds byteTime() const;

    Peer& peer_;
    EndpointOptions options_;
    std::optional<PtyPair> pty_;
    FaultQueue faults_;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    int wakeFd_ = -1;     // eventfd: readable once stop() was called
    int postFd_ = -1;     // eventfd: readable while posted bytes wait
    std::mutex postedMutex_;
    std::vector<std::vector<uint8_t>> posted_;
    TimePoint txFreeAt_;  // paced line: when the last written byte has left
    TimePoint rxFreeAt_;  // paced line: when the last read byte has arrived
    mutable std::mutex receivedMutex_;
    std::vector<uint8_t> received_;
    std::atomic<uint64_t> answersWritten_{0};
};

}  // namespace varkell::sim
