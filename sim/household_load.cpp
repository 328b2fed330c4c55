#include "sim/household_load.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varkell::sim {

using namespace std::chrono;

namespace {

constexpr int kHalfHours = 48;
constexpr seconds kHalfHour{1800};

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

// What the household drew in a half-hour, power or not.
uint32_t drawnEnergy(sys_days day, int halfHour, const Household& household) {
    const int hour = halfHour / 2;
    uint32_t value = kWorkingDayShape[static_cast<std::size_t>(hour)] * household.percent / 100;
    const weekday dayOfWeek{day};
    const bool weekend = dayOfWeek == Saturday || dayOfWeek == Sunday;
    if (weekend && hour >= 9 && hour < 21) value = value * 5 / 4;
    value = value * seasonPercent(day) / 100;
    // The second half of an hour runs a little higher, and no two days are alike.
    if (halfHour % 2 == 1) value += 17;
    const auto dayNumber = static_cast<uint32_t>(day.time_since_epoch().count()) + household.variation;
    value += (dayNumber * 37u + static_cast<uint32_t>(halfHour) * 11u) % 41u;
    return value;
}

// Seconds of the half-hour starting at `start` the household had power.
seconds poweredSeconds(sys_seconds start, const Household& household) {
    seconds powered = kHalfHour;
    for (const PowerCut& cut : household.cuts) {
        const sys_seconds from = std::max(start, cut.from);
        const sys_seconds to = std::min(start + kHalfHour, cut.to);
        if (to > from) powered -= to - from;
    }
    return std::max(powered, seconds{0});
}

uint32_t slotEnergy(sys_days day, int halfHour, const Household& household) {
    const uint32_t drawn = drawnEnergy(day, halfHour, household);
    if (household.cuts.empty()) return drawn;
    const seconds powered = poweredSeconds(day + halfHour * kHalfHour, household);
    return static_cast<uint32_t>(static_cast<uint64_t>(drawn) * static_cast<uint64_t>(powered.count()) / 1800);
}

template <std::size_t N>
int zoneOf(const std::array<ZoneStart, N>& plan, int halfHour) {
    // The zone of the latest point at or before the half-hour; the points
    // are not in time order (midnight comes last).
    const int minute = halfHour * 30;
    int tariff = 0;
    int latest = -1;
    for (const ZoneStart& start : plan) {
        const int startMinute = start.hour * 60 + start.minute;
        if (startMinute <= minute && startMinute > latest) {
            latest = startMinute;
            tariff = start.tariff;
        }
    }
    return tariff;
}

}  // namespace

uint32_t halfHourWattHours(sys_seconds moment, const Household& household) {
    if (moment < household.installed) return 0;
    const sys_days day = floor<days>(moment);
    const auto minutesOfDay = duration_cast<minutes>(moment - day).count();
    return slotEnergy(day, static_cast<int>(minutesOfDay / 30), household);
}

uint32_t powerWatts(sys_seconds moment, const Household& household) {
    if (moment < household.installed) return 0;
    for (const PowerCut& cut : household.cuts) {
        if (moment >= cut.from && moment < cut.to) return 0;
    }
    const sys_days day = floor<days>(moment);
    return drawnEnergy(day, static_cast<int>(duration_cast<minutes>(moment - day).count() / 30), household) * 2;
}

int tariffOfHalfHour(int halfHour) { return zoneOf(kZoneStarts, halfHour); }

bool isRestDay(sys_days day) {
    const weekday dayOfWeek{day};
    if (dayOfWeek == Saturday || dayOfWeek == Sunday) return true;
    const year_month_day date{day};
    return std::any_of(kHolidays.begin(), kHolidays.end(), [&](const Holiday& holiday) {
        return static_cast<unsigned>(date.month()) == static_cast<unsigned>(holiday.month) &&
               static_cast<unsigned>(date.day()) == static_cast<unsigned>(holiday.day);
    });
}

int tariffOfHalfHour(sys_days day, int halfHour, const Household& household) {
    if (household.restDayZones && isRestDay(day)) return zoneOf(kRestDayZoneStarts, halfHour);
    return zoneOf(kZoneStarts, halfHour);
}

std::array<uint64_t, kLoadTariffs> registersAt(sys_seconds moment, const Household& household) {
    std::array<uint64_t, kLoadTariffs> registers{};
    if (moment <= household.installed) return registers;
    const sys_days lastDay = floor<days>(moment);
    for (sys_days day = household.installed; day <= lastDay; day += days{1}) {
        const auto wholeSlots = day < lastDay ? kHalfHours : static_cast<int>((moment - lastDay) / minutes{30});
        for (int slot = 0; slot < wholeSlots; ++slot) {
            registers[static_cast<std::size_t>(tariffOfHalfHour(day, slot, household) - 1)] +=
                slotEnergy(day, slot, household);
        }
    }
    return registers;
}

MonthMaximum monthMaximum(sys_days monthDay, sys_seconds until, const Household& household) {
    const year_month_day date{monthDay};
    const year_month month = date.year() / date.month();
    const sys_days first{month / 1};
    const sys_days next{(month + months{1}) / 1};
    MonthMaximum maximum{0, first};
    for (sys_days day = std::max(first, household.installed); day < next; day += days{1}) {
        for (int slot = 0; slot < kHalfHours; ++slot) {
            const sys_seconds start = day + minutes{slot * 30};
            if (start + minutes{30} > until) return maximum;
            const uint32_t value = slotEnergy(day, slot, household);
            if (value > maximum.wattHours) maximum = {value, start};
        }
    }
    return maximum;
}

}  // namespace varkell::sim
