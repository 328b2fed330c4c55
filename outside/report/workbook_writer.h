#pragma once
// The Excel target: the report as an .xlsx workbook of one sheet.

#include <optional>
#include <string>

#include "outside/report/report_content.h"

namespace varkell::report {

// A value cell's text as the sheet keeps it: the number and the decimals
// that show it again.
struct SheetNumber {
    double value;
    int decimals;
};

// The number a value text stands for, only when the number shown with its
// decimals gives the same text back ("12.5000", "-3", "0,25" with the
// reader's decimal separator); texts that would change ("007", "01.11",
// "-0", "1e5", more than 15 digits) are none.
std::optional<SheetNumber> sheetNumber(const std::string& text);

// Cells of value columns that are numbers become numeric cells shown with
// their own decimals, every other cell stays text. The file replaces `path`
// as a file the user chose.
bool writeWorkbook(const ReportContent& content, const std::string& path, std::string* error);

}  // namespace varkell::report
