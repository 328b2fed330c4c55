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

// The text of a journal line of a given event type for a meter model code.
const char* journalEventText(uint8_t type, uint8_t modelCode);
// The text of a ring entry's type as outside pollers get it.
const char* ringEventText(uint8_t type);
const char* journalName();

const char* descriptionCaption();
const char* descriptionGroup();
const char* protocolFileName();
const char* visualFileName();

}  // namespace varkell::jx6
