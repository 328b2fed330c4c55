/*
 * Checks that a meter date-time lies in the days of 1990..2099, and builds a date-time from one
 * value's date and another's time of day in whole seconds.
 */
#include "visual-common/values/clock_math.h"

#include <algorithm>
#include <cmath>

namespace varkell::visual {

namespace {

constexpr double kFirstValidDay = 32874.0;   // 01.01.1990
constexpr double kFirstInvalidDay = 73051.0; // 01.01.2100
constexpr double kSecondsPerDay = 86400.0;

double secondsOfDay(DateTime value) {
    // A fraction of 0.999995 gives 86399.568 s, which rounds to 86400; the clamp keeps it at 86399
    // so the date is never carried into the next day.
    const double seconds = std::round((value - std::floor(value)) * kSecondsPerDay);
    return std::clamp(seconds, 0.0, kSecondsPerDay - 1.0);
}

}  // namespace

bool isValidMeterClock(DateTime value) {
    return std::isfinite(value) && value >= kFirstValidDay && value < kFirstInvalidDay;
}

DateTime withTimeOf(DateTime dateSource, DateTime timeSource) {
    return dateOnly(dateSource) + secondsOfDay(timeSource) / kSecondsPerDay;
}

DateTime dateOnly(DateTime value) { return std::isfinite(value) ? std::floor(value) : value; }

}  // namespace varkell::visual
