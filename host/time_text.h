#pragma once
// Times and dates in the program's locale (Russian, made the default at
// start-up), for the status bar and the time-synchronisation dialog.

#include <QDateTime>
#include <QString>

#include "interfaces/records.h"

namespace varkell::host {

// The time of day in the locale's long time format (without the zone).
QString systemTimeText(const QTime& time);
// The date in the locale's short date format (13.12.2026 in Russian).
QString systemDateText(const QDate& date);
// A date-time of the libraries (days since 1899-12-30) as a QDateTime.
QDateTime fromDays(DateTime days);

}  // namespace varkell::host
