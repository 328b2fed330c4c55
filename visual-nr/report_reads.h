#pragma once
// The meter reads of the reports, through the device library.

#include <functional>

#include "visual-common/device/device_facade.h"
#include "visual-nr/nr_reports.h"

namespace varkell::nr_visual {

// Reads through `device`, every result through `check`; the numbers land in
// `meter`. The whole-program read is left to the caller.
ReportReads deviceReportReads(const visual::DeviceFacade& device, std::function<bool(uint8_t)> check,
                              MeterDescriptionNr& meter);

}  // namespace varkell::nr_visual
