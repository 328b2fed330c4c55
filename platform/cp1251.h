#pragma once
// Windows-1251 <-> UTF-8, from one table. Windows-1251 is the code page of
// every text that crosses a library boundary and of every file the system
// reads or writes; Unicode is used only inside the user interface.

#include <optional>
#include <string>
#include <string_view>

namespace varkell::platform {

// Every Windows-1251 byte maps to a character, except 0x98, which has none in
// the code page; it becomes U+FFFD.
std::string cp1251ToUtf8(std::string_view cp1251);

// nullopt when the input is not valid UTF-8 or holds a character that has no
// Windows-1251 byte.
std::optional<std::string> utf8ToCp1251(std::string_view utf8);

// As above, but characters without a byte become '?' (for texts that must be
// shown or written anyway); invalid UTF-8 sequences also become '?'.
std::string utf8ToCp1251Lossy(std::string_view utf8);

// A static Windows-1251 copy of a UTF-8 literal, converted once and kept for
// the life of the process. For the fixed texts a library hands out by address.
// The literal must be representable (checked; an unmappable character aborts
// in debug builds and becomes '?' otherwise).
const char* cp1251Literal(std::string_view utf8Literal);

}  // namespace varkell::platform
