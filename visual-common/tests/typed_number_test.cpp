// Typed numbers are checked before anything is sent.

#include <gtest/gtest.h>

#include "visual-common/values/typed_number.h"

namespace varkell::visual {
namespace {

// Both overloads, QString and std::string_view, must give the same answer. Both bounds are
// inclusive: 65534 is taken and 65535 refused. A leading zero is taken ("0123" gives 123), while a
// sign or a leading space is refused. A 23-digit string is refused like any other number above the
// maximum.
TEST(TypedNumber, AcceptsOnlyDigitsWithinTheRange) {
    struct Case {
        const char* text;
        int64_t minimum, maximum;
        std::optional<int64_t> expected;
    };
    const Case cases[] = {
        {"", 1, 65534, std::nullopt},
        {"0", 1, 65534, std::nullopt},
        {"1", 1, 65534, 1},
        {"65534", 1, 65534, 65534},
        {"65535", 1, 65534, std::nullopt},
        {"0123", 1, 65534, 123},
        {"256", 1, 255, std::nullopt},
        {"-5", 1, 255, std::nullopt},
        {" 5", 1, 255, std::nullopt},
        {"99999999999999999999999", 1, 999999999, std::nullopt},
        {"999999999", 1, 999999999, 999999999},
        {"0", 0, 255, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(typedNumber(QString::fromLatin1(c.text), c.minimum, c.maximum), c.expected) << c.text;
        EXPECT_EQ(typedNumber(std::string_view(c.text), c.minimum, c.maximum), c.expected) << c.text;
    }
}

// A comma is taken as the decimal point ("12,5" gives 12.5), and both bounds are inclusive.
// 999999.995 lies above the maximum 999999.99, so it is refused.
TEST(TypedDecimal, AcceptsNumbersWithinTheRange) {
    struct Case {
        const char* text;
        double minimum, maximum;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"", 0, 100, std::nullopt},
        {"-", 0, 100, std::nullopt},
        {"1-2", 0, 100, std::nullopt},
        {"0", 0, 100, 0.0},
        {"100", 0, 100, 100.0},
        {"100.01", 0, 100, std::nullopt},
        {"999999.99", 0, 99'999'999 / 100.0, 999999.99},
        {"999999.995", 0, 99'999'999 / 100.0, std::nullopt},
        {"12,5", 0, 100, 12.5},
        {"-0.5", 0, 100, std::nullopt},
        {"-0.5", -1, 100, -0.5},
        {"1.2.3", 0, 100, std::nullopt},
        {"999.999", 0, 999.999, 999.999},
        {"99999999", 0, 9999, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(typedDecimal(QString::fromLatin1(c.text), c.minimum, c.maximum), c.expected) << c.text;
    }
}

// A number the meter keeps with a few decimals only takes no more than those
// (it would keep another value), and nothing but digits, one separator and
// a leading sign.
TEST(TypedDecimal, RefusesMoreDecimalsThanTheMeterKeepsAndStrayCharacters) {
    // The range ±1000 holds every value below, so only the count of decimals and the characters
    // decide. "0,0009" is refused despite being small, since it has four decimals where three are
    // allowed. With 0 decimals, "1,5" is refused. An exponent, a leading space, or a separator
    // with no digit on one side is refused.
    struct Case {
        const char* text;
        int mostDecimals;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"5,123", 3, 5.123},   {"5,1239", 3, std::nullopt}, {"0,0009", 3, std::nullopt}, {"1.23", 2, 1.23},
        {"1.234", 2, std::nullopt}, {"15", 0, 15.0},        {"1,5", 0, std::nullopt},    {"1e3", 3, std::nullopt},
        {" 5", 3, std::nullopt},   {"5,", 3, std::nullopt},  {",5", 3, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(typedDecimal(QString::fromLatin1(c.text), -1000, 1000, c.mostDecimals), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace varkell::visual
