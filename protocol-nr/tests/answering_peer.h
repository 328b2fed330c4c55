#pragma once
// A small NR link peer for tests over a line: decodes each request frame and
// answers with a frame whose payload is given by a function of the request.
// Applies the Silence and BadCheck faults itself.

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "protocol-nr/link/frame.h"
#include "sim/peer.h"

namespace varkell::nr::testing {

class AnsweringPeer final : public sim::Peer {
public:
    using Answer = std::function<std::vector<uint8_t>(std::span<const uint8_t> request)>;

    explicit AnsweringPeer(Answer answer) : answer_(std::move(answer)) {}

    std::vector<uint8_t> onBytes(std::span<const uint8_t> bytes, sim::FaultQueue& faults) override {
        std::vector<uint8_t> out;
        for (uint8_t byte : bytes) {
            if (decoder_.feed(byte) != FrameDecoder::Result::Frame) continue;
            const std::span<const uint8_t> request = decoder_.payload();
            {
                std::lock_guard lock(mutex_);
                requests_.emplace_back(request.begin(), request.end());
            }
            std::optional<sim::FaultPlan> fault = faults.takeIf([](const sim::FaultPlan& plan) {
                return plan.fault == sim::Fault::Silence || plan.fault == sim::Fault::BadCheck;
            });
            if (fault && fault->fault == sim::Fault::Silence) continue;
            std::vector<uint8_t> frame = encodeAnswerFrame(answer_(request));
            if (fault && fault->fault == sim::Fault::BadCheck)
                frame[frame.size() - 2] ^= 0x01;  // the check no longer matches
            out.insert(out.end(), frame.begin(), frame.end());
        }
        return out;
    }

    std::vector<std::vector<uint8_t>> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    Answer answer_;
    FrameDecoder decoder_;
    mutable std::mutex mutex_;
    std::vector<std::vector<uint8_t>> requests_;
};

}  // namespace varkell::nr::testing
