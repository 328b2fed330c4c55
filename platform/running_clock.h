#pragma once
// A running copy of a device's clock. It moves on by whole seconds, as a
// one-second timer would, but it is computed from the monotonic clock (value
// when set + whole seconds elapsed since), so it never drifts with timer
// delays and keeps running whether or not the device is connected.

#include <cmath>
#include <cstdint>

#include "interfaces/records.h"
#include "platform/date_time.h"
#include "platform/monotonic_clock.h"

namespace varkell::platform {

class RunningClock {
public:
    explicit RunningClock(const Clock& clock)
        : clock_(clock), baseMilliseconds_(clock.nowMilliseconds()) {}

    DateTime now() const {
        const uint64_t wholeSeconds = (clock_.nowMilliseconds() - baseMilliseconds_) / 1000;
        return addSeconds(base_, static_cast<double>(wholeSeconds));
    }

    // Milliseconds until now() moves on to its next whole second (1 .. 1000).
    int millisecondsToNextSecond() const {
        return static_cast<int>(1000 - (clock_.nowMilliseconds() - baseMilliseconds_) % 1000);
    }

    void set(DateTime value) {
        base_ = value;
        baseMilliseconds_ = clock_.nowMilliseconds();
    }

    // A value read from the device, in whole seconds: where in its second the
    // device stood is not known. When this copy shows that very second, it
    // keeps the moment its own seconds begin (setting it would hold the
    // second already shown for one more whole second); any other value is set.
    void follow(DateTime value) {
        if (std::llround(now() * kSecondsPerDay) != std::llround(value * kSecondsPerDay)) set(value);
    }

private:
    const Clock& clock_;
    DateTime base_ = 0;
    uint64_t baseMilliseconds_ = 0;
};

}  // namespace varkell::platform
