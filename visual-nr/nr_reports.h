#pragma once
// The reports of the NR plug-in: the list reports of the pages (print, Word,
// Excel) and the settings report MakeOtchet, each filling the plug-in's one
// report block and handing it to the report library.

#include <QTreeWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "interfaces/device_records.h"
#include "interfaces/report.h"
#include "visual-common/profile/profile_export.h"
#include "visual-common/report/report_block.h"
#include "visual-common/report/report_library.h"
#include "interfaces/tariff_image.h"
#include "visual-nr/meter_device.h"

namespace varkell::nr_visual {

// What one page's list report puts into the block besides the list.
struct ListReport {
    ReportKind kind = ReportKind::EnergyProfile;
    const QTreeWidget* list = nullptr;
    std::string title;  // UTF-8
    int columns = 0;
    DateTime periodFrom = 0.0;
    DateTime periodTo = 0.0;
    bool meterFamily = true;        // MeterFamily and ConfigCopy byte 0 are set
    bool readsBeforeCheck = false;  // the meter numbers are read even when the library is missing
    bool ktBeforeCheck = false;     // and the coefficient too
};

// One per page list. Dates come from the rows (visual::rowDate), never
// from their captions; a row without one gives 0.
// The energy lists take their dates from the rows kept beside them.
ListReport monthEnergyReport(const QTreeWidget& list, const MeterDescriptionNr& meter,
                             const std::vector<EnergyListRow>& rows);  // ListView2
ListReport dailyEnergyReport(const QTreeWidget& list, const MeterDescriptionNr& meter,
                             const std::vector<EnergyListRow>& rows);  // ListView7
ListReport profileReport(const QTreeWidget& list, DateTime from, DateTime to);          // ListView3
ListReport monthMaximaReport(const QTreeWidget& list);                                  // ListView8
ListReport dayMaximaReport(const QTreeWidget& list);                                    // ListView9
// `journalName`: the journal read with "Считать" (UTF-8), empty when all were read.
ListReport meterJournalReport(const QTreeWidget& list, const std::string& journalName);  // ListView5
ListReport eventJournalReport(const QTreeWidget& list);                                 // ListView10
// The one-day profile: that day 00:00 to the next day 00:00.
std::pair<DateTime, DateTime> oneDayPeriod(DateTime day);
// The columns of an energy list: 2 with one tariff, else the tariffs + 2
// (the tariff count bounded to 1..8).
int energyColumns(const MeterDescriptionNr& meter);

// The exchange file of the profile store: the factory number and the
// interval code of the description copy, the records as far as the count
// says and the store holds.
visual::ProfileExport profileExport(const MeterDescriptionNr& meter, const TMeterDevice& store, DateTime now);

// The meter reads a report runs, each through the device-result check.
struct ReportReads {
    // The factory and subscriber numbers into the description copy.
    std::function<void()> refreshNumbers;
    // _ReadKT: the value it gave, nullopt when it failed or is missing.
    std::function<std::optional<uint8_t>()> readKt;
    // _ReadTarifValue(tariff, 0): false when the export is missing.
    std::function<bool(int tariff, double* value)> readTariffEnergy;
    // ReadAllTarifProgramm into the given image: 255 when it was read.
    std::function<uint8_t(visual::TarifTemplateFile& image)> readProgram;
};

struct ReportLink {
    MeterDescriptionNr* meter = nullptr;  // the plug-in's description copy
    std::function<DateTime()> meterClock;
    std::function<bool(uint8_t result)> check;
    std::function<void(double)> progress;
    ReportReads reads;
};

class NrReports {
public:
    NrReports(std::string programFolder, ReportLink link);

    void setProgramFolder(std::string programFolder) { library_.setProgramFolder(std::move(programFolder)); }
    void setLink(ReportLink link) { link_ = std::move(link); }

    void runListReport(const ListReport& report, ReportTarget target);
    // MakeOtchet: 255 when the settings report was produced, else 36.
    uint8_t makeOtchet(ReportTarget target);

    bool running() const { return running_; }
    const visual::ReportBlock& block() const { return block_; }

private:
    void fillMeterFields(bool meterFamily);
    uint8_t ktOfMeter(bool settingsReport);
    uint8_t send(report_api::SetReport* setReport);

    visual::ReportLibrary library_;
    ReportLink link_;
    visual::ReportBlock block_;
    // The settings report reads the tariff program into its own image; the
    // editor's image stays as the user left it.
    std::unique_ptr<visual::TarifTemplateFile> image_ = std::make_unique<visual::TarifTemplateFile>();
    bool running_ = false;
};

}  // namespace varkell::nr_visual
