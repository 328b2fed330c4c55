#pragma once
// The two link settings of the protocol library.

#include <cstdint>

namespace varkell::nr {

struct LinkSettings {
    uint16_t time = 500;   // answer time-out per attempt, ms
    uint16_t request = 1;  // attempts; the first sending counts as one

    bool operator==(const LinkSettings&) const = default;
};

inline constexpr LinkSettings kDefaultLinkSettings{};

// Neither setting may be 0: a time-out of 0 never listens, and 0 attempts
// would never send.
inline bool isUsable(LinkSettings settings) {
    return settings.time != 0 && settings.request != 0;
}

}  // namespace varkell::nr
