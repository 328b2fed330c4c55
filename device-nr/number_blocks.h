#pragma once
// Factory and subscriber numbers: the meter keeps a number as text stored
// last character first, in up to fifteen blocks of eight bytes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varkell::nr {

inline constexpr std::size_t kNumberBlockSize = 8;
inline constexpr std::size_t kNumberBlockCount = 15;
inline constexpr std::size_t kMaxNumberLength = kNumberBlockSize * kNumberBlockCount;  // 120

using NumberBlock = std::array<uint8_t, kNumberBlockSize>;

// The blocks a write sends, in order: the reversed text, its terminating 0,
// zeros to the end of the block. A text of exactly 120 characters has no
// terminator block. The text must not be longer than 120 characters.
std::vector<NumberBlock> numberToBlocks(std::string_view text);

// Collects a number block by block.
class NumberReader {
public:
    // Appends the block's bytes up to the first 0. `bytes` are the answer data;
    // false when they end before the block does without a 0 (a short answer).
    bool addBlock(const std::vector<uint8_t>& bytes);
    bool finished() const { return finished_; }
    // The number in reading order.
    std::string text() const;

private:
    std::string reversed_;
    bool finished_ = false;
};

}  // namespace varkell::nr
