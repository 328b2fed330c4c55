#pragma once
// Numbers as the pages show and take them: the general floating-point form
// (up to 15 significant digits, the decimal separator of the program's
// locale QLocale(), which every value of a page shares, no fixed number of
// decimals), and typed numbers read back in the same form.

#include <QLocale>
#include <QString>

#include <optional>

namespace varkell::visual {

QString numberText(double value);
// The same with the separator of `locale` (a chart keeps the locale it was made in).
QString numberText(double value, const QLocale& locale);

// The one form of each quantity, wherever a page, a report or a chart axis
// writes it: the general form above, so a value keeps the decimals the
// meter gave it ("2451,84" on the page, in the report and in the workbook).
QString energyText(double kilowattHours);
QString powerText(double kilowatts);

// The number of an edit's text; the locale's separator and "." are both
// taken. nullopt for an empty text or one that is no number ("-", "1-2").
std::optional<double> parseNumber(const QString& text);

}  // namespace varkell::visual
