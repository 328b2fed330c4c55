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

// What every half-hour of one day shares: worked out once a day, so that
// decades of registers (a clock set far ahead) take moments, not seconds.
struct DayLoad {
    sys_days day;
    uint32_t seasonPercent;
    bool weekend;
    uint32_t dayNumber;
};

DayLoad dayLoad(sys_days day, const Household& household) {
    const weekday dayOfWeek{day};
    return {day, seasonPercent(day), dayOfWeek == Saturday || dayOfWeek == Sunday,
            static_cast<uint32_t>(day.time_since_epoch().count()) + household.variation};
}

// What the household drew in a half-hour, power or not.
uint32_t drawnEnergy(const DayLoad& load, int halfHour, const Household& household) {
    const int hour = halfHour / 2;
    uint32_t value = kWorkingDayShape[static_cast<std::size_t>(hour)] * household.percent / 100;
    if (load.weekend && hour >= 9 && hour < 21) value = value * 5 / 4;
    value = value * load.seasonPercent / 100;
    // The second half of an hour runs a little higher, and no two days are alike.
    if (halfHour % 2 == 1) value += 17;
    value += (load.dayNumber * 37u + static_cast<uint32_t>(halfHour) * 11u) % 41u;
    return value;
}

uint32_t drawnEnergy(sys_days day, int halfHour, const Household& household) {
    return drawnEnergy(dayLoad(day, household), halfHour, household);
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

uint32_t slotEnergy(const DayLoad& load, int halfHour, const Household& household) {
    const uint32_t drawn = drawnEnergy(load, halfHour, household);
    if (household.cuts.empty()) return drawn;
    const seconds powered = poweredSeconds(load.day + halfHour * kHalfHour, household);
    return static_cast<uint32_t>(static_cast<uint64_t>(drawn) * static_cast<uint64_t>(powered.count()) / 1800);
}

uint32_t slotEnergy(sys_days day, int halfHour, const Household& household) {
    return slotEnergy(dayLoad(day, household), halfHour, household);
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

namespace {

// Adds the first `slots` half-hours of `day` to the registers.
void countDay(Registers& registers, sys_days day, int slots, const Household& household) {
    const DayLoad load = dayLoad(day, household);
    const bool restDay = household.restDayZones && isRestDay(day);
    for (int slot = 0; slot < slots; ++slot) {
        const int tariff = restDay ? zoneOf(kRestDayZoneStarts, slot) : zoneOf(kZoneStarts, slot);
        registers[static_cast<std::size_t>(tariff - 1)] += slotEnergy(load, slot, household);
    }
}

}  // namespace

Registers registersAt(sys_seconds moment, const Household& household) {
    return registersAt(std::span(&moment, 1), household).front();
}

std::vector<Registers> registersAt(std::span<const sys_seconds> moments, const Household& household) {
    std::vector<std::size_t> order(moments.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return moments[a] < moments[b]; });
    std::vector<Registers> registers(moments.size());
    // One pass from the installation: the registers at the start of `day`.
    Registers dayStart{};
    sys_days day = household.installed;
    for (const std::size_t index : order) {
        const sys_seconds moment = moments[index];
        if (moment <= household.installed) continue;
        const sys_days lastDay = floor<days>(moment);
        for (; day < lastDay; day += days{1}) countDay(dayStart, day, kHalfHours, household);
        registers[index] = dayStart;
        countDay(registers[index], lastDay, static_cast<int>((moment - lastDay) / minutes{30}), household);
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
