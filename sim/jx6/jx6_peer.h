#pragma once
// A JX6 meter on a line, in NR link frames.

#include "sim/jx6/jx6_meter.h"
#include "sim/nr_framed_peer.h"

namespace varkell::sim {

class Jx6Peer final : public NrFramedPeer {
public:
    explicit Jx6Peer(Jx6Meter& meter) : meter_(meter) {}

protected:
    std::optional<std::vector<uint8_t>> answerRequest(std::span<const uint8_t> request,
                                                      std::optional<Fault> fault) override;

private:
    Jx6Meter& meter_;
};

}  // namespace varkell::sim
