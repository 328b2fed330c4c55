/*
 * Feeds incoming bytes into one NR530 frame decoder that is kept across calls, so a request may
 * arrive split over several calls. Each complete frame with a good check goes to the converter,
 * and each answer is framed and appended, so one call can return several answers. The BadCheck
 * plan is taken only when there is an answer to damage.
 */
#include "sim/nr530/nr530_peer.h"

#include "protocol-nr530/link/crc16.h"

namespace varkell::sim {

std::vector<uint8_t> Nr530Peer::onBytes(std::span<const uint8_t> bytes, FaultQueue& faults) {
    std::vector<uint8_t> out;
    for (uint8_t byte : bytes) {
        if (decoder_.feed(byte) != nr530::FrameDecoder::Result::Frame) continue;
        // Frames with a wrong check are dropped silently; they never reach the converter or its
        // request log.
        if (decoder_.check() != nr530::FrameDecoder::Check::Good) continue;
        const auto answer = converter_.handleRequest(decoder_.payload(), &faults);
        if (!answer) continue;
        const bool badCheck =
            faults.takeIf([](const FaultPlan& plan) { return plan.fault == Fault::BadCheck; }).has_value();
        // A bad check: the first byte right, the second wrong.
        const std::vector<uint8_t> frame =
            badCheck ? nr530::encodeFrameWithCheck(*answer, nr530::crc16(*answer) ^ 0x0001)
                     : nr530::encodeFrame(*answer);
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

}  // namespace varkell::sim
