#pragma once
// What runs on the simulator side of a line: a peer that is given the bytes
// the program sent and answers with bytes (framing is the peer's business:
// the NR link framing for the meters, AT commands for the modem).

#include <cstdint>
#include <span>
#include <vector>

#include "sim/faults.h"

namespace varkell::sim {

class Peer {
public:
    virtual ~Peer() = default;
    // Bytes as they arrived from the line, in arbitrary chunks. Returns the
    // bytes to send back (empty for none). When the peer completes a request
    // with this chunk, it takes the fault it applies itself (Silence,
    // BadCheck, Refusal, ShortAnswer) from the front of `faults` with
    // takeIf(); it leaves Noise, Split and Delay in the queue, and the
    // endpoint takes them when it writes a non-empty answer.
    virtual std::vector<uint8_t> onBytes(std::span<const uint8_t> bytes,
                                         FaultQueue& faults) = 0;
};

}  // namespace varkell::sim
