#include "sim/household_load.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varkell::sim {

using namespace std::chrono;

namespace {

constexpr int kHalfHours = 48;

// Wh per half-hour by hour of the day, on a working day.
constexpr std::array<uint32_t, 24> kWorkingDayShape = {120, 110, 105, 100, 100, 115, 240, 520, 560, 430, 330, 320,
                                                       340, 330, 310, 320, 380, 560, 760, 820, 740, 480, 400, 220};

// Percent of the shape a day of the year draws: lights and heating make
// mid-January the largest (130 %), mid-July the smallest (70 %).
uint32_t seasonPercent(sys_days day) {
    const year_month_day date{day};
    const double dayOfYear = (day - sys_days{date.year() / January / 1}).count();
    return static_cast<uint32_t>(std::lround(100.0 + 30.0 * std::cos(2.0 * std::numbers::pi * (dayOfYear - 15.0) / 365.25)));
}

uint32_t slotEnergy(sys_days day, int halfHour) {
    const int hour = halfHour / 2;
    uint32_t value = kWorkingDayShape[static_cast<std::size_t>(hour)];
    const weekday dayOfWeek{day};
    const bool weekend = dayOfWeek == Saturday || dayOfWeek == Sunday;
    if (weekend && hour >= 9 && hour < 21) value = value * 5 / 4;
    value = value * seasonPercent(day) / 100;
    // The second half of an hour runs a little higher, and no two days are alike.
    if (halfHour % 2 == 1) value += 17;
    const auto dayNumber = static_cast<uint32_t>(day.time_since_epoch().count());
    value += (dayNumber * 37u + static_cast<uint32_t>(halfHour) * 11u) % 41u;
    return value;
}

}  // namespace

uint32_t halfHourWattHours(sys_seconds moment) {
    if (moment < kInstalled) return 0;
    const sys_days day = floor<days>(moment);
    const auto minutesOfDay = duration_cast<minutes>(moment - day).count();
    return slotEnergy(day, static_cast<int>(minutesOfDay / 30));
}

uint32_t powerWatts(sys_seconds moment) { return halfHourWattHours(moment) * 2; }

int tariffOfHalfHour(int halfHour) {
    // The zone of the latest point at or before the half-hour; the points
    // are not in time order (midnight comes last).
    const int minute = halfHour * 30;
    int tariff = 0;
    int latest = -1;
    for (const ZoneStart& start : kZoneStarts) {
        const int startMinute = start.hour * 60 + start.minute;
        if (startMinute <= minute && startMinute > latest) {
            latest = startMinute;
            tariff = start.tariff;
        }
    }
    return tariff;
}

std::array<uint64_t, kLoadTariffs> registersAt(sys_seconds moment) {
    std::array<uint64_t, kLoadTariffs> registers{};
    std::array<uint64_t, kLoadTariffs> today{};
    if (moment <= kInstalled) return registers;
    const sys_days lastDay = floor<days>(moment);
    for (sys_days day = kInstalled; day <= lastDay; day += days{1}) {
        const auto wholeSlots = day < lastDay ? kHalfHours : static_cast<int>((moment - lastDay) / minutes{30});
        today = {};
        for (int slot = 0; slot < wholeSlots; ++slot) {
            today[static_cast<std::size_t>(tariffOfHalfHour(slot) - 1)] += slotEnergy(day, slot);
        }
        for (std::size_t t = 0; t < registers.size(); ++t) registers[t] += today[t];
    }
    return registers;
}

MonthMaximum monthMaximum(sys_days monthDay, sys_seconds until) {
    const year_month_day date{monthDay};
    const year_month month = date.year() / date.month();
    const sys_days first{month / 1};
    const sys_days next{(month + months{1}) / 1};
    MonthMaximum maximum{0, first};
    for (sys_days day = std::max(first, kInstalled); day < next; day += days{1}) {
        for (int slot = 0; slot < kHalfHours; ++slot) {
            const sys_seconds start = day + minutes{slot * 30};
            if (start + minutes{30} > until) return maximum;
            const uint32_t value = slotEnergy(day, slot);
            if (value > maximum.wattHours) maximum = {value, start};
        }
    }
    return maximum;
}

}  // namespace varkell::sim
