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

inline constexpr std::size_t kCorrectionTableRows = kClockCorrectionRows;

}  // namespace varkell::nr
