// The exports of Reports/Report.so.

#include <cstdio>
#include <exception>
#include <string>

#include "interfaces/report.h"
#include "outside/report/report_content.h"
#include "outside/report/report_output.h"

// Checks the report block, builds the content and delivers it to the block's target. A refused
// block returns kBadBlock and any exception returns kWriteFailed, so no exception leaves the
// export.
VARKELL_EXPORT uint8_t _SetReport(varkell::TReportMeter* report) {
    using namespace varkell;
    try {
        std::string refusal;
        std::unique_ptr<report::ReportInput> input = report::readReportBlock(report, &refusal);
        if (!input) {
            std::fprintf(stderr, "Report: block refused: %s\n", refusal.c_str());
            return report_api::kBadBlock;
        }
        // The target is copied out before the input is moved into buildContent.
        const ReportTarget target = input->target;
        const report::ReportContent content = report::buildContent(std::move(*input));
        // Frees the moved-from input before delivery begins.
        input.reset();
        return report::deliverReport(content, target);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "Report: %s\n", error.what());
        return report_api::kWriteFailed;
    } catch (...) {
        return report_api::kWriteFailed;
    }
}
VARKELL_CHECK_EXPORT(varkell::report_api::kSetReport, _SetReport);
