#pragma once
// What the pages compute on entry from the meter description and the meter
// clock: the date lists, the list columns, the tariffs offered and the boxes
// shown. Pure functions; the pages put the results into their controls.

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "interfaces/device_records.h"
#include "visual-common/values/correction_lists.h"

namespace varkell::nr_visual {

// The tariffs in use (FullMeterConfig byte 0), bounded to the 8 a meter has.
int tariffsInUse(const MeterDescriptionNr& meter);

// The tariffs the schedule editor offers: 4 for a core-1 meter, else 8.
int editorTariffs(const MeterDescriptionNr& meter);

// The 45 dates of the daily values: the meter clock's date minus 1 .. 45 days.
std::vector<DateTime> dailyDates(DateTime meterClock);
// The last days of the 13 months before the meter clock's month, newest first.
std::vector<DateTime> monthEnds(DateTime meterClock);

// Columns of the energy lists: "Дата", "Т<n>, кВт*ч" per tariff, and
// "Сумма, кВт*ч" when more than one tariff is in use.
QStringList energyColumns(int tariffs);
// The tariff list of the previous day's maxima; nullopt leaves it unchanged.
std::optional<QStringList> dayMaximaTariffs(int tariffs);

// Number of tariff boxes shown on the limit pages, and whether the
// read-all box is.
struct LimitBoxes {
    int tariffBoxes = 0;
    bool allBox = true;
};
LimitBoxes limitBoxes(int tariffs);

using visual::CorrectionLists;
using visual::correctionLists;
using visual::fixedText;

}  // namespace varkell::nr_visual
