#pragma once
// The texts the host shows for the modem channel's result codes.

#include <cstdint>

namespace varkell::dialmod {

// A NUL-terminated Windows-1251 text with static storage, for any code.
const char* errorDescription(int32_t code);
// The same, naming COM<portNumber> in a "port not found" (see
// cablink::errorDescription).
const char* errorDescription(int32_t code, int portNumber);

}  // namespace varkell::dialmod
