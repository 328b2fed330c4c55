#pragma once
// The test controls of the fake JX device library (which also stands in for
// the protocol library's settings exports): the tests load the same file
// the plug-in loads, so both see one instance.

#include <cstdint>

#include "interfaces/device_records.h"
#include "interfaces/export.h"

namespace varkell::fake_jx {

// Starts afresh: the description _Get_MeterDescription copies out (and its
// result), every export answering 255, an empty call log.
using Reset = void(const MeterDescriptionJx* description, uint8_t descriptionResult);
// The result byte one export answers from now on; a name with its
// arguments as the log writes them ("_ReadTarifValue(0,1)") sets that call only.
using SetResult = void(const char* exportName, uint8_t result);
// The value _ReadDateTime answers.
using SetClock = void(double value);
// The calls so far, "name(arguments)" separated by ';'.
using CallLog = const char*();

// The configuration record of the last _WriteConfiguration.
using LastConfiguration = void(MeterConfig* config);

inline constexpr ExportName<LastConfiguration> kLastConfiguration{"fake_jx_last_configuration"};
inline constexpr ExportName<Reset> kReset{"fake_jx_reset"};
inline constexpr ExportName<SetResult> kSetResult{"fake_jx_set_result"};
inline constexpr ExportName<SetClock> kSetClock{"fake_jx_set_clock"};
inline constexpr ExportName<CallLog> kCallLog{"fake_jx_call_log"};

}  // namespace varkell::fake_jx
