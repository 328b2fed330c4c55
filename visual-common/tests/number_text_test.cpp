// Numbers as the pages show them and read them back.

#include <gtest/gtest.h>

#include <QLocale>

#include "visual-common/values/number_text.h"

namespace varkell::visual {
namespace {

TEST(NumberText, GeneralFormWithTheSystemSeparator) {
    const QString separator = QLocale::system().decimalPoint();
    EXPECT_EQ(numberText(0.0), QStringLiteral("0"));
    EXPECT_EQ(numberText(-1.0), QStringLiteral("-1"));
    EXPECT_EQ(numberText(1002.25), QStringLiteral("1002") + separator + QStringLiteral("25"));
    EXPECT_EQ(numberText(0.1 + 0.2), QStringLiteral("0") + separator + QStringLiteral("3"));  // 15 digits
}

TEST(NumberText, TypedNumbersAndTextsThatAreNone) {
    EXPECT_EQ(parseNumber(QStringLiteral("12,5")), 12.5);
    EXPECT_EQ(parseNumber(QStringLiteral("12.5")), 12.5);
    EXPECT_EQ(parseNumber(QStringLiteral("-1")), -1.0);
    EXPECT_EQ(parseNumber(QStringLiteral(" 7 ")), 7.0);
    for (const char* none : {"", "-", "1-2", "1,2,3", "abc", "inf", "nan"}) {
        EXPECT_EQ(parseNumber(QString::fromLatin1(none)), std::nullopt) << none;
    }
}

}  // namespace
}  // namespace varkell::visual
