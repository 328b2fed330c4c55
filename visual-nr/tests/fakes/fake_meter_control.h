#pragma once
// The test controls of the fake NR device library: the tests load the same
// file the plug-in loads, so both see one instance.

#include <cstdint>

#include "interfaces/device_records.h"
#include "interfaces/export.h"

namespace varkell::fake_meter {

// The description _Get_MeterDescription copies out, and its result byte.
using SetDescription = void(const MeterDescriptionNr* description, uint8_t result);
// How many times _Get_MeterDescription was called.
using DescriptionCalls = int32_t();

inline constexpr ExportName<SetDescription> kSetDescription{"fake_set_description"};
inline constexpr ExportName<DescriptionCalls> kDescriptionCalls{"fake_description_calls"};

}  // namespace varkell::fake_meter
