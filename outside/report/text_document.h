#pragma once
// The Word target: the report as an OpenDocument text, through Qt's own
// OpenDocument writer.

#include <string>

#include "outside/report/report_content.h"

namespace varkell::report {

// The file replaces `path` as a file the user chose.
bool writeOpenDocument(const ReportContent& content, const std::string& path, std::string* error);

}  // namespace varkell::report
