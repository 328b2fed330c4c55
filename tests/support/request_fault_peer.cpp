#include "tests/support/request_fault_peer.h"

namespace varkell::testsupport {

void RequestFaultPeer::armAt(std::size_t requestsFromNow, sim::FaultPlan plan) {
    std::lock_guard lock(mutex_);
    armed_ = Armed{frames_ + requestsFromNow, plan};
}

std::size_t RequestFaultPeer::requestFrames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

std::vector<uint8_t> RequestFaultPeer::onBytes(std::span<const uint8_t> bytes, sim::FaultQueue& faults) {
    {
        std::lock_guard lock(mutex_);
        const std::size_t framesBefore = frames_;
        for (uint8_t byte : bytes) {
            if (decoder_.feed(byte) == nr::FrameDecoder::Result::Frame) ++frames_;
        }
        // The program waits for each answer before its next request, so a
        // chunk that completes the chosen request holds no earlier one.
        if (armed_ && armed_->frame >= framesBefore && armed_->frame < frames_) {
            faults.push(armed_->plan);
            armed_.reset();
        }
    }
    return inner_.onBytes(bytes, faults);
}

}  // namespace varkell::testsupport
