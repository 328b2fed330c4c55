#pragma once
// Removes the echo of what we sent from what we receive (an RS-485 adapter
// hears its own transmitter). Each send's bytes are expected back in order; a
// byte that differs from the expected one ends the echo of that send and is
// kept, since it is the far end's answer or noise the caller must see.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace varkell::cablink {

class EchoFilter {
public:
    // The bytes of one send, as they went out.
    void expect(std::span<const uint8_t> sent);
    // Appends the bytes of `incoming` that are not echo to `out`.
    void filter(std::span<const uint8_t> incoming, std::deque<uint8_t>& out);
    void clear();
    std::size_t expectedBytes() const { return expectedBytes_; }

private:
    // Echo still expected, at most this much: an echo that never comes must
    // not make the filter grow without end.
    static constexpr std::size_t kLimit = 1 << 20;

    std::deque<std::vector<uint8_t>> sends_;
    std::size_t position_ = 0;  // matched bytes of sends_.front()
    std::size_t expectedBytes_ = 0;

    void dropFront();
};

}  // namespace varkell::cablink
