#pragma once
// A JX4 meter on a line, in NR link frames.

#include "sim/jx4/jx4_meter.h"
#include "sim/nr_framed_peer.h"

namespace varkell::sim {

class Jx4Peer final : public NrFramedPeer {
public:
    explicit Jx4Peer(Jx4Meter& meter) : meter_(meter) {}

protected:
    std::optional<std::vector<uint8_t>> answerRequest(std::span<const uint8_t> request,
                                                      std::optional<Fault> fault) override {
        return meter_.handleRequest(request, fault);
    }

private:
    Jx4Meter& meter_;
};

}  // namespace varkell::sim
