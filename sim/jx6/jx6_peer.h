#pragma once
// A JX6 meter on a line: decodes the NR link frames the program sends (zero
// prefix and noise before the opening delimiter are dropped), hands each
// request to the meter and frames its answer. Applies the Silence and
// BadCheck faults itself and passes Refusal and ShortAnswer to the meter.

#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "protocol-nr/link/frame.h"
#include "sim/jx6/jx6_meter.h"
#include "sim/peer.h"

namespace varkell::sim {

class Jx6Peer final : public Peer {
public:
    explicit Jx6Peer(Jx6Meter& meter) : meter_(meter) {}

    std::vector<uint8_t> onBytes(std::span<const uint8_t> bytes, FaultQueue& faults) override;

    // The line bytes of every request frame, from the first byte after the
    // previous frame (the zero prefix, delimiters and escapes included).
    std::vector<std::vector<uint8_t>> frameLog() const;
    void clearFrameLog();

private:
    std::vector<uint8_t> answerFrame(std::span<const uint8_t> request, FaultQueue& faults);

    Jx6Meter& meter_;
    nr::FrameDecoder decoder_;
    std::vector<uint8_t> lineBytes_;
    mutable std::mutex logMutex_;
    std::vector<std::vector<uint8_t>> frameLog_;
};

// An answer frame whose check byte is wrong.
std::vector<uint8_t> encodeAnswerFrameWithBadCheck(std::span<const uint8_t> payload);

}  // namespace varkell::sim
