#pragma once
// Where a report goes: paper through the print preview (which also saves the
// prepared report as PDF), or an OpenDocument text or workbook saved where
// the user chooses and then opened with the desktop's default application.
//
// Test mode: when VARKELL_REPORT_OUT names a folder, nothing is asked or
// opened; the report is written there as report.pdf (paper), report.odt or
// report.xlsx.

#include <cstdint>
#include <string>

#include "outside/report/report_content.h"

class QPrinter;

namespace varkell::report {

inline constexpr const char* kTestFolderVariable = "VARKELL_REPORT_OUT";

// 255 when the report was produced, the user cancelled, or the user was
// told (naming the file and the reason) why the chosen file could not be
// written; kWriteFailed when no user interface runs in this process, or a
// file of the test mode could not be written.
uint8_t deliverReport(const ReportContent& content, ReportTarget target);

// The print preview's printer set to the page of the saved PDF, so that the
// preview, the print and the PDF have the same pages.
void preparePrinter(QPrinter& printer);

}  // namespace varkell::report
