#pragma once
// The table of clock-correction codes a meter core accepts, with the
// correction each gives and the quartz frequency it corresponds to.

#include <cstdint>
#include <span>

#include "device-nr/nr_records.h"

namespace varkell::nr {

// Clears all rows and fills those of the core type; false (table left clear)
// for a core type other than 1 and 2.
bool fillCorrectionTable(uint8_t coreType, std::span<ClockCorrectionEntry, kCorrectionTableRows> rows);

}  // namespace varkell::nr
