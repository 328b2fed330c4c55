#pragma once
// The library's running copy of the meter clock.

#include "platform/running_clock.h"

namespace varkell::nr {

using MeterClock = platform::RunningClock;

}  // namespace varkell::nr
