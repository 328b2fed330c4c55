/*
 * Turns a day's tariff switch points into the editor's list rows and the chart's step lines, and
 * tidies the special dates of a tariff image. Both views take the same run of used slots, which
 * ends at the first slot with tariff 0 or at the limit; the steps also sort that run by time of
 * day. The special dates of each month are packed to the front and sorted, with date 0 marking a
 * free entry.
 */
#include "visual-common/tariff_display.h"

#include <cmath>
#include <utility>

namespace varkell::visual {

namespace {

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

QString timeOfDay(DateTime time) {
    const double fraction = time - std::floor(time);
    // Minutes are rounded and wrapped, so a time a fraction of a minute before midnight reads
    // 00:00 rather than 24:00; 0.75 of a day gives 1080, shown as 18:00.
    const int minutes = static_cast<int>(std::lround(fraction * 24 * 60)) % (24 * 60);
    return twoDigits(minutes / 60) + QLatin1Char(':') + twoDigits(minutes % 60);
}

// Selection by time among the used slots; empty slots never move forward and
// of equal times the earlier stays first.
DaySchedule sortedByTime(DaySchedule day) {
    for (std::size_t i = 0; i < kPointsPerDay; ++i) {
        std::size_t candidate = i;
        for (std::size_t j = i + 1; j < kPointsPerDay; ++j) {
            if (day.Points[candidate].Time > day.Points[j].Time && day.Points[j].Tariff != 0) candidate = j;
        }
        std::swap(day.Points[i], day.Points[candidate]);
    }
    return day;
}

void addStep(TariffSteps& steps, uint8_t tariff, double x, double y) {
    // A tariff outside 1..kChartTariffs adds no point, neither on its rise nor on its later fall.
    if (tariff >= 1 && tariff <= kChartTariffs) steps[tariff - 1u].push_back({x, y});
}

void compactAndSort(SpecialDateEntry (&dates)[kSpecialDatesPerMonth]) {
    std::size_t used = 0;
    for (std::size_t i = 0; i < kSpecialDatesPerMonth; ++i) {
        if (dates[i].Date == 0.0) continue;
        if (i != used) dates[used] = dates[i];
        ++used;
    }
    // The freed entries keep their other bytes; only the date marks them free.
    for (std::size_t i = used; i < kSpecialDatesPerMonth; ++i) dates[i].Date = 0.0;
    // Example: dates 0, 5, 0, 3 are packed to 5, 3, 0, 0 and then sorted to 3, 5, 0, 0; a free
    // entry is never picked, so the free entries stay at the end.
    for (std::size_t i = 0; i + 1 < kSpecialDatesPerMonth; ++i) {
        std::size_t candidate = i;
        for (std::size_t j = i + 1; j < kSpecialDatesPerMonth; ++j) {
            if (dates[candidate].Date > dates[j].Date && dates[j].Date != 0.0) candidate = j;
        }
        std::swap(dates[i], dates[candidate]);
    }
}

}  // namespace

std::vector<ScheduleRow> scheduleRows(const DaySchedule& day, std::size_t limit) {
    std::vector<ScheduleRow> rows;
    for (std::size_t i = 0; i < kPointsPerDay && i < limit && day.Points[i].Tariff != 0; ++i) {
        rows.push_back({static_cast<int>(i) + 1, timeOfDay(day.Points[i].Time), day.Points[i].Tariff});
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
        const double x = point.Time - std::floor(point.Time);
        if (previous != 0) addStep(steps, previous, x, 0.0);
        addStep(steps, point.Tariff, x, 1.0);
        previous = point.Tariff;
    }
    if (previous != 0) addStep(steps, previous, kEndOfDay, 0.0);
    return steps;
}

void sortSpecialDates(TarifTemplateFile& image) {
    for (auto& month : image.Dates) compactAndSort(month);
}

}  // namespace varkell::visual
