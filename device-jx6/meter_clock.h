#pragma once
// The library's running copy of the meter clock, and the computer's clock.

#include <cstdint>

#include "interfaces/records.h"
#include "platform/running_clock.h"

namespace varkell::jx6 {

using MeterClock = platform::RunningClock;

// The computer's local wall clock, replaceable in tests.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual DateTime now() const = 0;
};

class SystemWallClock final : public WallClock {
public:
    DateTime now() const override;
};

}  // namespace varkell::jx6
