// The progress helper: the running total in the host's cell, one pump per step.

#include <gtest/gtest.h>

#include <cmath>

#include "visual-common/frame/progress.h"

namespace varkell::visual {
namespace {

TEST(Progress, StartsStepsAndEnds) {
    int pumps = 0;
    int32_t cell = -1;
    Progress progress([&pumps] { ++pumps; });
    progress.setCell(&cell);
    progress.position(0);
    EXPECT_EQ(cell, 0);
    // 100/38 is about 2.63, and two steps add to about 5.26, which the cell holds as 5. Steps add
    // to a running total.
    progress.position(100.0 / 38);
    progress.position(100.0 / 38);
    EXPECT_EQ(cell, 5);  // 5.26 truncated
    progress.position(100);
    EXPECT_EQ(cell, 100);
    // position(0) starts the total afresh, as the first call did.
    progress.position(0);
    EXPECT_EQ(cell, 0);
    // Each of the five position calls pumps once.
    EXPECT_EQ(pumps, 5);
}

TEST(Progress, IgnoresStepsThatAreNoNumbers) {
    int32_t cell = -1;
    Progress progress([] {});
    progress.setCell(&cell);
    progress.position(0);
    // NaN and infinity are skipped, so 0 followed by 10 leaves 10.
    progress.position(std::nan(""));
    progress.position(INFINITY);
    progress.position(10);
    EXPECT_EQ(cell, 10);
}

TEST(Progress, WritesNowhereWithoutACell) {
    Progress progress([] {});
    // Without a cell, the total is still kept.
    progress.position(50);
    EXPECT_EQ(progress.total(), 50);
}

TEST(Progress, StepsWithoutPumpAddAlike) {
    int pumps = 0;
    int32_t cell = -1;
    Progress progress([&pumps] { ++pumps; });
    progress.setCell(&cell);
    progress.positionWithoutPump(0);
    progress.positionWithoutPump(100.0 / 49);
    progress.positionWithoutPump(100.0 / 49);
    // 100/49 is about 2.04, and twice that, 4.08, truncates to 4. No pump runs.
    EXPECT_EQ(cell, 4);
    progress.positionWithoutPump(100);
    EXPECT_EQ(cell, 100);
    EXPECT_EQ(pumps, 0);
}

}  // namespace
}  // namespace varkell::visual
