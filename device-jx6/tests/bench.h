#pragma once
// The JX6 device core connected to the simulated meter through the real NR
// link framing, in one process: requests are framed as the protocol library
// frames them, the simulator's peer decodes them, and its answer frames are
// decoded again before the core sees them.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device-jx6/calendar.h"
#include "device-jx6/device.h"
#include "platform/monotonic_clock.h"
#include "protocol-nr/link/frame.h"
#include "sim/jx6/jx6_meter.h"
#include "sim/jx6/jx6_peer.h"

namespace varkell::jx6::testing {

using Bytes = std::vector<uint8_t>;

// "28 01 FF" -> {0x28, 0x01, 0xFF}
Bytes hex(std::string_view text);

class SimulatedLink final : public Link {
public:
    SimulatedLink(sim::Peer& peer, sim::FaultQueue& faults) : peer_(peer), faults_(faults) {}

    bool send(std::span<const uint8_t> request) override;
    std::optional<std::vector<uint8_t>> receive() override;

    // While false, nothing reaches the line (no channel bound).
    bool channelBound = true;
    int sendCount = 0;

private:
    sim::Peer& peer_;
    sim::FaultQueue& faults_;
    Bytes pending_;
};

class FixedWallClock final : public WallClock {
public:
    DateTime now() const override { return value; }
    DateTime value = 0;
};

DateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
std::chrono::sys_seconds simTime(int year, int month, int day, int hour = 0, int minute = 0,
                                 int second = 0);

struct Bench {
    platform::ManualClock monotonic;
    FixedWallClock wallClock;
    sim::Jx6Meter meter{monotonic};
    sim::Jx6Peer peer{meter};
    sim::FaultQueue faults;
    SimulatedLink link{peer, faults};
    Device device{link, monotonic, wallClock};

    ConnectOutcome connect(std::string_view password = "0", intptr_t network = 1,
                           uint8_t checkFlag = 0, std::string_view expectedNumber = {});
    // Connects and forgets the connection's requests.
    void connectAndClear();
    std::vector<Bytes> lines() const { return peer.frameLog(); }
    std::vector<Bytes> requests() const { return meter.requestLog(); }
    void clearLogs();
};

}  // namespace varkell::jx6::testing
