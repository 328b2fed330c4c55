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

namespace varkell::fake_meter {

// The call log of the page exports and the protocol settings pair: one line
// "_Name arg arg" per call. Reset also drops scripted results and reads.
using ResetCalls = void();
using Calls = const char*();
// The result byte an export gives from now on (255 unless set).
using SetResult = void(const char* exportName, uint8_t result);
// The bytes a read export copies out on success.
using SetRead = void(const char* exportName, const uint8_t* bytes, int32_t size);

inline constexpr ExportName<ResetCalls> kResetCalls{"fake_reset_calls"};
inline constexpr ExportName<Calls> kCalls{"fake_calls"};
inline constexpr ExportName<SetResult> kSetResult{"fake_set_result"};
inline constexpr ExportName<SetRead> kSetRead{"fake_set_read"};

}  // namespace varkell::fake_meter
