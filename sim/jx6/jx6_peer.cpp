/*
 * Answers each framed request by passing it and any fault to the wrapped meter.
 */
#include "sim/jx6/jx6_peer.h"

namespace varkell::sim {

std::optional<std::vector<uint8_t>> Jx6Peer::answerRequest(std::span<const uint8_t> request,
                                                           std::optional<Fault> fault) {
    return meter_.handleRequest(request, fault);
}

}  // namespace varkell::sim
