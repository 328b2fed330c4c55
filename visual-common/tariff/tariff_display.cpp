#include "visual-common/tariff/tariff_display.h"

#include <algorithm>
#include <utility>

namespace varkell::visual {

namespace {

QString timeOfDay(DateTime time) { return QString::fromStdString(formatTimeOfDay(minuteOfDay(time))); }

// Selection by time among the used slots; empty slots never move forward and
// of equal times the earlier stays first.
DaySchedule sortedByTime(DaySchedule day) {
    sortByTime(day);
    return day;
}

void addStep(TariffSteps& steps, uint8_t tariff, double x, double y) {
    if (tariff >= 1 && tariff <= kChartTariffs) steps[tariff - 1u].push_back({x, y});
}

}  // namespace

std::vector<ScheduleRow> scheduleRows(const DaySchedule& day, std::size_t limit) {
    std::vector<std::size_t> used;
    for (std::size_t i = 0; i < kPointsPerDay && i < limit && day.Points[i].Tariff != 0; ++i) used.push_back(i);
    std::stable_sort(used.begin(), used.end(), [&day](std::size_t a, std::size_t b) {
        return minuteOfDay(day.Points[a].Time) < minuteOfDay(day.Points[b].Time);
    });
    std::vector<ScheduleRow> rows;
    for (std::size_t slot : used) {
        const TarifPoint& point = day.Points[slot];
        rows.push_back({static_cast<int>(rows.size()) + 1, timeOfDay(point.Time), point.Tariff, slot});
    }
    return rows;
}

TariffSteps scheduleSteps(const DaySchedule& day, std::size_t limit) {
    const DaySchedule sorted = sortedByTime(day);
    TariffSteps steps;
    uint8_t previous = 0;
    // As many points as the list shows: the run of used stored slots.
    for (std::size_t i = 0; i < kPointsPerDay && i < limit && day.Points[i].Tariff != 0; ++i) {
        const TarifPoint& point = sorted.Points[i];
        const double x = timeOfMinute(minuteOfDay(point.Time));
        if (previous != 0) addStep(steps, previous, x, 0.0);
        addStep(steps, point.Tariff, x, 1.0);
        previous = point.Tariff;
    }
    if (previous != 0) addStep(steps, previous, kEndOfDay, 0.0);
    return steps;
}

}  // namespace varkell::visual
