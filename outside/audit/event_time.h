#pragma once
// The date-time stamp of a journal event: local wall-clock time as days since
// 1899-12-30, the time of day as the fraction.

#include <ctime>

#include "interfaces/records.h"

namespace varkell::audit {

// A broken-down local time (tm_year, tm_mon, tm_mday, tm_hour, tm_min, tm_sec)
// plus milliseconds as a date-time.
DateTime toDateTime(const std::tm& local, int milliseconds);

// Now, in the machine's local time zone.
DateTime localDateTimeNow();

}  // namespace varkell::audit
