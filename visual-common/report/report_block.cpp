/*
 * Owns a report block and a row-major table of fixed-size cells that the block points at. setRows
 * replaces the table and keeps the block's Cells, RowCount and ColumnCount in step with it.
 * setCell and cell find a cell at row * kReportRowSize + column * kReportCellSize and ignore
 * positions outside the table. copyList fills the table from a tree widget, converting each text
 * to Windows-1251.
 */
#include "visual-common/report/report_block.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/bounded_text.h"
#include "platform/cp1251.h"
#include "platform/qt_text.h"
#include "visual-common/controls/page_messages.h"

namespace varkell::visual {

ReportBlock::ReportBlock() : block_(std::make_unique<TReportMeter>()) { reset(ReportTarget::Print); }

ReportBlock::~ReportBlock() { releaseCells(); }

void ReportBlock::releaseCells() {
    // The table comes from calloc, so it is given back with free; freeing null does nothing.
    std::free(cells_);
    cells_ = nullptr;
    rows_ = 0;
}

void ReportBlock::reset(ReportTarget target) {
    // Zeroing also clears Cells, so the pointer is set back to the table kept from the last
    // setRows, while RowCount stays 0.
    std::memset(block_.get(), 0, sizeof(TReportMeter));
    block_->OutputTarget = static_cast<uint8_t>(target);
    block_->Cells = cells_;
    block_->RowCount = 0;
}

bool ReportBlock::setRows(int rows, int columns) {
    releaseCells();
    // The block must not keep pointing at the freed table, even if the allocation below fails.
    block_->Cells = nullptr;
    block_->RowCount = 0;
    // The column count is kept within 0..kReportColumns, and copyList loops over this clamped
    // value, not its argument.
    block_->ColumnCount = std::clamp(columns, 0, static_cast<int>(kReportColumns));
    // A negative count becomes 0, and a larger one is cut to kMaxReportRows, so copyList of a
    // longer list reports only its first rows.
    rows = std::clamp(rows, 0, kMaxReportRows);
    if (rows == 0) return true;
    // calloc of this size comes straight from the system as untouched zero
    // pages: only the cells written take memory.
    cells_ = static_cast<char*>(std::calloc(static_cast<std::size_t>(rows), kReportRowSize));
    if (cells_ == nullptr) {
        showPlainMessage("Недостаточно памяти для отчета!");
        return false;
    }
    rows_ = rows;
    block_->Cells = cells_;
    block_->RowCount = rows;
    return true;
}

void ReportBlock::setCell(int row, int column, std::string_view cp1251) {
    // The row is checked against the clamped rows_, and the column against kReportColumns rather
    // than ColumnCount.
    if (cells_ == nullptr || row < 0 || row >= rows_ || column < 0 || column >= static_cast<int>(kReportColumns)) return;
    char* cell = cells_ + static_cast<std::size_t>(row) * kReportRowSize + static_cast<std::size_t>(column) * kReportCellSize;
    platform::copyToField(cell, kReportCellSize, cp1251);
}

std::string_view ReportBlock::cell(int row, int column) const {
    if (cells_ == nullptr || row < 0 || row >= rows_ || column < 0 || column >= static_cast<int>(kReportColumns)) return {};
    return platform::fieldText(
        cells_ + static_cast<std::size_t>(row) * kReportRowSize + static_cast<std::size_t>(column) * kReportCellSize,
        kReportCellSize);
}

bool ReportBlock::copyList(const QTreeWidget& list, int columns) {
    if (!setRows(list.topLevelItemCount(), columns)) return false;
    for (int r = 0; r < rows_; ++r) {
        const QTreeWidgetItem* item = list.topLevelItem(r);
        for (int c = 0; c < block_->ColumnCount; ++c) {
            const QByteArray text = platform::toCp1251(item->text(c));
            setCell(r, c, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        }
    }
    return true;
}

void ReportBlock::setTitle(std::string_view utf8) {
    platform::copyToShortString(block_->Title, kReportTextSize, platform::utf8ToCp1251Lossy(utf8));
}

void ReportBlock::setDesignation(std::string_view utf8) {
    platform::copyToShortString(block_->Designation, kReportTextSize, platform::utf8ToCp1251Lossy(utf8));
}

void ReportBlock::setNumbers(std::string_view subscriberCp1251, std::string_view factoryCp1251) {
    platform::copyToField(block_->SubscriberNumber, kReportTextSize, subscriberCp1251);
    platform::copyToField(block_->FactoryNumber, kReportTextSize, factoryCp1251);
}

}  // namespace varkell::visual
