#pragma once
// The plug-in's meter data store (NR form): what the pages read from the
// meter and keep for the other pages, the reports and the exports. Its
// sub-records are the device library's records and the template-file record,
// so they keep their exact layouts.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "interfaces/device_records.h"
#include "interfaces/tariff_image.h"

namespace varkell::nr_visual {

inline constexpr std::size_t kDayRecords = 45;
inline constexpr std::size_t kDayValues = 9;  // the date, then tariffs 1..8
inline constexpr std::size_t kProfileRecords = 18'001;

struct TMeterDevice {
    uint8_t Head[1'624];  // kept for the layout; this plug-in neither writes nor reads it
    double Days[kDayRecords][kDayValues];
    PeriodEnergy Profile[kProfileRecords];
    int32_t ProfileCount;
    double Powers[3];
    int32_t NewAddress;
    uint8_t Battery;
    double Correction;  // seconds per day of the chosen clock-correction row
    visual::TarifTemplateFile Tariff;
    JournalEntry Journal[kJournalLines];
};
static_assert(sizeof(TMeterDevice) == 612'856);
static_assert(offsetof(TMeterDevice, Days) == 1'624);
static_assert(offsetof(TMeterDevice, Profile) == 1'624 + 3'240);
static_assert(offsetof(TMeterDevice, ProfileCount) == 1'624 + 3'240 + 576'032);
static_assert(offsetof(TMeterDevice, Powers) == 580'904);
static_assert(offsetof(TMeterDevice, NewAddress) == 580'928);
static_assert(offsetof(TMeterDevice, Battery) == 580'932);
static_assert(offsetof(TMeterDevice, Correction) == 580'936);
static_assert(offsetof(TMeterDevice, Tariff) == 580'944);
static_assert(offsetof(TMeterDevice, Journal) == 580'944 + 18'448);

// The energy lists of the daily-values and month-end pages as they were
// read, each row with its date beside it (so nothing has to read a date back
// from a list text), kept beside TMeterDevice for the reports.
struct EnergyListRow {
    DateTime Date = 0.0;
    // Tariffs 1..tariffs, then the sum when more than one tariff is in use;
    // a read that failed part way leaves the row short.
    std::vector<double> Values;
};
struct EnergyLists {
    int32_t Tariffs = 0;  // tariffs in use when the lists were read
    std::vector<EnergyListRow> Days;
    std::vector<EnergyListRow> Months;
};

}  // namespace varkell::nr_visual
