#pragma once
// Paper and PDF: the report laid out page by page on any paged device (the
// printer of the print preview, or a PDF writer). Tables repeat their header
// row on every page they continue on.

#include <QPageLayout>
#include <QPagedPaintDevice>

#include <string>

#include "outside/report/report_content.h"

namespace varkell::report {

// The page a report is laid out on, for the print preview's printer and the
// PDF alike, so that both break the pages at the same rows: A4 portrait,
// 15 mm margins, 300 dots per inch.
QPageLayout reportPageLayout();
inline constexpr int kReportResolution = 300;

void paintReport(const ReportContent& content, QPagedPaintDevice& device);

// The prepared report saved as a PDF file on `layout` (at kReportResolution);
// the file replaces `path` as a file the user chose.
bool writePdf(const ReportContent& content, const std::string& path, std::string* error);
bool writePdf(const ReportContent& content, const std::string& path, const QPageLayout& layout, std::string* error);

}  // namespace varkell::report
