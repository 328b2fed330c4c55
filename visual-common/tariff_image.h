#pragma once
// The tariff image: the in-memory tariff program of every plug-in, laid out
// exactly as one record of a tariff-template file (*.tp), 18,448 bytes.

#include <cstddef>
#include <cstdint>

#include "interfaces/device_records.h"

namespace varkell::visual {

inline constexpr std::size_t kTariffMonths = 12;
inline constexpr std::size_t kTariffDayTypes = 4;         // DayType 0..3
inline constexpr std::size_t kSpecialDatesPerMonth = 32;

struct TarifTemplateFile {
    uint8_t Head[16];  // kept as read; no plug-in interprets it
    DaySchedule Days[kTariffMonths][kTariffDayTypes];               // [month - 1][day type]
    SpecialDateEntry Dates[kTariffMonths][kSpecialDatesPerMonth];  // [month - 1][entry]
};
static_assert(sizeof(TarifTemplateFile) == 18'448);
static_assert(offsetof(TarifTemplateFile, Days) == 16);
static_assert(offsetof(TarifTemplateFile, Days[0][1]) == 16 + 256);
static_assert(offsetof(TarifTemplateFile, Days[1][0]) == 16 + 1024);
static_assert(offsetof(TarifTemplateFile, Dates) == 12'304);
static_assert(offsetof(TarifTemplateFile, Dates[1][0]) == 12'304 + 512);
static_assert(offsetof(TarifTemplateFile, Dates[0][1]) == 12'304 + 16);

}  // namespace varkell::visual
