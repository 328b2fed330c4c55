#pragma once
// The report block a plug-in hands to the report library, and its cell
// table. The plug-in keeps both between reports; every report starts from a
// zeroed block. The cell table of a full profile report is 18,001 rows of
// 64 KiB: it is taken zeroed from the system, so only the rows' used cells
// ever become resident.

#include <QTreeWidget>

#include <cstddef>
#include <memory>
#include <string_view>

#include "interfaces/report.h"

namespace varkell::visual {

class ReportBlock {
public:
    ReportBlock();
    ~ReportBlock();
    ReportBlock(const ReportBlock&) = delete;
    ReportBlock& operator=(const ReportBlock&) = delete;

    // Zeroes the whole block (the cell table stays until setRows) and sets the
    // output target.
    void reset(ReportTarget target);
    TReportMeter& block() { return *block_; }
    const TReportMeter& block() const { return *block_; }

    // Gives the block `rows` empty rows and the column count. When the memory
    // cannot be had: the message "Недостаточно памяти для отчета!", no rows,
    // and false.
    bool setRows(int rows, int columns);
    // A cell's Windows-1251 text, cut to 255 bytes; outside the table: nothing.
    void setCell(int row, int column, std::string_view cp1251);
    std::string_view cell(int row, int column) const;
    // The rows of a list view: column 0 its caption, column c its sub-item
    // c - 1, for c below `columns`; the rows a list has, at most
    // kMaxReportRows. False when the table could not be had.
    bool copyList(const QTreeWidget& list, int columns);

    // The length-prefixed texts, given in UTF-8.
    void setTitle(std::string_view utf8);
    void setDesignation(std::string_view utf8);
    // The NUL-terminated numbers, given in Windows-1251.
    void setNumbers(std::string_view subscriberCp1251, std::string_view factoryCp1251);

private:
    void releaseCells();

    std::unique_ptr<TReportMeter> block_;
    char* cells_ = nullptr;
    int rows_ = 0;
};

}  // namespace varkell::visual
