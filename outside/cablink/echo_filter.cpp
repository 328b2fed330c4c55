/*
 * Strips the echo of earlier sends from received bytes. expect queues a copy of each send, and
 * filter matches incoming bytes in order against the front send at position_. expectedBytes_
 * counts the echo not yet seen across the whole queue.
 */
#include "outside/cablink/echo_filter.h"

namespace varkell::cablink {

void EchoFilter::expect(std::span<const uint8_t> sent) {
    if (sent.empty()) return;
    sends_.emplace_back(sent.begin(), sent.end());
    expectedBytes_ += sent.size();
    while (expectedBytes_ > kLimit && sends_.size() > 1) dropFront();
}

void EchoFilter::filter(std::span<const uint8_t> incoming, std::deque<uint8_t>& out) {
    for (const uint8_t byte : incoming) {
        if (sends_.empty()) {
            out.push_back(byte);
            continue;
        }
        if (sends_.front()[position_] == byte) {
            ++position_;
            --expectedBytes_;
            if (position_ == sends_.front().size()) {
                sends_.pop_front();
                position_ = 0;
            }
            continue;
        }
        // The mismatching byte is not tried against the next send; only the next incoming byte is.
        dropFront();
        out.push_back(byte);
    }
}

void EchoFilter::clear() {
    sends_.clear();
    position_ = 0;
    expectedBytes_ = 0;
}

void EchoFilter::dropFront() {
    expectedBytes_ -= sends_.front().size() - position_;
    sends_.pop_front();
    position_ = 0;
}

}  // namespace varkell::cablink
