#pragma once
// Milliseconds of the monotonic clock, for time-outs and running clock
// copies: never the wall clock, which the user or a time sync may change.

#include <cstdint>

namespace varkell::platform {

uint64_t monotonicMilliseconds();

// A clock that code under test can replace.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint64_t nowMilliseconds() const = 0;
};

class MonotonicClock final : public Clock {
public:
    uint64_t nowMilliseconds() const override { return monotonicMilliseconds(); }
};

// A clock that tests move by hand.
class ManualClock final : public Clock {
public:
    uint64_t nowMilliseconds() const override { return now_; }
    void advance(uint64_t milliseconds) { now_ += milliseconds; }
    void set(uint64_t milliseconds) { now_ = milliseconds; }
private:
    uint64_t now_ = 0;
};

}  // namespace varkell::platform
