#pragma once
// Date-times (days since 1899-12-30) as Qt dates, for the pages.

#include <QDate>
#include <QDateTime>
#include <QString>

#include "interfaces/records.h"

namespace varkell::visual {

// Rounded to the millisecond; local time without zone conversion (the meter
// clock is a civil clock). Non-finite values give an invalid QDateTime.
QDateTime toQDateTime(DateTime value);
DateTime fromQDateTime(const QDateTime& value);
DateTime fromQDate(const QDate& date);

// "dd.MM.yyyy" and "hh:mm:ss", the forms every page shows.
QString dateText(DateTime value);
QString timeText(DateTime value);
// "hh:mm:ss  dd.MM.yyyy", the form the clock pages show a clock in.
QString clockText(DateTime value);

}  // namespace varkell::visual
