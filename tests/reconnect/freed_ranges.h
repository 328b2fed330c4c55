#pragma once
// This test program's own dlclose: once the real one has unmapped a library,
// the address ranges the library occupied are reserved (mapped without
// access) for the rest of the process, so a library loaded again can never
// come back at the address it had. Whatever still points into a freed copy
// then fails at once instead of by chance.

#include <cstddef>

namespace varkell::reconnect_testing {

// How many address ranges of freed libraries are reserved so far.
std::size_t reservedFreedRanges();

}  // namespace varkell::reconnect_testing
