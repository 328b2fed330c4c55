#pragma once
// A period typed as a start date and time and an end date and time, as the
// profile pages take it: in civil minutes, [start, end), or nothing when one
// of the four fields was refused (its message has been shown).

#include <cstdint>
#include <optional>
#include <utility>

#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/time_edit.h"

namespace varkell::visual {

std::optional<std::pair<int64_t, int64_t>> takeTypedPeriod(const FullDateEdit& startDate, const TimeEdit& startTime,
                                                           const FullDateEdit& endDate, const TimeEdit& endTime);

}  // namespace varkell::visual
