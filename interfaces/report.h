#pragma once
// Report library (Reports/Report.so): turns a report block into a printed
// report, an OpenDocument text or an Excel workbook. The NR and JX plug-ins
// load it anew for every report.

#include <cstdint>

#include "interfaces/export.h"

namespace varkell {

// The report block the plug-ins fill (declared with the report library).
struct TReportMeter;

namespace report_api {

// Produces the report described by the block. 255 produced; any other value
// is a failure code.
using SetReport = uint8_t(TReportMeter* report);

inline constexpr ExportName<SetReport> kSetReport{"_SetReport"};

}  // namespace report_api
}  // namespace varkell
