#pragma once
// The line side of the simulated NR530 converter: decodes NR530 link frames,
// hands each checked request to the converter and frames its answer. It
// applies BadCheck itself (the answer's second check byte is wrong); the
// converter applies Silence, Refusal and ShortAnswer, the endpoint the
// transport faults. Frames with a wrong check value go unanswered.

#include "protocol-nr530/link/frame.h"
#include "sim/nr530/nr530_converter.h"
#include "sim/peer.h"

namespace varkell::sim {

class Nr530Peer final : public Peer {
public:
    explicit Nr530Peer(Nr530Converter& converter) : converter_(converter) {}
    std::vector<uint8_t> onBytes(std::span<const uint8_t> bytes, FaultQueue& faults) override;

private:
    Nr530Converter& converter_;
    nr530::FrameDecoder decoder_;
};

}  // namespace varkell::sim
