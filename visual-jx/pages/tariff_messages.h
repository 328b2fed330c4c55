#pragma once
// The confirmations the tariff pages share.

#include <string_view>

namespace varkell::jx_visual {

inline constexpr std::string_view kReadDone = "Чтение произведено успешно!";
inline constexpr std::string_view kClearDone = "Очистка произведена успешно!";

}  // namespace varkell::jx_visual
