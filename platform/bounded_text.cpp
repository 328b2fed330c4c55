/*
 * Writes text into fixed-size buffers and reads it back, either NUL-terminated or with a leading
 * length byte. Writers zero every unused byte and report whether all the text fit; readers never
 * read past the given size.
 */
#include "platform/bounded_text.h"

#include <algorithm>
#include <cstring>

namespace varkell::platform {

bool copyToField(char* field, std::size_t size, std::string_view text) {
    if (field == nullptr || size == 0) return false;
    const std::size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
    // Since length is at most size-1, at least the last byte is zeroed. With size 8 and
    // "12345678", 7 bytes are copied and byte 7 becomes NUL.
    std::memset(field + length, 0, size - length);
    // An embedded NUL cuts the text for every reader of the field as well.
    return length == text.size() && text.find('\0') == std::string_view::npos;
}

std::string_view fieldText(const char* field, std::size_t size) {
    if (field == nullptr) return {};
    // memchr is bounded by size, so an unterminated field yields all size bytes.
    const void* end = std::memchr(field, '\0', size);
    return {field, end ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : size};
}

bool copyToShortString(unsigned char* slot, std::size_t size, std::string_view text) {
    if (slot == nullptr || size == 0) return false;
    // The length byte cannot count beyond 255.
    const std::size_t capacity = std::min<std::size_t>(size - 1, 255);
    const std::size_t length = std::min(text.size(), capacity);
    slot[0] = static_cast<unsigned char>(length);
    std::memcpy(slot + 1, text.data(), length);
    std::memset(slot + 1 + length, 0, size - 1 - length);
    return length == text.size();
}

std::string_view shortStringText(const unsigned char* slot, std::size_t size) {
    if (slot == nullptr || size == 0) return {};
    // A damaged length byte is held to the slot: 200 in a 4-byte slot reads 3 bytes.
    const std::size_t length = std::min<std::size_t>(slot[0], size - 1);
    return {reinterpret_cast<const char*>(slot + 1), length};
}

}  // namespace varkell::platform
