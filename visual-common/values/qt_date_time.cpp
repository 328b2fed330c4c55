/*
 * Converts between DateTime day counts from 1899-12-30 and QDateTime, and formats the date and
 * time texts the pages use.
 */
#include "visual-common/values/qt_date_time.h"


#include <cmath>

namespace varkell::visual {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMillisecondsPerDay = 86'400'000.0;
}  // namespace

QDateTime toQDateTime(DateTime value) {
    // Values over 3e6 days in size give an invalid QDateTime like non-finite ones; below that, the
    // millisecond count stays under 2.6e14, well inside qint64.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) return {};
    const auto milliseconds = static_cast<qint64>(std::llround(value * kMillisecondsPerDay));
    // Floor division keeps the time of day non-negative: -1 ms gives days -1 and rest 86399999,
    // that is 1899-12-29 23:59:59.999.
    const qint64 days = milliseconds >= 0 ? milliseconds / 86'400'000
                                          : -((-milliseconds + 86'399'999) / 86'400'000);
    const qint64 rest = milliseconds - days * 86'400'000;
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest)));
}

DateTime fromQDateTime(const QDateTime& value) {
    // An invalid QDateTime maps to 0.0, the same value as the epoch midnight.
    if (!value.isValid()) return 0.0;
    return static_cast<double>(kEpoch.daysTo(value.date())) +
           value.time().msecsSinceStartOfDay() / kMillisecondsPerDay;
}

DateTime fromQDate(const QDate& date) {
    return date.isValid() ? static_cast<double>(kEpoch.daysTo(date)) : 0.0;
}

QString dateText(DateTime value) { return toQDateTime(value).toString(QStringLiteral("dd.MM.yyyy")); }
QString timeText(DateTime value) { return toQDateTime(value).toString(QStringLiteral("hh:mm:ss")); }

QString clockText(DateTime value) { return timeText(value) + QStringLiteral("  ") + dateText(value); }

}  // namespace varkell::visual
