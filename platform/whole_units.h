#pragma once
// A value typed by the engineer turned into the whole units a meter keeps:
// scaled, with the fraction cut off (never rounded up). Decimal fractions
// are not exact in binary, so 0.29 scaled by 100 is 28.999999...; a
// millionth of a unit is added before cutting, so that it still gives 29.

#include <cmath>

namespace varkell::platform {

inline constexpr double kWholeUnitTolerance = 1e-6;

// For values of 0 and above; the caller checks the range of the result.
inline double cutToWholeUnits(double value, double scale) {
    return std::trunc(value * scale + kWholeUnitTolerance);
}

}  // namespace varkell::platform
