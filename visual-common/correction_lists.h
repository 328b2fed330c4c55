#pragma once
// The clock-correction table as the clock-correction pages show it.

#include <QStringList>

#include <cstddef>
#include <optional>

#include "interfaces/device_records.h"

namespace varkell::visual {

// The clock-correction lists: quartz periods and corrections of the rows up
// to the first row with period 0, as fixed-point texts with the system's
// decimal separator.
struct CorrectionLists {
    QStringList periods;
    QStringList corrections;
};
CorrectionLists correctionLists(const ClockCorrectionEntry* rows, std::size_t count);

// The row among the listed ones (those before the first row with period 0)
// whose code is `code`; rows past the list's end are never taken, whatever
// their zeroed codes say.
std::optional<std::size_t> findCorrectionRow(const ClockCorrectionEntry* rows, std::size_t count,
                                             uint8_t code);

}  // namespace varkell::visual
