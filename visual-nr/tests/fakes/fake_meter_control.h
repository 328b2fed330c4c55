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

// The tariff program and the journals the fake keeps. Every tariff call is
// logged ("L m t", "S m t", "LD b", "SD b", "R") and may be made to fail.
using TariffCalls = int32_t(char* buffer, int32_t capacity);  // "call;call;..."
using FailTariffCall = void(int32_t callNumber);  // 1-based; 0 none
using ResetTariff = void();
using SetJournal = void(uint8_t number, const JournalEntry* lines, int32_t count, uint8_t result);
using JournalCalls = int32_t(uint8_t* numbers, int32_t capacity);

inline constexpr ExportName<TariffCalls> kTariffCalls{"fake_tariff_calls"};
inline constexpr ExportName<FailTariffCall> kFailTariffCall{"fake_fail_tariff_call"};
inline constexpr ExportName<ResetTariff> kResetTariff{"fake_reset_tariff"};
inline constexpr ExportName<SetJournal> kSetJournal{"fake_set_journal"};
inline constexpr ExportName<JournalCalls> kJournalCalls{"fake_journal_calls"};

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
