#pragma once
// The library's own texts, as static Windows-1251 texts that stay valid while
// the library is loaded.

#include <cstddef>
#include <cstdint>

namespace varkell::jx6 {

inline constexpr std::size_t kDisplayItemNames = 9;

// The text of a result code; "Ошибка!" for codes without one.
const char* errorText(int32_t code);
// The name of a display item; "+++" past the last one.
const char* displayItemName(uint8_t item);

const char* descriptionCaption();
const char* descriptionGroup();
const char* protocolFileName();
const char* visualFileName();

}  // namespace varkell::jx6
