#pragma once
// Date-times, shared with every library.

#include "platform/date_time.h"

namespace varkell::jx6 {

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

}  // namespace varkell::jx6
