#pragma once
// Copying text into fixed-size fields without overrunning them.

#include <cstddef>
#include <string_view>

namespace varkell::platform {

// Copies at most size-1 bytes of `text` into `field` and NUL-terminates it;
// the rest of the field is zeroed. Returns false when the text was cut.
bool copyToField(char* field, std::size_t size, std::string_view text);

// The text in a fixed field: up to the first NUL, at most `size` bytes.
std::string_view fieldText(const char* field, std::size_t size);

// Length-prefixed text (a Pascal short string) in a fixed slot of `size`
// bytes: length byte first, then the bytes. Cut to size-1 bytes.
bool copyToShortString(unsigned char* slot, std::size_t size, std::string_view text);
std::string_view shortStringText(const unsigned char* slot, std::size_t size);

}  // namespace varkell::platform
