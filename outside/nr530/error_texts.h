#pragma once
// The texts of the NR530 device library's result codes (UTF-8).

#include <cstdint>
#include <string_view>

namespace varkell::nr530 {

std::string_view errorTextUtf8(int32_t code);

}  // namespace varkell::nr530
