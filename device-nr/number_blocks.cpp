/*
 * Converts a number's text into the reversed, zero-terminated 8-byte blocks a write sends, and
 * rebuilds the text from blocks read back. NumberReader collects the reversed characters until a 0
 * byte marks the end, then reverses them again.
 */
#include "device-nr/number_blocks.h"

#include <algorithm>

namespace varkell::nr {

std::vector<NumberBlock> numberToBlocks(std::string_view text) {
    std::string reversed(text.rbegin(), text.rend());
    // The terminating 0 belongs to the stream, so a block holding it is sent.
    reversed.push_back('\0');
    std::vector<NumberBlock> blocks;
    // Example: "12345" becomes "54321" plus its 0 in one block with two trailing zero bytes, while
    // 8 characters need a second, all-zero block; the loop stops at 15 blocks.
    for (std::size_t start = 0; start < reversed.size() && blocks.size() < kNumberBlockCount;
         start += kNumberBlockSize) {
        NumberBlock block{};
        const std::size_t count = std::min(kNumberBlockSize, reversed.size() - start);
        std::copy_n(reversed.begin() + static_cast<std::ptrdiff_t>(start), count, block.begin());
        blocks.push_back(block);
    }
    return blocks;
}

bool NumberReader::addBlock(const std::vector<uint8_t>& bytes) {
    for (std::size_t i = 0; i < kNumberBlockSize; ++i) {
        if (i >= bytes.size()) return false;
        if (bytes[i] == 0) {
            finished_ = true;
            return true;
        }
        reversed_.push_back(static_cast<char>(bytes[i]));
    }
    return true;
}

std::string NumberReader::text() const { return std::string(reversed_.rbegin(), reversed_.rend()); }

}  // namespace varkell::nr
