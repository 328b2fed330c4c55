// The clock-correction lists: fixed-point texts with the locale's separator,
// and the row of a code among the listed rows only.

#include <gtest/gtest.h>

#include "visual-common/values/correction_lists.h"

namespace varkell::visual {
namespace {

TEST(CorrectionTexts, FollowTheLocaleSeparator) {
    const ClockCorrectionEntry rows[] = {{31252.14, 0.3, 1, {}}, {32768.0, -1.25, 2, {}}, {}};
    const CorrectionLists russian = correctionLists(rows, 3, QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(russian.periods, (QStringList{"31252,14", "32768,00"}));
    EXPECT_EQ(russian.corrections, (QStringList{"0,3", "-1,3"}));
    const CorrectionLists c = correctionLists(rows, 3, QLocale::c());
    EXPECT_EQ(c.periods, (QStringList{"31252.14", "32768.00"}));
    EXPECT_EQ(c.corrections, (QStringList{"0.3", "-1.3"}));
}

TEST(CorrectionRows, OnlyListedRowsAreFound) {
    const ClockCorrectionEntry rows[] = {{31252.14, 0.3, 7, {}}, {}, {}};
    EXPECT_EQ(findCorrectionRow(rows, 3, 7), 0u);
    // The zeroed rows after the end carry code 0, and still are no row.
    EXPECT_FALSE(findCorrectionRow(rows, 3, 0));
}

}  // namespace
}  // namespace varkell::visual
