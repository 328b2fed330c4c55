#pragma once
// The items a meter can show on its display: a list per meter kind (by core
// type, model and UART), each item with its name and the code that shows it.

#include <cstdint>
#include <optional>
#include <string_view>

#include "interfaces/device_records.h"

namespace varkell::nr {

// The text the name export gives past the last item.
inline constexpr std::string_view kNoDisplayItem = "+++";

// The number of items of the meter's list; 0 for a core type without one.
std::size_t displayItemCount(const MeterIdentity& identity);
// The item's name (UTF-8); nullopt past the end of the list.
std::optional<std::string_view> displayItemName(const MeterIdentity& identity, uint8_t item);
// The code that shows the item; nullopt past the end of the list and for a
// core-type-2 model without codes.
std::optional<uint8_t> displayItemCode(const MeterIdentity& identity, uint8_t item);

}  // namespace varkell::nr
