// A recording double of Reports/Report.so for the plug-in tests: _SetReport
// appends the block and its cells to the file VARKELL_REPORT_RECORD names
// and answers VARKELL_REPORT_ANSWER (255 when unset).

#include <cstdio>
#include <cstdlib>

#include "interfaces/report.h"

VARKELL_EXPORT uint8_t _SetReport(varkell::TReportMeter* report) {
    const char* answer = std::getenv("VARKELL_REPORT_ANSWER");
    const char* path = std::getenv("VARKELL_REPORT_RECORD");
    if (report == nullptr || path == nullptr) return 10;
    std::FILE* file = std::fopen(path, "ab");
    if (file == nullptr) return 35;
    std::fwrite(report, sizeof *report, 1, file);
    if (report->Cells != nullptr && report->ColumnCount > 0) {
        for (int32_t r = 0; r < report->RowCount; ++r) {
            std::fwrite(report->Cells + static_cast<std::size_t>(r) * varkell::kReportRowSize,
                        static_cast<std::size_t>(report->ColumnCount) * varkell::kReportCellSize, 1, file);
        }
    }
    std::fclose(file);
    return answer != nullptr ? static_cast<uint8_t>(std::atoi(answer)) : 255;
}
VARKELL_CHECK_EXPORT(varkell::report_api::kSetReport, _SetReport);
