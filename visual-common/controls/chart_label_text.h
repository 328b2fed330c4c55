#pragma once
// The texts of chart axis labels that Qt's axes cannot make themselves.

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace varkell::visual {

// A number as a pattern of the form "#,##0.##" writes it: "," groups the
// thousands, the "0"s after the point are decimals always written, the "#"s
// decimals written only when not zero. Separators as the locale's.
QString patternNumberText(double value, const QString& pattern, const QLocale& locale = QLocale());

// A date-time in a QDateTime format whose "MMM" month is the short name in
// the nominative ("май", as a month stands alone on a label), without the
// abbreviation's dot ("нояб"); Qt writes "MMM" in the genitive ("мая").
QString monthLabelText(const QDateTime& value, const QString& format, const QLocale& locale = QLocale());

}  // namespace varkell::visual
