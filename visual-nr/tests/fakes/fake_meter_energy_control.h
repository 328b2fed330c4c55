#pragma once
// The test controls of the fake NR device library's energy, profile, limit
// and relay exports: every call is logged as one line, any of them can be
// made to fail, and a hook runs inside each profile piece.

#include <cstdint>

#include "interfaces/export.h"

namespace varkell::fake_meter {

// Empties the log and the failures, sets the limits to "not set".
using EnergyReset = void();
// Empties the log only.
using EnergyLogClear = void();
inline constexpr ExportName<EnergyLogClear> kEnergyLogClear{"fake_energy_log_clear"};
// The calls since the last reset, one line each ("_GetPeriodEnergy 23:10 2").
using EnergyLog = const char*();
// Every later call of the named export answers `result` (255 to heal).
using EnergyFail = void(const char* exportName, uint8_t result);
// Runs inside every _GetPeriodEnergy, after the records are filled.
using EnergyHook = void(void (*hook)(void* context), void* context);
// The count _ReadIntervalEnSaved answers.
using EnergySavedCount = void(uint8_t count);

// The interval length of the profile records, minutes (30 after a reset).
using EnergyInterval = void(int32_t minutes);

inline constexpr ExportName<EnergyInterval> kEnergyInterval{"fake_energy_interval"};
inline constexpr ExportName<EnergyReset> kEnergyReset{"fake_energy_reset"};
inline constexpr ExportName<EnergyLog> kEnergyLog{"fake_energy_log"};
inline constexpr ExportName<EnergyFail> kEnergyFail{"fake_energy_fail"};
inline constexpr ExportName<EnergyHook> kEnergyHook{"fake_energy_hook"};
inline constexpr ExportName<EnergySavedCount> kEnergySavedCount{"fake_energy_saved_count"};

}  // namespace varkell::fake_meter
