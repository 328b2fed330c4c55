#pragma once
// Believable content for the simulated NR210: the meter of a small household
// after a year and more of use. Everything follows from the time slot (no
// random numbers), so a test that sets the clock knows what the meter holds:
// a half-hour load with a daily and weekly shape, a four-tariff program, the
// energy registers per tariff that this load made grow, the load profile of
// the last weeks, daily and monthly power maxima, event journals, limits and
// a load relay.

#include <chrono>
#include <cstdint>

#include "sim/nr210/nr210_meter.h"

namespace varkell::sim::household {

using HalfHours = std::chrono::duration<int64_t, std::ratio<1800>>;

// How far back the meter's load profile reaches: the two months that a
// meter counting half-hours keeps (62 days hold any two calendar months).
inline constexpr std::chrono::days kProfileDays{62};

// The energy of the half-hour that starts at `start`, in the household
// meter's units (hundredths of a kWh): only what was counted while the meter
// had power, 0 for a half-hour wholly without it.
uint32_t halfHourEnergy(std::chrono::sys_seconds start);
// How long the meter had power in the half-hour that starts at `start`.
std::chrono::seconds poweredSeconds(std::chrono::sys_seconds start);
// Whether the meter was without power for the whole half-hour.
bool powerWasOff(std::chrono::sys_seconds start);
// Whether the meter was without power at a moment (the journal's cuts).
bool powerWasOffAt(std::chrono::sys_seconds at);
// The load at a moment, in the meter's units of power (hundredths of a kW);
// 0 while the power is off.
uint32_t loadAt(std::chrono::sys_seconds at);

// The tariff (1..8) in force for the half-hour starting at `start` by the
// meter's own tariff program, special dates and weekend switch.
uint8_t tariffAt(const Nr210State& state, std::chrono::sys_seconds start);

// The day from which the registers count: early enough for thirteen whole
// months before `now`.
std::chrono::sys_days installationDay(std::chrono::sys_seconds now);

// A household meter whose clock stands at `now`.
Nr210State householdState(std::chrono::sys_seconds now);

// What the meter measured from `installed` up to its clock: the registers,
// the profile, the maxima and the present power. Called again as the clock
// moves on; the journals, limits and the program stay as they are.
void measureUpToClock(Nr210State& state, std::chrono::sys_days installed);

}  // namespace varkell::sim::household
