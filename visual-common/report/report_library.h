#pragma once
// The outside report library "<program>/Reports/Report.so": looked for before
// every report and loaded anew each time; it is never unloaded (it brings Qt
// code of its own, and a report may have left windows of it behind).

#include <string>

#include "interfaces/report.h"

namespace varkell::visual {

class ReportLibrary {
public:
    explicit ReportLibrary(std::string programFolder) : programFolder_(std::move(programFolder)) {}
    void setProgramFolder(std::string programFolder) { programFolder_ = std::move(programFolder); }

    std::string path() const;
    // False after the message "Ошибка! Библиотеки отчета не существует!" when
    // the file is not there.
    bool checkPresent() const;
    // _SetReport of a fresh load; nullptr, without a message, when the file
    // does not load or lacks the export.
    report_api::SetReport* load() const;

private:
    std::string programFolder_;
};

}  // namespace varkell::visual
