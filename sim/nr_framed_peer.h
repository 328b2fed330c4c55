#pragma once
// A meter on a line that speaks in NR link frames (the JX6 and JX4 meters):
// decodes the frames the program sends (zero prefix and noise before the
// opening delimiter are dropped), hands each request payload to the meter
// model and frames its answer. Applies the Silence and BadCheck faults
// itself and passes Refusal and ShortAnswer to the meter model.

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "protocol-nr/link/frame.h"
#include "sim/peer.h"

namespace varkell::sim {

class NrFramedPeer : public Peer {
public:
    std::vector<uint8_t> onBytes(std::span<const uint8_t> bytes, FaultQueue& faults) override;

    // The line bytes of every request frame, from the first byte after the
    // previous frame (the zero prefix, delimiters and escapes included).
    std::vector<std::vector<uint8_t>> frameLog() const;
    void clearFrameLog();

protected:
    // The meter model's answer payload to a request payload, or nullopt for
    // none. Under Silence the meter sees the request and its answer is dropped.
    virtual std::optional<std::vector<uint8_t>> answerRequest(std::span<const uint8_t> request,
                                                              std::optional<Fault> fault) = 0;

private:
    std::vector<uint8_t> answerFrame(std::span<const uint8_t> request, FaultQueue& faults);

    nr::FrameDecoder decoder_;
    std::vector<uint8_t> lineBytes_;
    mutable std::mutex logMutex_;
    std::vector<std::vector<uint8_t>> frameLog_;
};

// An answer frame whose check byte is wrong.
std::vector<uint8_t> encodeAnswerFrameWithBadCheck(std::span<const uint8_t> payload);

}  // namespace varkell::sim
