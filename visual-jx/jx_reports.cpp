/*
 * Builds the meter reports: a list report from a page's list, or the settings report read afresh
 * from the meter, both filled into one shared report block and handed to the report library's
 * SetReport. RunningReport keeps a second report from starting while one is built; each run resets
 * the block, fills the meter fields, KT and report kind, then sends it. exportProfile passes the
 * stored load profile to the profile export.
 */
#include "visual-jx/jx_reports.h"

#include <QDateTime>

#include <algorithm>
#include <cstring>

#include "interfaces/device_library.h"
#include "platform/bounded_text.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/profile/profile_export.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/report/report_block.h"
#include "visual-common/report/report_library.h"
#include "visual-jx/form_visual.h"
#include "visual-jx/meter_texts.h"
#include "visual-jx/pages/coefficient_pages.h"
#include "visual-jx/pages/number_pages.h"
#include "visual-jx/tariff_link.h"
#include "visual-jx/visual_jx.h"

namespace varkell::jx_visual {

namespace {

constexpr uint8_t kNotProduced = device_api::kReadFailed;
constexpr int kSettingsTariffs = 4;
constexpr int kJx4JournalColumns = 4;

// The one block of the plug-in, its settings-report image, and the flag that
// refuses a second report while one is being built.
struct ReportState {
    visual::ReportBlock block;
    bool running = false;
};
// One function-local instance serves both report kinds, so the block keeps its content between
// runs until it is reset.
ReportState& state() {
    static ReportState instance;
    return instance;
}

class RunningReport {
public:
    // Only the guard that found no report running takes the flag; a refused guard leaves it alone
    // on destruction, so the running report keeps its claim.
    RunningReport() : taken_(!state().running) { state().running = true; }
    ~RunningReport() {
        if (taken_) state().running = false;
    }
    RunningReport(const RunningReport&) = delete;
    RunningReport& operator=(const RunningReport&) = delete;
    bool taken() const { return taken_; }

private:
    bool taken_;
};

bool inRange(uint8_t value, uint8_t low, uint8_t high) { return value >= low && value <= high; }

const QTreeWidget* meterJournalList(VisualJx& plugin) {
    const QWidget* form = plugin.form();
    // Without a form there is no journal list; the list is looked up by the object name
    // "ListView6".
    return form != nullptr ? form->findChild<QTreeWidget*>(QStringLiteral("ListView6")) : nullptr;
}

// The KT rule: the meter's coefficient, read afresh as its page reads it,
// where the meter has one; 0 otherwise.
uint8_t readKt(VisualJx& plugin) {
    if (!reportsReadKt(plugin)) return 0;
    refreshTransformationRatio(plugin);
    return plugin.store().Kt;
}

// What every report takes from the meter: the configuration, the address,
// the family, the designation and the numbers.
void fillMeterFields(VisualJx& plugin, bool tariffCount) {
    const MeterDescriptionJx& meter = plugin.meter();
    visual::ReportBlock& report = state().block;
    TReportMeter& block = report.block();
    // List reports store the tariff code plus one, the settings report the raw code.
    block.ConfigCopy[0] = static_cast<uint8_t>(meter.Config.TariffCode + (tariffCount ? 1 : 0));
    block.ConfigCopy[1] = meter.Config.SummerWinterSwitch;
    block.ConfigCopy[2] = meter.Config.ExternalTariffing;
    block.ConfigCopy[3] = meter.Config.ProfileFlag;
    block.ConfigCopy[5] = meter.Config.WeekendTariffing;
    block.Address = meter.KdAndAddress;
    // Family 3 marks JX6, 4 marks JX4 in the report.
    block.MeterFamily = plugin.generation().isJx6() ? 3 : 4;
    report.setDesignation(ratedDataText(meter));
    const TMeterDevice& store = plugin.store();
    report.setNumbers(platform::fieldText(store.SubscriberNumber, sizeof store.SubscriberNumber),
                      platform::fieldText(store.FactoryNumber, sizeof store.FactoryNumber));
}

uint8_t send(VisualJx& plugin, report_api::SetReport* setReport) {
    // A failed call gives kNotProduced, the same code as a failed device read.
    return plugin.checkDeviceResult(setReport(&state().block.block())) ? kResultOk : kNotProduced;
}

}  // namespace

bool reportsReadKt(const VisualJx& plugin) {
    const MeterDescriptionJx& meter = const_cast<VisualJx&>(plugin).meter();
    const bool directVariant = inRange(meter.VariantCode, 1, 4) || inRange(meter.VariantCode, 7, 10);
    // JX6 reads KT only from the three-phase model in a variant outside 1..4 and 7..10; JX4 from
    // any model outside those variants.
    if (plugin.generation().isJx6()) return meter.ModelCode == kModelThreePhase && !directVariant;
    return !directVariant;
}

void runListReport(VisualJx& plugin, const ListReport& report, ReportTarget target) {
    RunningReport running;
    // Another report in progress or a missing list ends the call silently.
    if (!running.taken() || report.list == nullptr) return;
    const visual::OperationScope operation;
    const visual::ReportLibrary library(plugin.programFolder());
    if (!library.checkPresent()) return;
    report_api::SetReport* setReport = library.load();
    if (setReport == nullptr) return;
    visual::ReportBlock& block = state().block;
    block.reset(target);
    // Numbers are refreshed before fillMeterFields copies them out of the store.
    refreshMeterNumbers(plugin);
    const uint8_t kt = readKt(plugin);
    fillMeterFields(plugin, true);
    TReportMeter& fields = block.block();
    fields.KT = kt;
    block.setTitle(report.title);
    fields.ReportKind = static_cast<int32_t>(report.kind);
    fields.PeriodFrom = report.periodFrom;
    fields.PeriodTo = report.periodTo;
    // A list that cannot be copied ends the report unsent.
    if (!block.copyList(*report.list, report.columns)) return;
    send(plugin, setReport);
}

uint8_t makeSettingsReport(VisualJx& plugin, ReportTarget target) {
    RunningReport running;
    // A refused guard returns kNotProduced, so the caller sees that no report was made.
    if (!running.taken()) return kNotProduced;
    const visual::OperationScope operation;
    const visual::ReportLibrary library(plugin.programFolder());
    if (!library.checkPresent()) return kNotProduced;
    report_api::SetReport* setReport = library.load();
    if (setReport == nullptr) return kNotProduced;
    visual::ReportBlock& block = state().block;
    block.reset(target);
    TReportMeter& fields = block.block();
    const bool jx6 = plugin.generation().isJx6();
    // JX4 applies the coefficient rule first and carries the meter journal as
    // the journal page lists it; JX6 applies the rule after the whole program.
    if (!jx6) {
        fields.KT = readKt(plugin);
        const QTreeWidget* journal = meterJournalList(plugin);
        // A missing journal list is skipped; only a failed copy stops the report.
        if (journal != nullptr && !block.copyList(*journal, kJx4JournalColumns)) return kNotProduced;
    }
    // Progress starts at 0 before the tariff reads.
    plugin.progressPosition(0);
    // Each tariff register is read through this device function; without it no report is made.
    auto* readValue = plugin.device().find(device_api::kReadTarifValue);
    if (readValue == nullptr) return kNotProduced;
    // A register that cannot be read shows its error and stays 0 in the report.
    for (int t = 1; t <= kSettingsTariffs; ++t) {
        double& energy = fields.TariffEnergy[t - 1];
        // Tariffs 1..4 go to TariffEnergy[0..3].
        if (!plugin.checkDeviceResult(readValue(static_cast<uint8_t>(t), 0, &energy))) energy = 0.0;
    }
    refreshMeterNumbers(plugin);
    // The whole program is read into the editor's image, as the editor's read
    // does, with its progress, journal line and message.
    if (readTariffProgram(TariffLink(plugin), plugin.store().Tariff) != kResultOk) return kNotProduced;
    // The program just read into the store becomes the report's tariff image.
    fields.TariffImage = plugin.store().Tariff;
    fillMeterFields(plugin, false);
    fields.MeterTime = plugin.meterClock();
    fields.ReportKind = static_cast<int32_t>(jx6 ? ReportKind::Settings : ReportKind::SettingsJx4);
    if (jx6) fields.KT = readKt(plugin);
    return send(plugin, setReport);
}

void exportProfile(VisualJx& plugin, bool readRunning) {
    const TMeterDevice& store = plugin.store();
    visual::ProfileExport profile;
    // The export time is the current local time as a DateTime day count.
    profile.now = visual::fromQDateTime(QDateTime::currentDateTime());
    profile.factoryNumber = std::string(platform::fieldText(store.FactoryNumber, sizeof store.FactoryNumber));
    profile.intervalCode = plugin.meter().IntervalCode;
    profile.records = visual::profileRecords(store.Profile, kProfileRecords, store.ProfileCount);
    visual::runProfileExport(profile, readRunning);
}

}  // namespace varkell::jx_visual
