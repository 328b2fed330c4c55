#pragma once
// The tariff program between the meter and a tariff image: one schedule, the
// year's special dates, or the whole program in its 38 steps. Each call goes
// through the device-result check; a missing export ends the transfer.
// No widgets: the tariff pages and the settings report both use it, each
// with its own image.

#include <cstdint>
#include <functional>

#include "interfaces/device_records.h"
#include "visual-common/device/device_facade.h"
#include "interfaces/tariff_image.h"
#include "visual-nr/page_services.h"

namespace varkell::nr_visual {

struct TariffLink {
    const visual::DeviceFacade* device = nullptr;
    std::function<bool(uint8_t result)> check;
    // The host's progress: 0 starts, 100 ends, other values add.
    std::function<void(double)> progress;
    // The plug-in's copy of the meter description: _ReLoadTarifProgram puts
    // the tariffs now in use into its first byte.
    MeterDescriptionNr* description = nullptr;
};

// The link of the plug-in (or a test) behind the pages.
TariffLink tariffLink(PageServices& services);

enum class Transfer {
    Done,
    Failed,   // the device answered an error (already shown and journalled)
    Missing,  // the export is missing: the transfer ends silently
};

Transfer loadSchedule(const TariffLink& link, int month, DayType dayType, DaySchedule& into);
Transfer saveSchedule(const TariffLink& link, int month, DayType dayType, DaySchedule& schedule);
// Block 1 of the image: all special dates of the year.
Transfer loadSpecialDates(const TariffLink& link, visual::SpecialDateBlock& into);
Transfer saveSpecialDates(const TariffLink& link, visual::SpecialDateBlock& dates);
// Makes the meter apply what was written; its tariff count lands in the
// description.
Transfer reloadTariffProgram(const TariffLink& link);

// ReadAllTarifProgramm into `into`: the image is zeroed (head included), then
// the special-day schedule, the working, Saturday and Sunday schedules of
// every month and the year's dates are read, the progress advancing by
// 100/38 after each; 255 when all were read, 36 at the first failure or
// missing export (what was read stays).
uint8_t readTariffProgram(const TariffLink& link, visual::TarifTemplateFile& into);
// The same 38 writes from `image`, then _ReLoadTarifProgram; Done only when
// every step succeeded.
Transfer writeTariffProgram(const TariffLink& link, visual::TarifTemplateFile& image);

}  // namespace varkell::nr_visual
