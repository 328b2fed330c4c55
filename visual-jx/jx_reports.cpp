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
#include "visual-jx/meter_texts.h"
#include "visual-jx/tariff_link.h"
#include "visual-jx/visual_jx.h"

namespace varkell::jx_visual {

namespace {

constexpr uint8_t kNotProduced = device_api::kReadFailed;
constexpr int kSettingsTariffs = 4;

// The one block of the plug-in, its settings-report image, and the flag that
// refuses a second report while one is being built.
struct ReportState {
    visual::ReportBlock block;
    bool running = false;
};
ReportState& state() {
    static ReportState instance;
    return instance;
}

class RunningReport {
public:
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

// The factory and subscriber numbers of the store, read afresh.
void refreshNumbers(VisualJx& plugin) {
    TMeterDevice& store = plugin.store();
    if (auto* readFactory = plugin.device().find(device_api::kReadFactoryNumber)) {
        char text[kNumberTextSize]{};
        if (plugin.checkDeviceResult(readFactory(text))) std::memcpy(store.FactoryNumber, text, sizeof text);
        store.FactoryNumber[kNumberTextSize - 1] = '\0';
    }
    if (auto* readSubscriber = plugin.device().find(device_api::kReadAbonentNumber)) {
        char text[kNumberTextSize]{};
        if (plugin.checkDeviceResult(readSubscriber(text))) std::memcpy(store.SubscriberNumber, text, sizeof text);
        store.SubscriberNumber[kNumberTextSize - 1] = '\0';
    }
}

uint8_t readKt(VisualJx& plugin) {
    if (!reportsReadKt(plugin)) return 0;
    if (auto* read = plugin.device().find(device_api::kReadKT)) {
        uint8_t kt = 0;
        if (plugin.checkDeviceResult(read(&kt))) plugin.store().Kt = kt;
    }
    return plugin.store().Kt;
}

// What every report takes from the meter: the configuration, the address,
// the family, the designation and the numbers.
void fillMeterFields(VisualJx& plugin, bool tariffCount) {
    const MeterDescriptionJx& meter = plugin.meter();
    visual::ReportBlock& report = state().block;
    TReportMeter& block = report.block();
    block.ConfigCopy[0] = static_cast<uint8_t>(meter.Config.TariffCode + (tariffCount ? 1 : 0));
    block.ConfigCopy[1] = meter.Config.SummerWinterSwitch;
    block.ConfigCopy[2] = meter.Config.ExternalTariffing;
    block.ConfigCopy[3] = meter.Config.ProfileFlag;
    block.ConfigCopy[5] = meter.Config.WeekendTariffing;
    block.Address = meter.KdAndAddress;
    block.MeterFamily = plugin.generation().isJx6() ? 3 : 4;
    report.setDesignation(ratedDataText(meter));
    const TMeterDevice& store = plugin.store();
    report.setNumbers(platform::fieldText(store.SubscriberNumber, sizeof store.SubscriberNumber),
                      platform::fieldText(store.FactoryNumber, sizeof store.FactoryNumber));
}

uint8_t send(VisualJx& plugin, report_api::SetReport* setReport) {
    return plugin.checkDeviceResult(setReport(&state().block.block())) ? kResultOk : kNotProduced;
}

}  // namespace

bool reportsReadKt(const VisualJx& plugin) {
    const MeterDescriptionJx& meter = const_cast<VisualJx&>(plugin).meter();
    const bool directVariant = inRange(meter.VariantCode, 1, 4) || inRange(meter.VariantCode, 7, 10);
    if (plugin.generation().isJx6()) return meter.ModelCode == kModelThreePhase && !directVariant;
    return !directVariant;
}

void runListReport(VisualJx& plugin, const ListReport& report, ReportTarget target) {
    RunningReport running;
    if (!running.taken() || report.list == nullptr) return;
    const visual::OperationScope operation;
    const visual::ReportLibrary library(plugin.programFolder());
    if (!library.checkPresent()) return;
    report_api::SetReport* setReport = library.load();
    if (setReport == nullptr) return;
    visual::ReportBlock& block = state().block;
    block.reset(target);
    refreshNumbers(plugin);
    const uint8_t kt = readKt(plugin);
    fillMeterFields(plugin, true);
    TReportMeter& fields = block.block();
    fields.KT = kt;
    block.setTitle(report.title);
    fields.ReportKind = static_cast<int32_t>(report.kind);
    fields.PeriodFrom = report.periodFrom;
    fields.PeriodTo = report.periodTo;
    if (!block.copyList(*report.list, report.columns)) return;
    send(plugin, setReport);
}

uint8_t makeSettingsReport(VisualJx& plugin, ReportTarget target) {
    RunningReport running;
    if (!running.taken()) return kNotProduced;
    const visual::OperationScope operation;
    const visual::ReportLibrary library(plugin.programFolder());
    if (!library.checkPresent()) return kNotProduced;
    report_api::SetReport* setReport = library.load();
    if (setReport == nullptr) return kNotProduced;
    visual::ReportBlock& block = state().block;
    block.reset(target);
    TReportMeter& fields = block.block();
    fields.KT = readKt(plugin);
    plugin.progressPosition(0);
    auto* readValue = plugin.device().find(device_api::kReadTarifValue);
    if (readValue == nullptr) return kNotProduced;
    for (int t = 1; t <= kSettingsTariffs; ++t) {
        if (!plugin.checkDeviceResult(readValue(static_cast<uint8_t>(t), 0, &fields.TariffEnergy[t - 1]))) {
            return kNotProduced;
        }
    }
    refreshNumbers(plugin);
    // The whole program is read into the editor's image, as the editor's read does.
    if (readTariffProgram(TariffLink(plugin), plugin.store().Tariff) != kResultOk) return kNotProduced;
    fields.TariffImage = plugin.store().Tariff;
    fillMeterFields(plugin, false);
    fields.MeterTime = plugin.meterClock();
    fields.ReportKind = static_cast<int32_t>(plugin.generation().isJx6() ? ReportKind::Settings : ReportKind::SettingsJx4);
    return send(plugin, setReport);
}

void exportProfile(VisualJx& plugin, bool readRunning) {
    const TMeterDevice& store = plugin.store();
    visual::ProfileExport profile;
    profile.now = visual::fromQDateTime(QDateTime::currentDateTime());
    profile.factoryNumber = std::string(platform::fieldText(store.FactoryNumber, sizeof store.FactoryNumber));
    profile.intervalCode = plugin.meter().IntervalCode;
    profile.records = visual::profileRecords(store.Profile, kProfileRecords, store.ProfileCount);
    visual::runProfileExport(profile, readRunning);
}

}  // namespace varkell::jx_visual
