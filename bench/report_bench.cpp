// A profile report of 18,001 records through Reports/Report.so to each
// target (ODT, XLSX, PDF) in the library's test mode, and the profile
// exchange-file export of the same records. Each case runs in a child
// process of its own, so that its peak resident memory is its own.
// Goals: each report under 5 s and under 250 MB; the export under 0.5 s.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/report.h"
#include "platform/date_time.h"
#include "platform/dynamic_library.h"
#include "visual-common/profile/profile_export.h"
#include "visual-common/report/report_block.h"

namespace {

using namespace varkell;
using SteadyClock = std::chrono::steady_clock;

constexpr int kRecords = kMaxReportRows;  // 18,001
// The end of the first half-hour interval; every record's times are counted from it.
const DateTime kFirstEnd = *platform::makeDateTime({2024, 1, 1, 0, 30, 0, 0});

// Records end one half hour apart, a DateTime step of 1/48 day, so record 48 ends one day after
// record 0. Each starts 1/48 day before its end.
std::vector<PeriodEnergy> profile() {
    std::vector<PeriodEnergy> records(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        records[i].End = kFirstEnd + i / 48.0;
        records[i].Start = records[i].End - 1.0 / 48.0;
        // (i*37) % 900 stays in 0..899, so the energy stays in 250..1149.
        records[i].Energy = 250.0 + (i * 37) % 900;
        // Records 0, 97, 194, … get status 3, which the report marks with "v".
        records[i].Status = i % 97 == 0 ? 3 : 0;
    }
    return records;
}

// The block a profile page hands over: date, time, energy, status per row.
void fillProfileBlock(visual::ReportBlock& report, ReportTarget target, const std::vector<PeriodEnergy>& records) {
    // reset comes first, so the block starts empty for the chosen target.
    report.reset(target);
    TReportMeter& block = report.block();
    block.ReportKind = static_cast<int32_t>(ReportKind::EnergyProfile);
    block.MeterFamily = 2;
    block.ConfigCopy[0] = 4;
    block.PeriodFrom = records.front().Start;
    block.PeriodTo = records.back().End;
    report.setDesignation("НР4410 0.5 230В 10-100А 3ф.4пр. 4Т 21 Ш31 S");
    report.setNumbers("", "01234567");
    report.setRows(kRecords, 4);
    // The longest text is the 10-character date; the energy is at most 1149/500, printed as
    // "2.2980".
    char text[32];
    for (int r = 0; r < kRecords; ++r) {
        const platform::CalendarTime t = platform::splitDateTime(records[r].End);
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", t.day, t.month, t.year);
        report.setCell(r, 0, text);
        std::snprintf(text, sizeof text, "%02d:%02d", t.hour, t.minute);
        report.setCell(r, 1, text);
        std::snprintf(text, sizeof text, "%.4f", records[r].Energy / 500.0);
        report.setCell(r, 2, text);
        report.setCell(r, 3, records[r].Status == 3 ? "v" : " ");
    }
}

struct Figures {
    double seconds = 0.0;
    bool ok = false;
};

// Runs `work` in a child; prints its time and the child's peak memory.
void measure(const char* name, double goalSeconds, const std::function<Figures()>& work) {
    int channel[2];
    if (pipe(channel) != 0) return;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const Figures figures = work();
        [[maybe_unused]] const auto written = write(channel[1], &figures, sizeof figures);
        // _exit ends the child without running the exit handlers of the copy it inherited.
        _exit(0);
    }
    close(channel[1]);
    Figures figures;
    // If the child ends before writing, the read comes up short and the line shows FAILED with 0
    // s.
    const bool got = read(channel[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
    close(channel[0]);
    int status = 0;
    rusage usage{};
    // wait4 hands back the child's own usage; ru_maxrss is in kilobytes on Linux, hence the
    // division to MB.
    wait4(child, &status, 0, &usage);
    const double peakMb = usage.ru_maxrss / 1024.0;
    std::printf("%-22s %8.3f s  (goal %.1f s)  peak %7.1f MB%s\n", name, figures.seconds, goalSeconds, peakMb,
                got && figures.ok ? "" : "  FAILED");
}

// Runs in the child, so the QApplication and the environment change stay in that process. The
// timed span covers building the records and the block and the library call, but not loading the
// library.
Figures runReport(ReportTarget target, const std::string& folder) {
    int argc = 1;
    char program[] = "report_bench";
    char* argv[] = {program, nullptr};
    QApplication application(argc, argv);
    setenv("VARKELL_REPORT_OUT", folder.c_str(), 1);
    std::optional<platform::DynamicLibrary> library =
        platform::DynamicLibrary::open(std::string(VARKELL_STAGE) + "/Reports/Report.so");
    if (!library) return {};
    auto* setReport = library->resolve(report_api::kSetReport);
    if (setReport == nullptr) return {};
    // What the plug-in does for a report: fill the block, then hand it over.
    const auto start = SteadyClock::now();
    const std::vector<PeriodEnergy> records = profile();
    visual::ReportBlock report;
    fillProfileBlock(report, target, records);
    const uint8_t result = setReport(&report.block());
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    library->release();
    return {seconds, result == kResultOk};
}

// Unlike runReport, the records are built before the clock starts, so only the writing is timed.
Figures runExport(const std::string& folder) {
    const std::vector<PeriodEnergy> records = profile();
    const auto start = SteadyClock::now();
    const visual::ProfileExport exported{kFirstEnd, "01234567", 1, records};
    const visual::ExportResult result = visual::writeProfileExport(folder + "/Varkell0101.txt", exported, false);
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    return {seconds, result == visual::ExportResult::Written};
}

}  // namespace

int main() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The process id keeps runs that overlap from sharing a folder.
    const std::string folder = (std::filesystem::temp_directory_path() / ("report-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    std::printf("Profile of %d records (peak memory includes the process and Qt)\n", kRecords);
    // The cases run one after another, and all four write into the same folder.
    measure("report to ODT", 5.0, [&] { return runReport(ReportTarget::Word, folder); });
    measure("report to XLSX", 5.0, [&] { return runReport(ReportTarget::Excel, folder); });
    measure("report to PDF (paper)", 5.0, [&] { return runReport(ReportTarget::Print, folder); });
    measure("exchange-file export", 0.5, [&] { return runExport(folder); });
    for (const char* name : {"report.odt", "report.xlsx", "report.pdf", "Varkell0101.txt"}) {
        std::error_code error;
        // The error_code form does not throw, so a file a case did not write is left out of the
        // list.
        const auto size = std::filesystem::file_size(folder + "/" + name, error);
        if (!error) std::printf("  %-16s %10ju bytes\n", name, static_cast<std::uintmax_t>(size));
    }
    std::filesystem::remove_all(folder);
    return 0;
}
