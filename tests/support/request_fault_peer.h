#pragma once
// A simulator peer in front of another: it counts the request frames that
// arrive and puts a fault in the queue just before a chosen request reaches
// the peer behind it, so that exactly that request's answer is hit (the
// second block of a number, the last write of a series) and the requests
// before it are answered normally.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "protocol-nr/link/frame.h"
#include "sim/faults.h"
#include "sim/peer.h"

namespace varkell::testsupport {

class RequestFaultPeer final : public sim::Peer {
public:
    explicit RequestFaultPeer(sim::Peer& inner) : inner_(inner) {}

    // The fault goes to the answer of the request `requestsFromNow` places
    // after the next one (0: the next request).
    void armAt(std::size_t requestsFromNow, sim::FaultPlan plan);
    // Complete request frames seen so far.
    std::size_t requestFrames() const;

    std::vector<uint8_t> onBytes(std::span<const uint8_t> bytes, sim::FaultQueue& faults) override;

private:
    struct Armed {
        std::size_t frame;  // the frame count at which the fault is due
        sim::FaultPlan plan;
    };

    sim::Peer& inner_;
    mutable std::mutex mutex_;
    nr::FrameDecoder decoder_;
    std::size_t frames_ = 0;
    std::optional<Armed> armed_;
};

}  // namespace varkell::testsupport
