/*
 * Finds, checks and loads the report library under the program folder. checkPresent accepts only a
 * regular file. load opens it, resolves the entry point and then calls release, so the library
 * stays loaded after the wrapper goes away.
 */
#include "visual-common/report/report_library.h"

#include <sys/stat.h>

#include "platform/cp1251.h"
#include "platform/dynamic_library.h"
#include "visual-common/controls/page_messages.h"

namespace varkell::visual {

std::string ReportLibrary::path() const { return platform::joinPath(programFolder_, "Reports", "Report.so"); }

bool ReportLibrary::checkPresent() const {
    struct stat info {};
    if (::stat(path().c_str(), &info) == 0 && S_ISREG(info.st_mode)) return true;
    showPlainMessage("Ошибка! Библиотеки отчета не существует!");
    return false;
}

report_api::SetReport* ReportLibrary::load() const {
    std::optional<platform::DynamicLibrary> library = platform::DynamicLibrary::open(path());
    if (!library) return nullptr;
    report_api::SetReport* setReport = library->resolve(report_api::kSetReport);
    // Without release the returned function pointer would outlive its library.
    library->release();
    return setReport;
}

}  // namespace varkell::visual
