/*
 * Reads the steady clock and turns its time since epoch into whole milliseconds, dropping any
 * remainder.
 */
#include "platform/monotonic_clock.h"

#include <chrono>

namespace varkell::platform {

uint64_t monotonicMilliseconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

}  // namespace varkell::platform
