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
inline constexpr std::size_t kTemplateHeadSize = 16;

struct TarifTemplateFile {
    uint8_t Head[kTemplateHeadSize];  // kept as read; no plug-in interprets it
    DaySchedule Days[kTariffMonths][kTariffDayTypes];               // [month - 1][day type]
    SpecialDateEntry Dates[kTariffMonths][kSpecialDatesPerMonth];  // [month - 1][entry]
};
inline constexpr std::size_t kTemplateFileSize = 18'448;
static_assert(sizeof(TarifTemplateFile) == kTemplateFileSize);
static_assert(offsetof(TarifTemplateFile, Days) == 16);
static_assert(offsetof(TarifTemplateFile, Days[0][1]) == 16 + 256);
static_assert(offsetof(TarifTemplateFile, Days[1][0]) == 16 + 1024);
static_assert(offsetof(TarifTemplateFile, Dates) == 12'304);
static_assert(offsetof(TarifTemplateFile, Dates[1][0]) == 12'304 + 512);
static_assert(offsetof(TarifTemplateFile, Dates[0][1]) == 12'304 + 16);

using SpecialDateBlock = SpecialDateEntry[kSpecialDatesPerMonth];

// Byte offsets in the image and in a template file; month 1..12, day type 0..3,
// entry 0..31.
constexpr std::size_t scheduleOffset(int month, int dayType) {
    return offsetof(TarifTemplateFile, Days) + static_cast<std::size_t>(month - 1) * kTariffDayTypes * sizeof(DaySchedule) +
           static_cast<std::size_t>(dayType) * sizeof(DaySchedule);
}
constexpr std::size_t specialDateOffset(int month, int entry) {
    return offsetof(TarifTemplateFile, Dates) +
           static_cast<std::size_t>(month - 1) * kSpecialDatesPerMonth * sizeof(SpecialDateEntry) +
           static_cast<std::size_t>(entry) * sizeof(SpecialDateEntry);
}
static_assert(scheduleOffset(12, 3) + sizeof(DaySchedule) == offsetof(TarifTemplateFile, Dates));
static_assert(specialDateOffset(12, 31) + sizeof(SpecialDateEntry) == kTemplateFileSize);

// The schedule of (month 1..12, day type) and the date block of a month; the
// caller keeps month and day type in range.
inline DaySchedule& scheduleOf(TarifTemplateFile& image, int month, DayType dayType) {
    return image.Days[month - 1][static_cast<std::size_t>(dayType)];
}
inline const DaySchedule& scheduleOf(const TarifTemplateFile& image, int month, DayType dayType) {
    return image.Days[month - 1][static_cast<std::size_t>(dayType)];
}
inline SpecialDateBlock& datesOf(TarifTemplateFile& image, int month) { return image.Dates[month - 1]; }
inline const SpecialDateBlock& datesOf(const TarifTemplateFile& image, int month) { return image.Dates[month - 1]; }

}  // namespace varkell::visual
