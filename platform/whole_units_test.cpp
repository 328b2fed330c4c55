/*
 * Checks cutToWholeUnits against value, scale and expected units. Fractions are cut rather than
 * rounded, while values whose scaled binary form falls just short of a whole number, such as 0.29
 * by 100, still reach it.
 */
#include "platform/whole_units.h"

#include <gtest/gtest.h>

namespace varkell::platform {
namespace {

TEST(WholeUnits, CutsTheFractionButNotABinaryShortfall) {
    const struct {
        double value;
        double scale;
        double units;
    } cases[] = {
        {1.239, 100, 123},  // cut, not rounded to 124
        {1.2399, 100, 123},
        {0.29, 100, 29},    // 28.999999... in binary
        {0.57, 100, 57},
        {1.005, 1000, 1005},
        {12.5, 1, 12},
        {0, 1000, 0},
        {999999.99, 100, 99999999},
    };
    for (const auto& c : cases) EXPECT_EQ(cutToWholeUnits(c.value, c.scale), c.units) << c.value << " x " << c.scale;
}

}  // namespace
}  // namespace varkell::platform
