#pragma once
// Date-times from a meter or a device library, checked and combined in
// whole seconds: a value that is not finite or lies outside the years a
// meter can hold is never decoded, and replacing the time of day never
// moves the date (23:59:59.6 stays on its day).

#include "interfaces/records.h"

namespace varkell::visual {

// Finite and within 01.01.1990 .. 31.12.2099.
bool isValidMeterClock(DateTime value);

// The date of `dateSource` with the time of day of `timeSource` (whole seconds).
DateTime withTimeOf(DateTime dateSource, DateTime timeSource);
// The date alone (midnight).
DateTime dateOnly(DateTime value);

}  // namespace varkell::visual
