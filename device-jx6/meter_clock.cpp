/*
 * Reads the computer's local wall clock through the platform's local time.
 */
#include "device-jx6/meter_clock.h"

namespace varkell::jx6 {

DateTime SystemWallClock::now() const { return platform::localNow(); }

}  // namespace varkell::jx6
