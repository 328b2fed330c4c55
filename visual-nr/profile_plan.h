#pragma once
// The profile planner lives in visual-common; the NR pages use it by its
// short names.

#include "visual-common/profile/profile_plan.h"

namespace varkell::nr_visual {

using visual::civilMinutes;
using visual::fromCivilMinutes;
using visual::kMinutesPerDay;
using visual::lastSundayOfOctober;
using visual::planProfilePieces;
using visual::profileIntervalCount;
using visual::profileIntervalMinutes;
using visual::ProfilePiece;
using visual::profileStatusText;
using visual::profileTimeText;
using visual::repeatedHourMinutes;

}  // namespace varkell::nr_visual
