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

// `value` in fixed-point form with `decimals` decimals after rounding to
// `precision` significant digits (exponent form when its whole part has more
// digits), with the locale's decimal separator.
QString fixedText(double value, int precision, int decimals, const QLocale& locale);

// The clock-correction lists: quartz periods and corrections of the rows up
// to the first row with period 0, as fixed-point texts (7 significant digits
// and 2 decimals, 3 and 1) with the locale's decimal separator (the system's
// unless the program chose another).
struct CorrectionLists {
    QStringList periods;
    QStringList corrections;
};
CorrectionLists correctionLists(const ClockCorrectionEntry* rows, std::size_t count,
                                const QLocale& locale = QLocale());

}  // namespace varkell::nr_visual
