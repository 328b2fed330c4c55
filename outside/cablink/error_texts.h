#pragma once
// The texts the host shows for the channel's result codes.

#include <cstdint>

namespace varkell::cablink {

// A NUL-terminated Windows-1251 text with static storage, for any code.
const char* errorDescription(int32_t code);
// The same, but a "port not found" names COM<portNumber>, where its line is
// looked up and what to do (platform::missingSerialPortText). That text
// stays valid until the calling thread's next call.
const char* errorDescription(int32_t code, int portNumber);

}  // namespace varkell::cablink
