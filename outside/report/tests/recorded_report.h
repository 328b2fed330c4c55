/*
 * Parses the file the recording double appends to: each report is the raw bytes of a TReportMeter,
 * followed, when its Cells pointer was non-null and ColumnCount positive, by RowCount rows of
 * ColumnCount cells of kReportCellSize bytes each.
 */
#pragma once
// Reads back what the recording double of the report library wrote.

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/report.h"

namespace varkell::report::testing {

// The block is held on the heap; its Cells field still holds the pointer from the recording
// process and only tells whether cells followed.
struct RecordedReport {
    std::unique_ptr<TReportMeter> block = std::make_unique<TReportMeter>();
    std::vector<std::vector<std::string>> cells;  // Windows-1251
};

inline std::vector<RecordedReport> readRecordedReports(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<RecordedReport> reports;
    std::size_t at = 0;
    // Stops as soon as fewer bytes than one block remain, so trailing bytes shorter than a block
    // are ignored; a missing file reads as empty and gives no reports.
    while (at + sizeof(TReportMeter) <= data.size()) {
        RecordedReport report;
        std::memcpy(report.block.get(), data.data() + at, sizeof(TReportMeter));
        at += sizeof(TReportMeter);
        const TReportMeter& block = *report.block;
        if (block.Cells != nullptr && block.ColumnCount > 0) {
            for (int32_t r = 0; r < block.RowCount; ++r) {
                std::vector<std::string> row;
                for (int32_t c = 0; c < block.ColumnCount; ++c) {
                    // Each cell is read as a NUL-terminated string from its start, then the
                    // position moves by the full cell size.
                    row.emplace_back(data.c_str() + at);
                    at += kReportCellSize;
                }
                report.cells.push_back(std::move(row));
            }
        }
        reports.push_back(std::move(report));
    }
    return reports;
}

}  // namespace varkell::report::testing
