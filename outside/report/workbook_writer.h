#pragma once
// The Excel target: the report as an .xlsx workbook of one sheet.

#include <string>

#include "outside/report/report_content.h"

namespace varkell::report {

// Numbers in the cells become numeric cells, every other cell stays text.
bool writeWorkbook(const ReportContent& content, const std::string& path, std::string* error);

}  // namespace varkell::report
