#pragma once
// The texts the host shows for the channel's result codes.

#include <cstdint>

namespace varkell::cablink {

// A NUL-terminated Windows-1251 text with static storage, for any code.
const char* errorDescription(int32_t code);

}  // namespace varkell::cablink
