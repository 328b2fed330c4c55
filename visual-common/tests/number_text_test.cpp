// Numbers as the pages show them and read them back.

#include <gtest/gtest.h>

#include <QLocale>

#include "visual-common/controls/key_filter.h"
#include "visual-common/values/correction_lists.h"
#include "visual-common/values/number_text.h"

namespace varkell::visual {
namespace {

TEST(NumberText, GeneralFormWithTheLocaleSeparator) {
    // The separator comes from the default locale, so the test holds whatever that locale is.
    const QString separator = QLocale().decimalPoint();
    EXPECT_EQ(numberText(0.0), QStringLiteral("0"));
    EXPECT_EQ(numberText(-1.0), QStringLiteral("-1"));
    EXPECT_EQ(numberText(1002.25), QStringLiteral("1002") + separator + QStringLiteral("25"));
    // 0.1 + 0.2 is slightly above 0.3 as a double; with 15 significant digits the extra part
    // rounds away.
    EXPECT_EQ(numberText(0.1 + 0.2), QStringLiteral("0") + separator + QStringLiteral("3"));  // 15 digits
}

TEST(NumberText, TypedNumbersAndTextsThatAreNone) {
    // Both comma and period are accepted as the decimal separator, whatever the locale, and
    // surrounding spaces are ignored.
    EXPECT_EQ(parseNumber(QStringLiteral("12,5")), 12.5);
    EXPECT_EQ(parseNumber(QStringLiteral("12.5")), 12.5);
    EXPECT_EQ(parseNumber(QStringLiteral("-1")), -1.0);
    EXPECT_EQ(parseNumber(QStringLiteral(" 7 ")), 7.0);
    // These stay unparsed: an empty text, a lone sign, a minus inside, two separators, words, and
    // infinity or NaN spelled out.
    for (const char* none : {"", "-", "1-2", "1,2,3", "abc", "inf", "nan"}) {
        EXPECT_EQ(parseNumber(QString::fromLatin1(none)), std::nullopt) << none;
    }
}

// The program makes its own locale the default; energies, typed limits and
// the clock-correction lists then all write its separator, whatever the
// system's locale is.
TEST(NumberText, EveryValueTextFollowsTheProgramLocale) {
    // The default locale is saved and restored after the loop, so later tests do not run under the
    // last locale set here.
    const QLocale before;
    // Russian writes a comma and the C locale a period, so each pass shows the texts follow the
    // default locale.
    for (const QLocale& program : {QLocale(QLocale::Russian, QLocale::Russia), QLocale::c()}) {
        QLocale::setDefault(program);
        const QString separator = program.decimalPoint();
        SCOPED_TRACE(separator.toStdString());
        EXPECT_EQ(numberText(12.5), QStringLiteral("12") + separator + QStringLiteral("5"));
        EXPECT_EQ(energyText(2451.84), QStringLiteral("2451") + separator + QStringLiteral("84"));
        EXPECT_EQ(powerText(0.5), QStringLiteral("0") + separator + QStringLiteral("5"));
        // A number's text must read back to the same number under the locale that wrote it.
        EXPECT_EQ(parseNumber(numberText(12.5)), 12.5);
        const ClockCorrectionEntry rows[] = {{32768.5, 0.3, 1, {}}};
        const CorrectionLists lists = correctionLists(rows, 1);
        // The period column shows two decimals, so 32768.5 is written as 32768 followed by the
        // separator and 50.
        EXPECT_EQ(lists.periods, QStringList{QStringLiteral("32768") + separator + QStringLiteral("50")});
    }
    QLocale::setDefault(before);
}

}  // namespace
}  // namespace varkell::visual
