#pragma once
// Test wiring: the device core's Link connected in process to a simulated
// NR210 through the real link codec (request framing, the meter's peer,
// answer decoding), and a recorder of the message boxes shown through the
// user-dialog hook this test program exports.

#include <string>
#include <vector>

#include "device-nr/link.h"
#include "device-nr/meter_nr.h"
#include "platform/monotonic_clock.h"
#include "sim/faults.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"

#include <gtest/gtest.h>

namespace varkell::nr::testing {

class SimulatorLink final : public Link {
public:
    explicit SimulatorLink(sim::Nr210Meter& meter) : peer_(meter) {}
    bool send(std::span<const uint8_t> request) override;
    std::optional<std::vector<uint8_t>> receive() override;

    sim::FaultQueue& faults() { return faults_; }
    // False makes every request fail to reach the channel.
    bool reachesChannel = true;
    int sentFrames = 0;
    // Answer payloads handed out in place of the simulated meter's: each
    // receive takes the first of them (a meter that fills its answers
    // otherwise than the simulator does).
    std::vector<std::vector<uint8_t>> answersInstead;
    int receives = 0;

private:
    sim::Nr210Peer peer_;
    sim::FaultQueue faults_;
    std::vector<uint8_t> pending_;
};

struct ShownMessage {
    std::string caption;  // UTF-8
    std::string text;     // UTF-8
    int32_t icon;
};

// Message boxes shown since the last call; clears the record.
std::vector<ShownMessage> takeShownMessages();

// A connected-ready core over a simulated meter.
class MeterTest : public ::testing::Test {
protected:
    MeterTest() = default;
    // Connects with the meter's first password to the meter's address.
    int32_t connect(const char* password = "111111");
    // Connects and clears the request log and the shown messages.
    void connectAndClear();
    // A request header as the core builds it to the simulator's meter.
    std::vector<uint8_t> request(uint16_t command, std::vector<uint8_t> data,
                                 uint32_t password = 111111, uint16_t destination = 1) const;

    sim::Nr210Meter simulator;
    SimulatorLink link{simulator};
    platform::ManualClock clock;
    PlatformMessages messages;
    MeterNr meter{link, clock, messages};
};

}  // namespace varkell::nr::testing
