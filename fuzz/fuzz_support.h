#pragma once
// What every fuzz target shares: a check that stops the run loudly (asserts
// vanish in release builds, and a fuzzer must see the failure), and a reader
// that takes typed values from the front of the fuzzer's bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#define FUZZ_CHECK(condition)                                                            \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (false)

namespace varkell::fuzz {

// Takes values from the input in order; once the input is used up every value
// is 0 and every byte run is empty, so a target never reads past the end.
class ByteReader {
public:
    ByteReader(const uint8_t* data, std::size_t size) : bytes_(data, size) {}

    bool empty() const { return position_ >= bytes_.size(); }
    std::size_t remaining() const { return bytes_.size() - position_; }

    uint8_t byte() { return empty() ? 0 : bytes_[position_++]; }
    uint16_t word() {
        const uint16_t low = byte();
        return static_cast<uint16_t>(low | (byte() << 8));
    }
    uint32_t dword() {
        const uint32_t low = word();
        return low | (uint32_t{word()} << 16);
    }
    bool flag() { return (byte() & 1) != 0; }

    // Up to `count` bytes (fewer at the end of the input).
    std::vector<uint8_t> bytes(std::size_t count) {
        const std::size_t taken = count < remaining() ? count : remaining();
        std::vector<uint8_t> run(bytes_.begin() + static_cast<std::ptrdiff_t>(position_),
                                 bytes_.begin() + static_cast<std::ptrdiff_t>(position_ + taken));
        position_ += taken;
        return run;
    }
    // A run whose length is the next byte.
    std::vector<uint8_t> counted() { return bytes(byte()); }
    std::vector<uint8_t> rest() { return bytes(remaining()); }

private:
    std::span<const uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace varkell::fuzz
