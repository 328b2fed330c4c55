#pragma once
// The line side of the simulated NR210: decodes NR link frames, hands each
// request to the meter and frames its answer. It applies BadCheck itself;
// the meter applies Silence, Refusal and ShortAnswer, the endpoint the
// transport faults.

#include "protocol-nr/link/frame.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/peer.h"

namespace varkell::sim {

class Nr210Peer final : public Peer {
public:
    explicit Nr210Peer(Nr210Meter& meter) : meter_(meter) {}
    std::vector<uint8_t> onBytes(std::span<const uint8_t> bytes, FaultQueue& faults) override;

private:
    Nr210Meter& meter_;
    nr::FrameDecoder decoder_;
};

}  // namespace varkell::sim
