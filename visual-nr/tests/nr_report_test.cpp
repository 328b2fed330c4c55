// The NR plug-in's reports against a recording double of the report
// library: what each kind puts into the block, the library check, the
// settings report and the faults they must not repeat.

#include <gtest/gtest.h>

#include <QTreeWidget>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "outside/report/tests/recorded_report.h"
#include "platform/bounded_text.h"
#include "platform/cp1251.h"
#include "visual-common/controls/list_rows.h"
#include "visual-common/tests/qt_application.h"
#include "visual-nr/meter_texts.h"
#include "visual-nr/nr_reports.h"
#include "visual-nr/tests/program_folder.h"
#include "visual-nr/tests/recorded_dialogs.h"

namespace varkell::nr_visual {
namespace {

using report::testing::readRecordedReports;
using report::testing::RecordedReport;

// Gives the CP1251 bytes the report block holds. Characters with no CP1251 form are lost.
std::string cp1251(const std::string& utf8) { return platform::utf8ToCp1251Lossy(utf8); }
// Reads the text in a 256-byte short-string slot of the block and turns it back into UTF-8 for
// comparison.
std::string shortText(const uint8_t* slot) { return platform::cp1251ToUtf8(platform::shortStringText(slot, 256)); }

// Fixed identity with the given tariff count and second code byte. In the tests, values 2 and 4 of
// that byte lead to a KT read, while 1 and 3 do not.
MeterDescriptionNr meterWith(uint8_t tariffs, uint8_t scheme) {
    MeterDescriptionNr meter{};
    meter.Identity.CoreType = 2;
    meter.Identity.Model = 3;
    meter.Identity.CodeBytes[0] = 2;
    meter.Identity.CodeBytes[1] = scheme;
    meter.Identity.CodeByte27 = 5;
    meter.Config.TariffCount = tariffs;
    meter.Config.IntervalCode = 1;
    meter.MeterAddress = 1234;
    meter.KT = 7;  // stale: the reports must take what _ReadKT gives
    platform::copyToField(meter.FactoryNumber, sizeof meter.FactoryNumber, "00000001");
    return meter;
}

class NrReportsTest : public ::testing::Test {
protected:
    // All tests of the suite share the program folder and its copy of the recording report
    // library. They are removed after the last test.
    static void SetUpTestSuite() {
        visual::testing::application();
        folder_ = std::make_unique<testing::ProgramFolder>();
        ASSERT_FALSE(folder_->copy(REPORT_RECORDER, "Reports", "Report.so").empty());
    }
    static void TearDownTestSuite() { folder_.reset(); }

