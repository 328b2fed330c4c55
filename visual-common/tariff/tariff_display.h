#pragma once
// What the tariff pages of every plug-in show from the tariff image: the rows
// of a day schedule, the on/off steps of its chart, and the special dates
// put in order. Pure functions over the image; the pages fill their controls.

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "interfaces/tariff_image.h"
#include "visual-common/tariff/tariff_program.h"

namespace varkell::visual {

inline constexpr int kChartTariffs = 8;

// One listed switch point: its 1-based row number, "hh:mm", tariff and the
// slot of the day that holds it.
struct ScheduleRow {
    int number = 0;
    QString time;
    uint8_t tariff = 0;
    std::size_t slot = 0;
};
// The stored points up to the first empty slot, at most `limit` rows, in
// the order of their times of day: a day reads from 00:00 on, also where the
// meter keeps its 00:00 point last. Of equal times the earlier slot first.
std::vector<ScheduleRow> scheduleRows(const DaySchedule& day, std::size_t limit);

// A point of a tariff's step series: x is the time of day (day fraction),
// y is 1 while the tariff is in force and 0 where it ends.
struct StepPoint {
    double x = 0.0;
    double y = 0.0;
};
// Series n - 1 belongs to tariff n. The points are taken in time order; a
// tariff outside 1..8 has no series, so only its neighbours mark the change.
using TariffSteps = std::array<std::vector<StepPoint>, kChartTariffs>;
TariffSteps scheduleSteps(const DaySchedule& day, std::size_t limit);

// The last second of the day, where every step series ends.
inline constexpr double kEndOfDay = 86'399.0 / 86'400.0;

}  // namespace varkell::visual
