/*
 * Builds a report description for each page list and runs those reports, along with the settings
 * report, through one report block handed to the report library's SetReport entry. The free
 * functions turn a page list and the description copy into a ListReport: its kind, title, column
 * count, period and read-order flags. runListReport reads the meter numbers and KT before or after
 * the library check, as the flags choose, then fills the block and copies the list into it.
 * makeOtchet reads tariff energies, the tariff program and the configuration instead. A shared
 * running_ flag, held by RunningFlag for the whole run, stops a second report from starting while
 * meter reads pump events.
 */
#include "visual-nr/nr_reports.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "interfaces/device_library.h"
#include "platform/bounded_text.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/controls/list_rows.h"
#include "visual-nr/meter_texts.h"

namespace varkell::nr_visual {

namespace {

// Every failure of makeOtchet and every rejected SetReport result gives this code.
constexpr uint8_t kNotProduced = device_api::kReadFailed;  // 36

// Connection-scheme code (identity byte 17): 2 and above have a
// transformation coefficient.
uint8_t connectionScheme(const MeterDescriptionNr& meter) { return meter.Identity.CodeBytes[1]; }

// Zero or oversized counts still give a usable column count: 0 becomes 1, 12 becomes
// kReportTariffs.
int tariffCount(const MeterDescriptionNr& meter) {
    return std::clamp(static_cast<int>(meter.Config.TariffCount), 1, static_cast<int>(kReportTariffs));
}

// Running a report pumps events (the meter reads); a second report must not
// start on the same block meanwhile.
class RunningFlag {
public:
    // taken_ is true only when the flag was clear on entry, and only that owner clears it, so a
    // refused nested run leaves the outer run's flag set.
    explicit RunningFlag(bool& flag) : flag_(flag), taken_(!flag) { flag_ = true; }
    ~RunningFlag() {
        if (taken_) flag_ = false;
    }
    bool taken() const { return taken_; }

private:
    bool& flag_;
    bool taken_;
};

}  // namespace

// With one tariff there is no sum column, so it is date plus one tariff; 3 tariffs give 5: date,
// three tariffs and the sum.
int energyColumns(const MeterDescriptionNr& meter) {
    const int tariffs = tariffCount(meter);
    return tariffs == 1 ? 2 : tariffs + 2;
}

// The period runs from the last row's date to the first's, so rows kept newest first give oldest
// to newest; with no rows both ends are 0.
ListReport monthEnergyReport(const QTreeWidget& list, const MeterDescriptionNr& meter,
                             const std::vector<EnergyListRow>& rows) {
    return {ReportKind::MonthEnergy, &list, "Показание энергии по месяцам", energyColumns(meter),
            rows.empty() ? 0.0 : rows.back().Date, rows.empty() ? 0.0 : rows.front().Date, true, true, true};
}

// Same period rule as the month report, but the numbers and KT are read only once the library is
// found.
ListReport dailyEnergyReport(const QTreeWidget& list, const MeterDescriptionNr& meter,
                             const std::vector<EnergyListRow>& rows) {
    return {ReportKind::DailyEnergy, &list, "Суточные значения энергии", energyColumns(meter),
            rows.empty() ? 0.0 : rows.back().Date, rows.empty() ? 0.0 : rows.front().Date, true, false, false};
}

ListReport profileReport(const QTreeWidget& list, DateTime from, DateTime to) {
    return {ReportKind::EnergyProfile, &list, "", 4, from, to, true, false, false};
}

// The maxima of a month fall on any of its days, so the list's first and
// last rows need not hold its earliest and latest maximum.
ListReport monthMaximaReport(const QTreeWidget& list) {
    const auto span = visual::rowDateSpan(list);
    return {ReportKind::PowerMaxima, &list, "Максимумы получасовых мощностей за прошедшие 13 месяцев", 4,
            span ? span->first : 0.0, span ? span->second : 0.0, true, false, false};
}

ListReport dayMaximaReport(const QTreeWidget& list) {
    return {ReportKind::PowerMaxima, &list, "Максимумы получасовых мощностей за прошедшие сутки", 4, 0.0, 0.0,
            true, false, false};
}

// meterFamily is false, so MeterFamily and ConfigCopy byte 0 keep what reset left; the numbers are
// read even without the library.
ListReport meterJournalReport(const QTreeWidget& list, const std::string& journalName) {
    return {ReportKind::MeterJournal, &list, journalName.empty() ? std::string() : "(" + journalName + ")", 3,
            0.0, 0.0, false, true, false};
}

ListReport eventJournalReport(const QTreeWidget& list) {
    return {ReportKind::EventJournal, &list, "", 3, 0.0, 0.0, false, true, false};
}

// The factory number is read only up to the field's size, and the records are bounded both by
// kProfileRecords and by the store's count.
visual::ProfileExport profileExport(const MeterDescriptionNr& meter, const TMeterDevice& store, DateTime now) {
    return {now, std::string(platform::fieldText(meter.FactoryNumber, sizeof meter.FactoryNumber)),
            meter.Config.IntervalCode, visual::profileRecords(store.Profile, kProfileRecords, store.ProfileCount)};
}

std::pair<DateTime, DateTime> oneDayPeriod(DateTime day) {
    // floor drops the time of day: 45000.75 gives 45000.0 to 45001.0.
    const DateTime midnight = std::floor(day);
    return {midnight, midnight + 1.0};
}

NrReports::NrReports(std::string programFolder, ReportLink link)
    : library_(std::move(programFolder)), link_(std::move(link)) {}

// The settings report takes any scheme from 2 up, a list report only scheme 2; e.g. scheme 3 reads
// KT for makeOtchet but gives 0 here. A read that fails or is missing gives 0 and leaves the
// description's KT as it was.
uint8_t NrReports::ktOfMeter(bool settingsReport) {
    const uint8_t scheme = connectionScheme(*link_.meter);
    const bool hasKt = settingsReport ? scheme >= 2 : scheme == 2;
    if (!hasKt || !link_.reads.readKt) return 0;
    // The value the meter gave: the description's KT is not kept up to date.
    const std::optional<uint8_t> kt = link_.reads.readKt();
    if (kt) link_.meter->KT = *kt;
    return kt.value_or(0);
}

void NrReports::fillMeterFields(bool meterFamily) {
    const MeterDescriptionNr& meter = *link_.meter;
    TReportMeter& block = block_.block();
    block_.setDesignation(meterDesignation(meter));
    block_.setNumbers(platform::fieldText(meter.SubscriberNumber, sizeof meter.SubscriberNumber),
                      platform::fieldText(meter.FactoryNumber, sizeof meter.FactoryNumber));
    block.Address = meter.MeterAddress;
    // makeOtchet passes false and then sets the family itself and overwrites all of ConfigCopy.
    if (meterFamily) {
        block.MeterFamily = meter.Identity.CoreType;
        block.ConfigCopy[0] = meter.Config.TariffCount;
    }
}

uint8_t NrReports::send(report_api::SetReport* setReport) {
    const uint8_t result = setReport(&block_.block());
    // Only a result the check accepts counts as produced.
    return link_.check(result) ? kResultOk : kNotProduced;
}

void NrReports::runListReport(const ListReport& report, ReportTarget target) {
    RunningFlag running(running_);
    // The block is not touched when another report holds the flag or no list is given.
    if (!running.taken() || report.list == nullptr) return;
    const visual::OperationScope operation;
    block_.reset(target);
    uint8_t kt = 0;
    // Exactly one of this call and the one after the library check runs, depending on
    // readsBeforeCheck.
    if (report.readsBeforeCheck && link_.reads.refreshNumbers) link_.reads.refreshNumbers();
    if (report.ktBeforeCheck) kt = ktOfMeter(false);
    if (!library_.checkPresent()) return;
    report_api::SetReport* setReport = library_.load();
    if (setReport == nullptr) return;
    if (!report.readsBeforeCheck && link_.reads.refreshNumbers) link_.reads.refreshNumbers();
    if (!report.ktBeforeCheck) kt = ktOfMeter(false);

    fillMeterFields(report.meterFamily);
    TReportMeter& block = block_.block();
    block.KT = kt;
    block_.setTitle(report.title);
    block.ReportKind = static_cast<int32_t>(report.kind);
    block.PeriodFrom = report.periodFrom;
    block.PeriodTo = report.periodTo;
    // If the list cannot be copied, nothing is sent.
    if (!block_.copyList(*report.list, report.columns)) return;
    send(setReport);
}

uint8_t NrReports::makeOtchet(ReportTarget target) {
    RunningFlag running(running_);
    if (!running.taken()) return kNotProduced;
    const visual::OperationScope operation;
    if (!library_.checkPresent()) return kNotProduced;
    report_api::SetReport* setReport = library_.load();
    if (setReport == nullptr) return kNotProduced;
    // Unlike runListReport, the block is reset only after the library has loaded, so a missing
    // library leaves the previous block in place.
    block_.reset(target);
    TReportMeter& block = block_.block();
    block.KT = ktOfMeter(true);

    if (link_.progress) link_.progress(0);
    // Progress is set to 0 even when the report then stops here.
    if (!link_.reads.readTariffEnergy) return kNotProduced;
    // The tariff count comes from the meter: at most the block's eight tariffs.
    const int tariffs = std::min(static_cast<int>(link_.meter->Config.TariffCount), static_cast<int>(kReportTariffs));
    // Tariffs are numbered from 1 and stored from index 0; a count of 0 reads none, because min
    // does not raise it to 1 as tariffCount does.
    for (int t = 1; t <= tariffs; ++t) {
        if (!link_.reads.readTariffEnergy(t, &block.TariffEnergy[t - 1])) return kNotProduced;
    }
    if (link_.reads.refreshNumbers) link_.reads.refreshNumbers();
    // Each run starts from a zeroed image rather than the previous run's program.
    std::memset(image_.get(), 0, sizeof(visual::TarifTemplateFile));
    if (!link_.reads.readProgram || link_.reads.readProgram(*image_) != kResultOk) return kNotProduced;

    block.TariffImage = *image_;
    fillMeterFields(false);
    block.MeterFamily = link_.meter->Identity.CoreType;
    // Without a clock callback the meter time is 0.
    block.MeterTime = link_.meterClock ? link_.meterClock() : 0.0;
    // ConfigCopy must be exactly the size of the configuration, so the memcpy below copies the
    // whole configuration and nothing past it.
    static_assert(sizeof block.ConfigCopy == sizeof(FullMeterConfig));
    std::memcpy(block.ConfigCopy, &link_.meter->Config, sizeof block.ConfigCopy);
    block.ReportKind = static_cast<int32_t>(ReportKind::Settings);
    return send(setReport);
}

}  // namespace varkell::nr_visual
