/*
 * Takes the four fields in order, start date, start time, end date, end time, and stops at the
 * first refused one, so one message at most is shown; both ends become civil minutes through
 * civilMinutes.
 */
#include "visual-common/controls/typed_period.h"

#include "visual-common/profile/profile_plan.h"

namespace varkell::visual {

std::optional<std::pair<int64_t, int64_t>> takeTypedPeriod(const FullDateEdit& startDate, const TimeEdit& startTime,
                                                           const FullDateEdit& endDate, const TimeEdit& endTime) {
    const std::optional<QDate> fromDate = startDate.takeDate();
    if (!fromDate) return std::nullopt;
    const std::optional<QTime> fromTime = startTime.takeTime();
    if (!fromTime) return std::nullopt;
    const std::optional<QDate> toDate = endDate.takeDate();
    if (!toDate) return std::nullopt;
    const std::optional<QTime> toTime = endTime.takeTime();
    if (!toTime) return std::nullopt;
    return std::pair{civilMinutes(*fromDate, *fromTime), civilMinutes(*toDate, *toTime)};
}

}  // namespace varkell::visual
