#pragma once
// Numbers as the pages show and take them: the general floating-point form
// (up to 15 significant digits, the decimal separator of the program's
// locale QLocale(), which every value of a page shares, no fixed number of
// decimals), and typed numbers read back in the same form.

#include <QString>

#include <optional>

namespace varkell::visual {

QString numberText(double value);
// The number of an edit's text; the locale's separator and "." are both
// taken. nullopt for an empty text or one that is no number ("-", "1-2").
std::optional<double> parseNumber(const QString& text);

}  // namespace varkell::visual
