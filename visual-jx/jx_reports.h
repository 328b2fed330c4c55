#pragma once
// The reports of the JX plug-ins: the list reports of the pages (print,
// Word, Excel) and the settings report MakeOtchet, each filling the
// plug-in's one report block and handing it to "Reports/Report.so"; and the
// "ASKP" export of the profile store. One report at a time.

#include <QTreeWidget>

#include <cstdint>
#include <string>

#include "interfaces/report.h"

namespace varkell::jx_visual {

class VisualJx;

// What one page's list report puts into the block besides the list.
struct ListReport {
    ReportKind kind = ReportKind::EnergyProfile;
    const QTreeWidget* list = nullptr;
    std::string title;  // UTF-8
    int columns = 0;
    DateTime periodFrom = 0.0;
    DateTime periodTo = 0.0;
};

// Whether the meter has a transformation coefficient the reports read.
bool reportsReadKt(const VisualJx& plugin);

void runListReport(VisualJx& plugin, const ListReport& report, ReportTarget target);
// MakeOtchet: 255 when the settings report was handed over and the library
// took it, else 36.
uint8_t makeSettingsReport(VisualJx& plugin, ReportTarget target);
// The "ASKP" file of the profile store (refused while a profile read runs).
void exportProfile(VisualJx& plugin, bool readRunning);

}  // namespace varkell::jx_visual
