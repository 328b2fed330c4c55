#pragma once
// The NR device records the core fills: the shared declarations, under the
// names the core uses.

#include <cstddef>

#include "interfaces/device_records.h"

namespace varkell::nr {

using varkell::ClockCorrectionEntry;
using varkell::FullMeterConfig;
using varkell::MeterIdentity;
using MeterDescription = varkell::MeterDescriptionNr;
using varkell::DaySchedule;
using varkell::JournalEntry;
using varkell::MaxPowerReading;
using varkell::PeriodEnergy;
using varkell::PeriodStatus;
using varkell::SavedIntervalRecord;
using varkell::SpecialDateEntry;
using varkell::TarifPoint;

inline constexpr std::size_t kCorrectionTableRows = kClockCorrectionRows;
inline constexpr std::size_t kRepeatedHourRecords = 5;  // the most the October hour fills
inline constexpr std::size_t kSpecialDateEntries = kSpecialDatesPerCall;
inline constexpr std::size_t kJournalEntryLines = kJournalLines;

}  // namespace varkell::nr
