#pragma once
// What a simulated meter measures: the load of a household with a daily
// shape (a quiet night, a morning and a larger evening peak, more at
// weekends), more in winter than in summer, different in every half-hour of
// every day, so that a value read into the wrong slot shows. The registers that count it per tariff zone grow
// with it from the day the meter was installed.

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

namespace varkell::sim {

inline constexpr int kLoadTariffs = 4;

// The day the simulated meters began to count.
inline constexpr std::chrono::sys_days kInstalled{std::chrono::year{2020} / std::chrono::January / 1};

// A time the household had no power: the meter counted nothing.
struct PowerCut {
    std::chrono::sys_seconds from;
    std::chrono::sys_seconds to;
};

// One household as its meter measures it. The default is the household of
// the test meters; the demo meters each have one of their own.
struct Household {
    std::chrono::sys_days installed = kInstalled;
    // Percent of the daily shape this household draws.
    uint32_t percent = 100;
    // Shifts the day-to-day differences, so two households never match.
    uint32_t variation = 0;
    // Weekends and holidays counted by kRestDayZoneStarts instead of the
    // working-day plan.
    bool restDayZones = false;
    std::vector<PowerCut> cuts;
};

// The energy of the half-hour that holds `moment`, in Wh; 0 before the
// household's meter was installed, and only what was counted while it had
// power.
uint32_t halfHourWattHours(std::chrono::sys_seconds moment, const Household& household = {});

// The mean power of the half-hour that holds `moment`, in W; 0 during a cut.
uint32_t powerWatts(std::chrono::sys_seconds moment, const Household& household = {});

// The tariff zone (1..4) a half-hour of a working day (0..47) is counted in:
// 1 the night 23:00-07:00, 2 the peaks 07:00-10:00 and 17:00-21:00, 3 the
// day 10:00-17:00, 4 the evening 21:00-23:00.
int tariffOfHalfHour(int halfHour);
// The zone of a half-hour of `day` as the household's meter counts it.
int tariffOfHalfHour(std::chrono::sys_days day, int halfHour, const Household& household);

// The public holidays (month, day) a meter keeps as special dates.
struct Holiday {
    int month;
    int day;
};
inline constexpr std::array<Holiday, 14> kHolidays = {{{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7},
                                                       {1, 8}, {2, 23}, {3, 8}, {5, 1}, {5, 9}, {6, 12}, {11, 4}}};
bool isRestDay(std::chrono::sys_days day);

// The points of that zone plan as a meter keeps its day schedule: hour,
// minute, tariff; the switch points of the day in time order and the
// midnight point last, since a point at 00:00 ends the list.
struct ZoneStart {
    uint8_t hour;
    uint8_t minute;
    uint8_t tariff;
};
inline constexpr std::array<ZoneStart, 6> kZoneStarts = {
    {{7, 0, 2}, {10, 0, 3}, {17, 0, 2}, {21, 0, 4}, {23, 0, 1}, {0, 0, 1}}};
// The plan of weekends and holidays: no peaks, the night lasting to 09:00,
// the day tariff until the evening zone.
inline constexpr std::array<ZoneStart, 4> kRestDayZoneStarts = {{{9, 0, 3}, {21, 0, 4}, {23, 0, 1}, {0, 0, 1}}};

// The registers at `moment`: Wh counted per zone over every whole half-hour
// between the installation and `moment` (index 0 tariff 1).
using Registers = std::array<uint64_t, kLoadTariffs>;
Registers registersAt(std::chrono::sys_seconds moment, const Household& household = {});
// The registers at each of `moments`, counted in one pass.
std::vector<Registers> registersAt(std::span<const std::chrono::sys_seconds> moments,
                                   const Household& household = {});

// The largest half-hour energy (Wh) of the calendar month holding `monthDay`
// up to `until`, and the start of its half-hour; {0, month start} when none.
struct MonthMaximum {
    uint32_t wattHours = 0;
    std::chrono::sys_seconds slotStart{};
};
MonthMaximum monthMaximum(std::chrono::sys_days monthDay, std::chrono::sys_seconds until,
                          const Household& household = {});

}  // namespace varkell::sim
