/*
 * Builds TReportMeter blocks in memory the way the plug-ins fill them: a zeroed block, a cell
 * buffer it points into, and setters that convert UTF-8 to Windows-1251 and cut texts to their
 * field sizes.
 */
#pragma once
// Report blocks for the tests: a zeroed block with its own cell table.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/report.h"
#include "platform/bounded_text.h"
#include "platform/cp1251.h"

namespace varkell::report::testing {

struct BlockWithCells {
    std::unique_ptr<TReportMeter> block = std::make_unique<TReportMeter>();
    // Row-major cell storage with full rows of kReportRowSize bytes, whatever the column count;
    // block->Cells points into it.
    std::vector<char> cells;

    BlockWithCells(ReportKind kind, ReportTarget target, int rows, int columns) {
        std::memset(block.get(), 0, sizeof(TReportMeter));
        block->ReportKind = static_cast<int32_t>(kind);
        block->OutputTarget = static_cast<uint8_t>(target);
        block->RowCount = rows;
        block->ColumnCount = columns;
        // Negative row counts give no buffer, and then Cells is null, so a block with zero rows
        // has no cell table.
        cells.assign(static_cast<std::size_t>(rows > 0 ? rows : 0) * kReportRowSize, '\0');
        block->Cells = cells.empty() ? nullptr : cells.data();
    }
    // Texts are given in UTF-8 and stored as the plug-ins store them.
    void cell(int row, int column, const std::string& utf8) {
        // No bounds check: row and column must lie inside the rows allocated and the row size.
        platform::copyToField(cells.data() + row * kReportRowSize + column * kReportCellSize, kReportCellSize,
                              platform::utf8ToCp1251Lossy(utf8));
    }
    void row(int row, const std::vector<std::string>& texts) {
        for (std::size_t c = 0; c < texts.size(); ++c) cell(row, static_cast<int>(c), texts[c]);
    }
    void title(const std::string& utf8) {
        // Title and Designation are filled by the short-string helper rather than copyToField,
        // unlike cells and FactoryNumber.
        platform::copyToShortString(block->Title, kReportTextSize, platform::utf8ToCp1251Lossy(utf8));
    }
    void designation(const std::string& utf8) {
        platform::copyToShortString(block->Designation, kReportTextSize, platform::utf8ToCp1251Lossy(utf8));
    }
};

}  // namespace varkell::report::testing
