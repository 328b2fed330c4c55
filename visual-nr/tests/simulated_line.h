#pragma once
// The connection the host would have made before hosting the plug-in: the
// staged Device/MeterNr.so, Protocol/NRp.so, COMM/Cablink.so, Journal/Audit.so
// and Visual/VisualNR.so copied into a temporary program folder, the
// simulated NR210 on a pseudo-terminal mapped as a COM port, the channel
// opened and the meter connected (address 1, password 111111). Counts the
// bytes on the line both ways.

#include <time.h>

#include <atomic>
#include <cstddef>
#include <string>

#include "platform/dynamic_library.h"
#include "sim/endpoint.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"
#include "visual-nr/tests/program_folder.h"

namespace varkell::nr_visual::testing {

// A peer that counts what passes through it, and knows the processor time
// of the thread the simulated meter answers on: the meter runs inside the
// test's process, and its time is not the program's.
class CountingPeer final : public sim::Peer {
public:
    explicit CountingPeer(sim::Peer& inner) : inner_(inner) {}
    std::vector<uint8_t> onBytes(std::span<const uint8_t> bytes, sim::FaultQueue& faults) override;
    std::size_t bytesBothWays() const { return received_ + sent_; }
    void clear() { received_ = sent_ = 0; }
    // CPU seconds of the simulator's thread so far; 0 before it answered.
    double simulatorCpuSeconds() const;

private:
    sim::Peer& inner_;
    std::atomic<std::size_t> received_{0};
    std::atomic<std::size_t> sent_{0};
    clockid_t simulatorClock_{};
    std::atomic<bool> simulatorClockKnown_{false};
};

struct SimulatedLine {
    // `pacedBaudRate` 0: the simulator answers as fast as the pty goes.
    // `answerTimeoutMs`: the protocol library's answer time-out (2 attempts).
    explicit SimulatedLine(uint32_t pacedBaudRate = 0, uint16_t answerTimeoutMs = 150);
    ~SimulatedLine();

    // Everything above; false with `error`.
    bool open();

    ProgramFolder folder;
    sim::Nr210Meter meter;
    sim::Nr210Peer peer{meter};
    CountingPeer counter{peer};
    sim::Endpoint endpoint;
    std::string portMap;
    std::string runtimeDir;
    platform::DynamicLibrary channel, protocol, device;
    std::string devicePath, protocolPath, channelPath, pluginPath;
    std::string error;
    uint32_t baudRate;
    uint16_t answerTimeoutMs;

private:
    bool load(const std::string& path, platform::DynamicLibrary& library);
    bool fail(const char* what);
};

}  // namespace varkell::nr_visual::testing