    // Each test gets an empty record file, named to the library through VARKELL_REPORT_RECORD, and
    // no preset answer. It also gets a four-tariff meter and a fresh NrReports built on the shared
    // folder.
    void SetUp() override {
        testing::clearDialogs();
        record_ = folder_->path("", "record.bin");
        std::filesystem::remove(record_);
        setenv("VARKELL_REPORT_RECORD", record_.c_str(), 1);
        unsetenv("VARKELL_REPORT_ANSWER");
        meter_ = meterWith(4, 2);
        reports_ = std::make_unique<NrReports>(folder_->root(), link());
        // Row r carries date 45353 - r, so row 0 is 03.03.2024 and row 2 is 01.03.2024. rows_
        // keeps the same dates with five energies each, and the seventh cell lies past the
        // columns.
        for (int r = 0; r < 3; ++r) {
            auto* row = new QTreeWidgetItem(&list_, {QStringLiteral("0%1.03.2024").arg(3 - r), QStringLiteral("1.5"),
                                                     QStringLiteral("2.5"), QStringLiteral("3.5"),
                                                     QStringLiteral("4.5"), QStringLiteral("12"),
                                                     QStringLiteral("past the columns")});
            visual::setRowDate(*row, 45'353.0 - r);  // 03.03.2024, 02.03, 01.03
            rows_.push_back({45'353.0 - r, {1.5, 2.5, 3.5, 4.5, 12.0}});
        }
    }
    void TearDown() override { unsetenv("VARKELL_REPORT_RECORD"); }

    // Each callback records its use in the fixture. check stores every result and accepts only
    // kResultOk. refreshNumbers changes both numbers, so refreshed values can be told from stale
    // ones. readKt always gives 40, and tariff energy is tariff times 10. readProgram notes
    // whether the image arrived zeroed, then sets one point to tariff 2.
    ReportLink link() {
        ReportLink link;
        link.meter = &meter_;
        link.meterClock = [] { return 45'366.5; };
        link.check = [this](uint8_t result) {
            checked_.push_back(result);
            return result == kResultOk;
        };
        link.progress = [](double) {};
        link.reads.refreshNumbers = [this] {
            ++numberReads_;
            platform::copyToField(meter_.FactoryNumber, sizeof meter_.FactoryNumber, "01234567");
            platform::copyToField(meter_.SubscriberNumber, sizeof meter_.SubscriberNumber, cp1251("Иванов"));
        };
        link.reads.readKt = [this]() -> std::optional<uint8_t> {
            ++ktReads_;
            return 40;
        };
        link.reads.readTariffEnergy = [this](int tariff, double* value) {
            energyReads_.push_back(tariff);
            *value = tariff * 10.0;
            return true;
        };
        link.reads.readProgram = [this](visual::TarifTemplateFile& image) {
            programImageWasZero_ = image.Days[0][1].Points[0].Tariff == 0;
            image.Days[0][1].Points[0] = {0.0, 2, {}};
            return programAnswer_;
        };
        return link;
    }

    std::vector<RecordedReport> recorded() const { return readRecordedReports(record_); }

    static std::unique_ptr<testing::ProgramFolder> folder_;
    std::string record_;
    MeterDescriptionNr meter_{};
    std::unique_ptr<NrReports> reports_;
    QTreeWidget list_;
    std::vector<EnergyListRow> rows_;  // the dates kept beside the energy lists
    std::vector<uint8_t> checked_;
    int numberReads_ = 0;
    int ktReads_ = 0;
    std::vector<int> energyReads_;
    uint8_t programAnswer_ = kResultOk;
    bool programImageWasZero_ = false;
};

std::unique_ptr<testing::ProgramFolder> NrReportsTest::folder_;

// The block expected from one list report: its kind, title, column count, period, and whether the
// family and configuration copy are filled.
struct KindCase {
    const char* what;
    std::function<ListReport(const QTreeWidget&, const MeterDescriptionNr&)> make;
    ReportKind kind;
    const char* title;
    int columns;
    DateTime from, to;
    bool family;
};

// Every kind runs with the Excel target, which appears as 2 in the block. Each must produce one
// record with the refreshed numbers, KT 40 and three rows whose cells follow the list row by row.
// The month, daily and 13-month periods span the last row's date 45351 to the first's 45353. The
// past-day and journal kinds carry a zero period, and the journal kinds leave the family and
// configuration at zero.
TEST_F(NrReportsTest, EachListReportFillsTheBlockOfItsKind) {
    const std::vector<KindCase> cases = {
        {"month", [this](auto& l, auto& m) { return monthEnergyReport(l, m, rows_); }, ReportKind::MonthEnergy,
         "Показание энергии по месяцам", 6, 45'351.0, 45'353.0, true},
        {"daily", [this](auto& l, auto& m) { return dailyEnergyReport(l, m, rows_); }, ReportKind::DailyEnergy,
         "Суточные значения энергии", 6, 45'351.0, 45'353.0, true},
        {"profile", [](auto& l, auto&) { return profileReport(l, 45'322.0, 45'323.0); }, ReportKind::EnergyProfile, "",
         4, 45'322.0, 45'323.0, true},
        {"13 months", [](auto& l, auto&) { return monthMaximaReport(l); }, ReportKind::PowerMaxima,
         "Максимумы получасовых мощностей за прошедшие 13 месяцев", 4, 45'351.0, 45'353.0, true},
        {"past day", [](auto& l, auto&) { return dayMaximaReport(l); }, ReportKind::PowerMaxima,
         "Максимумы получасовых мощностей за прошедшие сутки", 4, 0.0, 0.0, true},
        {"one journal", [](auto& l, auto&) { return meterJournalReport(l, "Журнал программирования"); },
         ReportKind::MeterJournal, "(Журнал программирования)", 3, 0.0, 0.0, false},
        {"all journals", [](auto& l, auto&) { return meterJournalReport(l, ""); }, ReportKind::MeterJournal, "", 3,
         0.0, 0.0, false},
        {"events", [](auto& l, auto&) { return eventJournalReport(l); }, ReportKind::EventJournal, "", 3, 0.0, 0.0,
         false},
    };
    for (const KindCase& c : cases) {
        // The record is removed before each kind, so it holds only that run's report.
        std::filesystem::remove(record_);
        reports_->runListReport(c.make(list_, meter_), ReportTarget::Excel);
        const auto reports = recorded();
        ASSERT_EQ(reports.size(), 1u) << c.what;
        const TReportMeter& block = *reports[0].block;
        EXPECT_EQ(block.ReportKind, static_cast<int32_t>(c.kind)) << c.what;
        EXPECT_EQ(block.OutputTarget, 2) << c.what;
        EXPECT_EQ(shortText(block.Title), c.title) << c.what;
        EXPECT_EQ(block.ColumnCount, c.columns) << c.what;
        EXPECT_EQ(block.RowCount, 3) << c.what;
        EXPECT_EQ(block.PeriodFrom, c.from) << c.what;
        EXPECT_EQ(block.PeriodTo, c.to) << c.what;
        EXPECT_EQ(block.MeterFamily, c.family ? 2 : 0) << c.what;
        EXPECT_EQ(block.ConfigCopy[0], c.family ? 4 : 0) << c.what;
        EXPECT_EQ(block.Address, 1234u) << c.what;
        EXPECT_STREQ(block.FactoryNumber, "01234567") << c.what;
        EXPECT_EQ(std::string(block.SubscriberNumber), cp1251("Иванов")) << c.what;
        EXPECT_EQ(shortText(block.Designation), meterDesignation(meter_)) << c.what;
        // The coefficient read from the meter, not the description's stale one.
        EXPECT_EQ(block.KT, 40) << c.what;
        ASSERT_EQ(reports[0].cells.size(), 3u);
        EXPECT_EQ(reports[0].cells[0][0], "03.03.2024") << c.what;
        EXPECT_EQ(reports[0].cells[2][2], "2.5") << c.what;
    }
}

// Four tariffs give 6 columns and a single tariff gives 2. A tariff count of 200 is bounded to 10
// columns.
TEST_F(NrReportsTest, MonthReportOfOneTariffHasTwoColumnsAndBoundsTheCount) {
    meter_.Config.TariffCount = 1;
    EXPECT_EQ(monthEnergyReport(list_, meter_, rows_).columns, 2);
    meter_.Config.TariffCount = 4;
    EXPECT_EQ(monthEnergyReport(list_, meter_, rows_).columns, 6);
    meter_.Config.TariffCount = 200;
    EXPECT_EQ(monthEnergyReport(list_, meter_, rows_).columns, 10);
}

// With second code bytes 1 and 3, KT is never read and the block carries 0.
TEST_F(NrReportsTest, CoefficientOnlyForTransformerConnection) {
    meter_ = meterWith(4, 1);
    reports_->runListReport(dailyEnergyReport(list_, meter_, rows_), ReportTarget::Print);
    meter_ = meterWith(4, 3);
    reports_->runListReport(dailyEnergyReport(list_, meter_, rows_), ReportTarget::Print);
    EXPECT_EQ(ktReads_, 0);
    const auto reports = recorded();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].block->KT, 0);
    EXPECT_EQ(reports[1].block->KT, 0);
}

// With no report library in the folder, the month report still refreshes the numbers and reads KT.
// The event journal also refreshes the numbers. The daily report stops before any read. makeOtchet
// returns 36, each of the four attempts shows the same message, and nothing is recorded.
TEST_F(NrReportsTest, MissingLibraryIsReportedAfterTheReadsOfSomeKinds) {
    NrReports withoutLibrary(folder_->root() + "nowhere/", link());
    withoutLibrary.runListReport(monthEnergyReport(list_, meter_, rows_), ReportTarget::Print);
    EXPECT_EQ(numberReads_, 1);
    EXPECT_EQ(ktReads_, 1);
    withoutLibrary.runListReport(eventJournalReport(list_), ReportTarget::Print);
    EXPECT_EQ(numberReads_, 2);
    withoutLibrary.runListReport(dailyEnergyReport(list_, meter_, rows_), ReportTarget::Print);
    EXPECT_EQ(numberReads_, 2);
    EXPECT_EQ(withoutLibrary.makeOtchet(ReportTarget::Print), 36);
    EXPECT_EQ(testing::shownTexts(), std::vector<std::string>(4, "Ошибка! Библиотеки отчета не существует!"));
    EXPECT_TRUE(recorded().empty());
}

// With the recorder set to answer 10, that answer is passed to link.check, which records it. The
// settings report then returns 36 while that answer still holds.
TEST_F(NrReportsTest, AnswerOtherThan255GoesThroughTheCheck) {
    setenv("VARKELL_REPORT_ANSWER", "10", 1);
    reports_->runListReport(eventJournalReport(list_), ReportTarget::Print);
    EXPECT_EQ(checked_, std::vector<uint8_t>{10});
    EXPECT_EQ(reports_->makeOtchet(ReportTarget::Word), 36);
}

// The settings report has kind 4, uses Word as target 1, has no rows or columns, and takes the
// meter time from link.meterClock and 20 bytes of the configuration. Energies are read for tariffs
// 1 to 4, so tariff 4's 40 lands in TariffEnergy[3] and index 4 stays 0. The tariff image comes
// from readProgram, which received it zeroed.
TEST_F(NrReportsTest, SettingsReportCarriesConfigurationEnergiesAndItsOwnTariffImage) {
    meter_.Config.WeekendTariffing = 1;
    EXPECT_EQ(reports_->makeOtchet(ReportTarget::Word), kResultOk);
    const auto reports = recorded();
    ASSERT_EQ(reports.size(), 1u);
    const TReportMeter& block = *reports[0].block;
    EXPECT_EQ(block.ReportKind, 4);
    EXPECT_EQ(block.OutputTarget, 1);
    EXPECT_EQ(block.RowCount, 0);
    EXPECT_EQ(block.ColumnCount, 0);
    EXPECT_EQ(block.MeterFamily, 2);
    EXPECT_EQ(block.MeterTime, 45'366.5);
    EXPECT_EQ(std::memcmp(block.ConfigCopy, &meter_.Config, 20), 0);
    EXPECT_EQ(block.KT, 40);
    EXPECT_EQ(energyReads_, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(block.TariffEnergy[3], 40.0);
    EXPECT_EQ(block.TariffEnergy[4], 0.0);
    EXPECT_EQ(block.TariffImage.Days[0][1].Points[0].Tariff, 2);
    EXPECT_TRUE(programImageWasZero_);
    EXPECT_STREQ(block.FactoryNumber, "01234567");

    // A second report reads into a zeroed image again.
    programImageWasZero_ = false;
    EXPECT_EQ(reports_->makeOtchet(ReportTarget::Print), kResultOk);
    EXPECT_TRUE(programImageWasZero_);
}

// With 200 tariffs, only eight energies are read, and byte 1 means no KT read. With byte 4 and a
// program read answering 36, makeOtchet returns 36 after reading KT, and no second record is
// written.
TEST_F(NrReportsTest, SettingsReportBoundsTariffsAndStopsWithoutTheProgram) {
    meter_ = meterWith(200, 1);
    EXPECT_EQ(reports_->makeOtchet(ReportTarget::Print), kResultOk);
    EXPECT_EQ(energyReads_.size(), 8u);
    EXPECT_EQ(ktReads_, 0);
    meter_ = meterWith(4, 4);
    programAnswer_ = 36;
    EXPECT_EQ(reports_->makeOtchet(ReportTarget::Print), 36);
    EXPECT_EQ(ktReads_, 1);
    EXPECT_EQ(recorded().size(), 1u);
}

// While the outer report runs, the nested refreshNumbers tries a list report and a settings
// report. Both are turned away, the settings one with 36. Only the outer record is written, and
// running() is false afterwards.
TEST_F(NrReportsTest, ASecondReportCannotStartWhileOneIsBuilt) {
    ReportLink nested = link();
    nested.reads.refreshNumbers = [this] {
        ++numberReads_;
        reports_->runListReport(eventJournalReport(list_), ReportTarget::Print);
        EXPECT_EQ(reports_->makeOtchet(ReportTarget::Print), 36);
    };
    reports_->setLink(nested);
    reports_->runListReport(eventJournalReport(list_), ReportTarget::Print);
    EXPECT_EQ(numberReads_, 1);
    EXPECT_EQ(recorded().size(), 1u);
    EXPECT_FALSE(reports_->running());
}

// A ProfileCount larger than the store gives kProfileRecords records, and -1 gives none. The
// factory number and interval code come from the description, and now comes from the argument.
TEST(NrProfileExport, TakesTheDescriptionAndTheStoreAsFarAsItsCount) {
    MeterDescriptionNr meter = meterWith(4, 1);
    meter.Config.IntervalCode = 2;
    auto store = std::make_unique<TMeterDevice>();
    store->ProfileCount = 40'000;  // more than the store holds
    visual::ProfileExport exported = profileExport(meter, *store, 45'366.5);
    EXPECT_EQ(exported.records.size(), kProfileRecords);
    EXPECT_EQ(exported.factoryNumber, "00000001");
    EXPECT_EQ(exported.intervalCode, 2);
    EXPECT_EQ(exported.now, 45'366.5);
    store->ProfileCount = -1;
    EXPECT_TRUE(profileExport(meter, *store, 0.0).records.empty());
}

TEST(NrReportPeriods, OneDayProfileEndsAtTheNextMidnight) {
    // 31 January 2024 picked at 15:20: 31.01 00:00 to 01.02 00:00.
    EXPECT_EQ(oneDayPeriod(45'322.0 + 0.64), (std::pair<DateTime, DateTime>{45'322.0, 45'323.0}));
}

}  // namespace
}  // namespace varkell::nr_visual
