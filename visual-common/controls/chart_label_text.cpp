/*
 * Writes axis label texts: numbers laid out by a decimal pattern, and dates whose abbreviated
 * month is the locale's standalone short name.
 */
#include "visual-common/controls/chart_label_text.h"

#include <cmath>

namespace varkell::visual {

QString patternNumberText(double value, const QString& pattern, const QLocale& locale) {
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString decimals = point < 0 ? QString() : pattern.mid(point + 1);
    const int always = static_cast<int>(decimals.count(QLatin1Char('0')));
    // For "#,##0.0#", always is 1 and most is 2, so in an English locale 1234.5 is written
    // "1,234.50" and then trimmed to "1,234.5".
    const int most = always + static_cast<int>(decimals.count(QLatin1Char('#')));
    QLocale writer = locale;
    // Grouping is on only when a ',' stands before the point, or anywhere in a pattern that has no
    // point.
    writer.setNumberOptions(pattern.left(point < 0 ? pattern.size() : point).contains(QLatin1Char(','))
                                ? QLocale::DefaultNumberOptions
                                : QLocale::OmitGroupSeparator);
    QString text = writer.toString(value, 'f', most);
    if (most > always) {
        // Drop the optional decimals that are zero, and the point with them.
        const QString separator = writer.decimalPoint();
        const qsizetype at = text.lastIndexOf(separator);
        if (at >= 0) {
            qsizetype end = text.size();
            while (end > at + separator.size() + always && text[end - 1] == QLatin1Char('0')) --end;
            // With "0.##", 2.0 is written "2.00", loses both zeros and then its point, and so
            // becomes "2".
            if (end == at + separator.size()) end = at;
            text.truncate(end);
        }
    }
    // A small negative such as -0.001 can round to "-0"; it is written as plain zero instead.
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text;
}

QString monthLabelText(const QDateTime& value, const QString& format, const QLocale& locale) {
    QString month = locale.standaloneMonthName(value.date().month(), QLocale::ShortFormat);
    if (month.endsWith(QLatin1Char('.'))) month.chop(1);
    // Quoting the name, with any apostrophes inside doubled, makes toString() write it as literal
    // text.
    QString quoted = QStringLiteral("'") + month.replace(QLatin1Char('\''), QStringLiteral("''")) + QStringLiteral("'");
    QString withName;
    bool inQuote = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('\'')) inQuote = !inQuote;
        qsizetype run = 1;
        while (!inQuote && c == QLatin1Char('M') && i + run < format.size() && format[i + run] == c) ++run;
        withName += run == 3 ? quoted : format.mid(i, run);
        i += run - 1;
    }
    return locale.toString(value, withName);
}

}  // namespace varkell::visual
