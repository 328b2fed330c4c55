/*
 * Formats times and dates with the default QLocale and turns the libraries' fractional day counts
 * into QDateTime values.
 */
#include "host/time_text.h"

#include <QLocale>
#include <cmath>

namespace varkell::host {

QString systemTimeText(const QTime& time) {
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    // Dropping 't' takes the time zone out of the long format.
    format.remove(QLatin1Char('t'));
    return QLocale().toString(time, format.trimmed());
}

QString systemDateText(const QDate& date) {
    return QLocale().toString(date, QLocale::ShortFormat);
}

QDateTime fromDays(DateTime days) {
    const double whole = std::floor(days);
    // For 2.25 days, whole is 2 and ms is 21600000, which is 06:00.
    const qint64 ms = std::llround((days - whole) * 86400000.0);
    return QDateTime(QDate(1899, 12, 30).addDays(static_cast<qint64>(whole)), QTime(0, 0))
        .addMSecs(ms);
}

}  // namespace varkell::host
