// Date-times as the pages show them.

#include <gtest/gtest.h>

#include "visual-common/values/qt_date_time.h"

namespace varkell::visual {
namespace {

TEST(QtDateTime, ConvertsDaysSince1899) {
    EXPECT_EQ(dateText(45322.0), QStringLiteral("31.01.2024"));
    // 07:00 is not exact in binary; rounding to the millisecond keeps it 07:00.
    EXPECT_EQ(timeText(45322.0 + 7.0 / 24.0), QStringLiteral("07:00:00"));
    EXPECT_EQ(toQDateTime(0.0), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(fromQDateTime(QDateTime(QDate(2024, 1, 31), QTime(12, 0))), 45322.5);
    EXPECT_DOUBLE_EQ(fromQDate(QDate(2024, 1, 31)), 45322.0);
    EXPECT_FALSE(toQDateTime(1.0 / 0.0).isValid());
}

}  // namespace
}  // namespace varkell::visual
