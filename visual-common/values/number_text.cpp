/*
 * Formats doubles in the general 'g' form with the locale's decimal separator, and parses edit
 * text back to a finite double, taking the locale separator or a comma as the decimal point.
 */
#include "visual-common/values/number_text.h"

#include <QLocale>

#include <cmath>

namespace varkell::visual {

QString numberText(double value) { return numberText(value, QLocale()); }

QString numberText(double value, const QLocale& locale) {
    QString text = QString::number(value, 'g', 15);
    const QString separator = locale.decimalPoint();
    if (separator != QStringLiteral(".")) text.replace(QLatin1Char('.'), separator);
    return text;
}

QString energyText(double kilowattHours) { return numberText(kilowattHours); }

QString powerText(double kilowatts) { return numberText(kilowatts); }

std::optional<double> parseNumber(const QString& text) {
    QString plain = text.trimmed();
    if (plain.isEmpty()) return std::nullopt;
    const QString separator = QLocale().decimalPoint();
    if (separator != QStringLiteral(".")) plain.replace(separator, QStringLiteral("."));
    // Both are normalized to '.', so "1,5" reads as 1.5 under any locale; a comma is never taken
    // as a group separator.
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace varkell::visual
