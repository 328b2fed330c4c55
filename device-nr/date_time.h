#pragma once
// Date-times and packed BCD, shared with every library.

#include "platform/date_time.h"

namespace varkell::nr {

using platform::CalendarTime;
using platform::makeDate;
using platform::makeTime;
using platform::makeDateTime;
using platform::isSplittable;
using platform::splitDateTime;
using platform::weekdayOf;
using platform::datePart;
using platform::timePart;
using platform::kSecondsPerDay;
using platform::addSeconds;
using platform::isBcd;
using platform::fromBcd;
using platform::toBcd;

}  // namespace varkell::nr
