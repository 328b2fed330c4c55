#pragma once
// The tariff program between a JX meter and a tariff image: one schedule, one
// month's special dates, the tariff-count code, and the whole program in its
// 48 steps. Each call goes through the plug-in's result check; a missing
// export ends the transfer. No widgets: the tariff pages and the settings
// report both use it.

#include <cstdint>
#include <span>

#include "interfaces/device_records.h"
#include "interfaces/tariff_image.h"
#include "visual-common/tariff/tariff_rules.h"
#include "visual-jx/generation.h"

namespace varkell::jx_visual {

class VisualJx;

// The JX tariff rules of a generation (8 or 4 special dates a month).
const visual::TariffRules& tariffRules(const Generation& generation);

enum class Transfer {
    Done,
    Failed,   // the device answered an error (already shown and journalled)
    Missing,  // the export is missing
};

// The tariff-count code of schedules: their highest tariff in slots 0..11
// minus 1, 0 when none is above 1.
uint8_t tariffCode(std::span<const DaySchedule* const> days);
// ... of the 12 schedules of a day type, and of the 36 of day types 1..3.
uint8_t tariffCodeOfDayType(const visual::TarifTemplateFile& image, DayType dayType);
uint8_t tariffCodeOfProgram(const visual::TarifTemplateFile& image);

class TariffLink {
public:
    explicit TariffLink(VisualJx& plugin);

    const visual::TariffRules& rules() const;
    void progress(double x) const;

    Transfer loadSchedule(int month, DayType dayType, DaySchedule& into) const;
    Transfer saveSchedule(int month, DayType dayType, DaySchedule& schedule) const;
    Transfer loadDates(int month, visual::SpecialDateBlock& into) const;
    Transfer saveDates(int month, visual::SpecialDateBlock& dates) const;
    // The meter configuration's first byte takes `code`, then
    // _WriteConfiguration sends it with the switches the meter has and the
    // decimal point kept.
    Transfer writeTariffCode(uint8_t code) const;
    // Makes the meter apply what was written.
    Transfer reload() const;
    // The end of a whole read: the read line of the page shown and
    // "Чтение произведено успешно!".
    void readFinished() const;

private:
    VisualJx& plugin_;
};

// ReadAllTarifProgramm: the image is zeroed (head included), then the
// working, Saturday and Sunday schedules of every month and the 12 date
// blocks are read, the progress advancing by 100/48 after each; after the
// last one progress 100, the read line and the success message, and 255.
// 36 at the first failure or missing export (what was read stays).
uint8_t readTariffProgram(const TariffLink& link, visual::TarifTemplateFile& into);

enum class ProgramWrite {
    Done,
    Refused,  // the image does not fit the meter: nothing was sent
    Ended,    // a step failed or an export is missing
};
// The whole program: the tariff-count code (higher or lower), 36 schedules,
// one 00:00 point a day, 12 date blocks, _ReLoadTarifProgram.
ProgramWrite writeTariffProgram(const TariffLink& link, visual::TarifTemplateFile& image);

}  // namespace varkell::jx_visual
