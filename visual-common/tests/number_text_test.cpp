// Numbers as the pages show them and read them back.

#include <gtest/gtest.h>

#include <QLocale>

#include "visual-common/controls/key_filter.h"
#include "visual-common/values/correction_lists.h"
#include "visual-common/values/number_text.h"

namespace varkell::visual {
namespace {

TEST(NumberText, GeneralFormWithTheLocaleSeparator) {
    const QString separator = QLocale().decimalPoint();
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

// The program makes its own locale the default; energies, typed limits and
// the clock-correction lists then all write its separator, whatever the
// system's locale is.
TEST(NumberText, EveryValueTextFollowsTheProgramLocale) {
    const QLocale before;
    for (const QLocale& program : {QLocale(QLocale::Russian, QLocale::Russia), QLocale::c()}) {
        QLocale::setDefault(program);
        const QString separator = program.decimalPoint();
        SCOPED_TRACE(separator.toStdString());
        EXPECT_EQ(numberText(12.5), QStringLiteral("12") + separator + QStringLiteral("5"));
        EXPECT_EQ(energyText(2451.84), QStringLiteral("2451") + separator + QStringLiteral("84"));
        EXPECT_EQ(powerText(0.5), QStringLiteral("0") + separator + QStringLiteral("5"));
        EXPECT_EQ(parseNumber(numberText(12.5)), 12.5);
        EXPECT_EQ(DecimalFilter::accepted(QStringLiteral("12"), 2, QLatin1Char(',')), separator);
        EXPECT_EQ(DecimalFilter::accepted(QStringLiteral("12"), 2, QLatin1Char('.')), separator);
        const ClockCorrectionEntry rows[] = {{32768.5, 0.3, 1, {}}};
        const CorrectionLists lists = correctionLists(rows, 1);
        EXPECT_EQ(lists.periods, QStringList{QStringLiteral("32768") + separator + QStringLiteral("50")});
    }
    QLocale::setDefault(before);
}

// A meter that keeps a limit to a number of decimals takes no key that
// would type more; keys before the separator, and editing, stay free.
TEST(NumberText, TheDecimalFilterTakesNoMoreDecimalsThanTheMeterKeeps) {
    const QString separator = QLocale().decimalPoint();
    const auto with = [&](const char* text) { return QString::fromLatin1(text).replace(QLatin1Char(','), separator); };
    struct Case {
        const char* text;
        int caret;
        char typed;
        int decimals;
        std::optional<const char*> inserted;  // "," for the separator
    };
    const Case cases[] = {
        {"1,00", 4, '5', 2, std::nullopt},   // a third decimal
        {"1,0", 3, '5', 2, "5"},             // the second
        {"1,00", 1, '7', 2, "7"},            // a digit before the separator
        {"1005", 1, ',', 2, std::nullopt},   // would leave three decimals behind it
        {"1005", 2, ',', 2, ","},
        {"12", 2, ',', 0, std::nullopt},     // whole numbers only
        {"12", 2, '5', 0, "5"},
        {"1,234567", 8, '8', -1, "8"},       // any decimals
        {"", 0, '-', 2, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text << " + " << c.typed << " at " << c.caret << ", " << c.decimals);
        const std::optional<QString> inserted =
            DecimalFilter::accepted(with(c.text), c.caret, QLatin1Char(c.typed), c.decimals);
        EXPECT_EQ(inserted, c.inserted ? std::optional<QString>(with(*c.inserted)) : std::nullopt);
    }
    EXPECT_EQ(DecimalFilter::decimalsOf(QStringLiteral("1,005")), 3);
    EXPECT_EQ(DecimalFilter::decimalsOf(QStringLiteral("1.5")), 1);
    EXPECT_EQ(DecimalFilter::decimalsOf(QStringLiteral("-12")), 0);
}

}  // namespace
}  // namespace varkell::visual
