/*
 * Validates typed text as a whole decimal number or a signed decimal within bounds; the integer
 * form is checked digit by digit without a library parse, the decimal form by a pattern, a limit
 * on decimals and parseNumber.
 */
#include "visual-common/values/typed_number.h"

#include "visual-common/values/number_text.h"

#include <QRegularExpression>

namespace varkell::visual {

namespace {

// Decimal digits only, the value within [minimum, maximum].
template <typename Text, typename Digit>
std::optional<int64_t> digitsValue(const Text& text, int64_t minimum, int64_t maximum, Digit digit) {
    // Leading zeros are accepted: "007" gives 7.
    if (text.size() == 0) return std::nullopt;
    int64_t value = 0;
    for (const auto character : text) {
        const int d = digit(character);
        if (d < 0) return std::nullopt;
        value = value * 10 + d;
        // Past the maximum more digits only grow the number.
        if (value > maximum) return std::nullopt;
    }
    // The minimum is checked only at the end, since a prefix such as the "1" of "150" may lie
    // below it.
    if (value < minimum) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int64_t> typedNumber(const QString& text, int64_t minimum, int64_t maximum) {
    return digitsValue(text, minimum, maximum, [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : -1;
    });
}

std::optional<int64_t> typedNumber(std::string_view text, int64_t minimum, int64_t maximum) {
    return digitsValue(text, minimum, maximum, [](char c) { return c >= '0' && c <= '9' ? c - '0' : -1; });
}

std::optional<double> typedDecimal(const QString& text, double minimum, double maximum, int mostDecimals) {
    static const QRegularExpression shape(QStringLiteral("^-?[0-9]+(?:[.,]([0-9]+))?$"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch()) return std::nullopt;
    // Counts the digits after the separator as typed: with mostDecimals 1, "2,50" is refused
    // although its value is 2.5.
    if (mostDecimals != kAnyDecimals && match.capturedLength(1) > mostDecimals) return std::nullopt;
    const std::optional<double> value = parseNumber(text);
    if (!value || !(*value >= minimum && *value <= maximum)) return std::nullopt;
    return value;
}

}  // namespace varkell::visual
