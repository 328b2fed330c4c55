#pragma once
// Paper and PDF: the report laid out page by page on any paged device (the
// printer of the print preview, or a PDF writer). Tables repeat their header
// row on every page they continue on.

#include <QPagedPaintDevice>

#include <string>

#include "outside/report/report_content.h"

namespace varkell::report {

void paintReport(const ReportContent& content, QPagedPaintDevice& device);

// The prepared report saved as a PDF file (A4).
bool writePdf(const ReportContent& content, const std::string& path, std::string* error);

}  // namespace varkell::report
