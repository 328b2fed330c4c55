#pragma once
// The clock-correction table as the clock-correction pages show it.

#include <QLocale>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>

#include "interfaces/device_records.h"

namespace varkell::visual {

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

// The row among the listed ones (those before the first row with period 0)
// whose code is `code`; rows past the list's end are never taken, whatever
// their zeroed codes say.
std::optional<std::size_t> findCorrectionRow(const ClockCorrectionEntry* rows, std::size_t count,
                                             uint8_t code);

}  // namespace varkell::visual
