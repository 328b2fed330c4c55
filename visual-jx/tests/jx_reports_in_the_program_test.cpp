// The JX reports and the profile export in the program, from what the
// simulated meters hold: the JX4 settings report through the real
// Reports/Report.so (its meter journal, and a register that cannot be read),
// and the "ASKP" file of a profile read from either meter.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "interfaces/visual_plugin.h"
#include "outside/report/tests/zip_reader.h"
#include "platform/cp1251.h"
#include "platform/monotonic_clock.h"
#include "sim/household_load.h"
#include "sim/jx4/jx4_meter.h"
#include "sim/jx4/jx4_peer.h"
#include "sim/jx6/jx6_meter.h"
#include "sim/jx6/jx6_peer.h"
#include "tests/support/request_fault_peer.h"
#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/time_edit.h"
#include "visual-common/values/number_text.h"
#include "visual-common/tests/qt_application.h"
#include "visual-jx/tests/program_on_a_line.h"

namespace varkell::jx_visual {
namespace {

using namespace std::chrono;
using visual::testing::shownMessages;

const sys_seconds kMeterNow = sys_days{year{2024} / March / 15} + hours{12};

void press(host::TForm1& window, const char* name) { ASSERT_TRUE(pressOnPage(window, name)) << name; }

// Gives the program the real report library, writing its files into `output`.
void startWithReports(ProgramOnALine& program, const QTemporaryDir& output) {
    ASSERT_TRUE(program.ready);
    ASSERT_TRUE(program.add("Reports", "Report.so"));
    ASSERT_TRUE(output.isValid());
    setenv("VARKELL_REPORT_OUT", output.path().toUtf8().constData(), 1);
}

// A number of the report as the sheet may hold it: as text with three
// decimals or as a number without trailing zeros.
bool sheetHolds(const std::string& sheet, double kilowattHours) {
    QString text = QString::number(kilowattHours, 'f', 3);
    if (sheet.find(text.toStdString()) != std::string::npos) return true;
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return sheet.find(">" + text.toStdString() + "<") != std::string::npos;
}

// The text of the cell right of the cell holding `caption` in a sheet's XML
// (a fact of the report: "Адрес", "Период"); empty when there is none.
std::string factInSheet(const std::string& sheet, const std::string& caption) {
    const std::size_t at = sheet.find("<t>" + caption + "</t>");
    if (at == std::string::npos) return {};
    const std::size_t start = sheet.find("<t>", at + 3);
    const std::size_t end = sheet.find("</t>", start);
    if (start == std::string::npos || end == std::string::npos) return {};
    return sheet.substr(start + 3, end - start - 3);
}

TEST(JxReportsInTheProgram, Jx4SettingsReportCarriesTheJournalAndGoesOnPastAFailedRegister) {
    visual::testing::application();
    shownMessages().clear();
    ProgramOnALine program({"MeterJX4.so"});
    QTemporaryDir output;
    ASSERT_NO_FATAL_FAILURE(startWithReports(program, output));
    platform::MonotonicClock monotonic;
    sim::Jx4Meter meter(monotonic);
    meter.setClock(kMeterNow);
    meter.seedJournal(kMeterNow);
    sim::Jx4Peer peer(meter);
    testsupport::RequestFaultPeer faults(peer);
    sim::Endpoint endpoint(faults);
    ASSERT_TRUE(endpoint.start());
    auto window = program.search(endpoint, "1", "0");
    ASSERT_TRUE(window && window->isMeterConnected());
    window->tick();

    ASSERT_EQ(openPage(*window, "Журнал счетчика"), kResultOk);
    press(*window, "Button43");
    ASSERT_EQ(onActivePage<QTreeWidget>(*window, "ListView6")->topLevelItemCount(),
              static_cast<int>(meter.journal().size()));

    // The meter refuses the first register the report reads (tariff 1).
    ASSERT_EQ(openPage(*window, "Отчет о настройках"), kResultOk);
    shownMessages().clear();
    faults.armAt(0, {sim::Fault::Refusal});
    press(*window, "Button50");  // "Экспорт в MS Excel"
    ASSERT_FALSE(shownMessages().empty());
    EXPECT_EQ(shownMessages().front(), "Доступ запрещен");

    const std::optional<std::string> sheet =
        report::testing::readZipMember(output.filePath(QStringLiteral("report.xlsx")).toStdString(),
                                       "xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet.has_value()) << "no report";
    EXPECT_NE(sheet->find("Отчет о настройках"), std::string::npos);
    EXPECT_NE(sheet->find("Журнал счетчика"), std::string::npos);
    EXPECT_NE(sheet->find("Неверный пароль"), std::string::npos);
    EXPECT_NE(sheet->find("Вскрытие крышки"), std::string::npos);
    EXPECT_NE(sheet->find("18.02.2024"), std::string::npos);  // dated with the year
    const auto registers = sim::registersAt(meter.clock());
    EXPECT_FALSE(sheetHolds(*sheet, registers[0] / 1000.0));  // the refused register stayed 0
    for (int t = 1; t < 4; ++t) EXPECT_TRUE(sheetHolds(*sheet, registers[t] / 1000.0)) << t;
    unsetenv("VARKELL_REPORT_OUT");
    window->disconnectMeter();
    window->closePort();
    endpoint.stop();
}

// The Excel command of a page's report menu.
void exportToExcel(host::TForm1& window, const char* menuName, const char* excelName) {
    auto* menu = onActivePage<QMenu>(window, menuName);
    ASSERT_NE(menu, nullptr) << menuName;
    auto* excel = menu->findChild<QAction*>(QString::fromLatin1(excelName));
    ASSERT_NE(excel, nullptr) << excelName;
    excel->trigger();
}

TEST(JxReportsInTheProgram, Jx4PageReportsListWhatThePagesRead) {
    visual::testing::application();
    shownMessages().clear();
    ProgramOnALine program({"MeterJX4.so"});
    QTemporaryDir output;
    ASSERT_NO_FATAL_FAILURE(startWithReports(program, output));
    const std::string workbook = output.filePath(QStringLiteral("report.xlsx")).toStdString();
    platform::MonotonicClock monotonic;
    sim::Jx4Meter meter(monotonic);
    meter.setClock(kMeterNow);
    meter.seedJournal(kMeterNow);
    sim::Jx4Peer peer(meter);
    sim::Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    auto window = program.search(endpoint, "1", "0");
    ASSERT_TRUE(window && window->isMeterConnected());
    window->tick();

    // Every month's registers, the end of February and of April 2023 among them.
    ASSERT_EQ(openPage(*window, "Энергия за месяц"), kResultOk);
    press(*window, "Button21");
    ASSERT_EQ(onActivePage<QTreeWidget>(*window, "ListView2")->topLevelItemCount(), 12);
    exportToExcel(*window, "PopupMenu1", "Excel1");
    std::optional<std::string> sheet = report::testing::readZipMember(workbook, "xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet.has_value()) << "no month report";
    EXPECT_NE(sheet->find("Показание энергии по месяцам"), std::string::npos);
    const auto february = sim::registersAt(sys_days{year{2024} / March / 1});
    const auto april = sim::registersAt(sys_days{year{2023} / May / 1});
    for (int t = 0; t < 4; ++t) {
        EXPECT_TRUE(sheetHolds(*sheet, february[t] / 1000.0)) << t;
        EXPECT_TRUE(sheetHolds(*sheet, april[t] / 1000.0)) << t;
    }

    ASSERT_EQ(openPage(*window, "Журнал счетчика"), kResultOk);
    press(*window, "Button43");
    exportToExcel(*window, "PopupMenu3", "MSExcel2");
    sheet = report::testing::readZipMember(workbook, "xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet.has_value()) << "no journal report";
    EXPECT_NE(sheet->find("Журнал счетчика"), std::string::npos);
    EXPECT_NE(sheet->find("Неверный пароль"), std::string::npos);
    EXPECT_NE(sheet->find("Изменение конфигурации"), std::string::npos);
    unsetenv("VARKELL_REPORT_OUT");
    window->disconnectMeter();
    window->closePort();
    endpoint.stop();
}

// A JX6 meter in use: its settings report, its monthly maxima and a limit
// it could not keep.
TEST(JxReportsInTheProgram, Jx6MeterInUseReportsItsRegistersAndMaximaAndRefusesAnOversizedLimit) {
    visual::testing::application();
    shownMessages().clear();
    ProgramOnALine program({"JXbu_6.so"});
    QTemporaryDir output;
    ASSERT_NO_FATAL_FAILURE(startWithReports(program, output));
    platform::MonotonicClock monotonic;
    sim::Jx6Meter meter(monotonic);
    meter.setClock(kMeterNow);
    meter.seedHistory(kMeterNow);
    sim::Jx6Peer peer(meter);
    sim::Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    auto window = program.search(endpoint, "1", "0");
    ASSERT_TRUE(window && window->isMeterConnected());
    window->tick();

    ASSERT_EQ(openPage(*window, "Отчет о настройках"), kResultOk);
    press(*window, "Button70");  // "Экспорт в MS Excel"
    const std::optional<std::string> sheet = report::testing::readZipMember(
        output.filePath(QStringLiteral("report.xlsx")).toStdString(), "xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet.has_value()) << "no report";
    const auto registers = sim::registersAt(kMeterNow, meter.household());
    for (int t = 0; t < 4; ++t) EXPECT_TRUE(sheetHolds(*sheet, registers[t] / 1000.0)) << t;
    // The address the meter answers at, not its address word with the divider above it.
    EXPECT_EQ(factInSheet(*sheet, "Адрес"), "1");
    // The switches of the configuration page.
    EXPECT_NE(factInSheet(*sheet, "Автоматический переход на летнее время"), "");
    EXPECT_NE(factInSheet(*sheet, "Тарификация выходных дней"), "");
    // The whole-program read inside the report ends as the program page's read does.
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"Чтение произведено успешно!"});
    window->tick();
    EXPECT_EQ(window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 100);

    // The maxima of the last twelve months: the power of each month's largest half-hour.
    ASSERT_EQ(openPage(*window, "Максимумы мощностей"), kResultOk);
    press(*window, "Button49");
    auto* maxima = onActivePage<QTreeWidget>(*window, "ListView8");
    ASSERT_EQ(maxima->topLevelItemCount(), 12);
    const auto february = sim::monthMaximum(sys_days{year{2024} / February / 1}, kMeterNow, meter.household());
    EXPECT_EQ(maxima->topLevelItem(0)->text(1), visual::numberText(february.wattHours / 1000.0 * 2));
    EXPECT_GT(february.wattHours, 0u);
    // Its report's period reads from the oldest month to the newest, though the list starts with the newest.
    exportToExcel(*window, "PopupMenu4", "MSExcel4");
    const std::optional<std::string> maximaSheet = report::testing::readZipMember(
        output.filePath(QStringLiteral("report.xlsx")).toStdString(), "xl/worksheets/sheet1.xml");
    ASSERT_TRUE(maximaSheet.has_value()) << "no maxima report";
    const QStringList period = QString::fromStdString(factInSheet(*maximaSheet, "Период")).split(QLatin1Char(' '));
    // A period of months prints as days: "с dd.MM.yyyy по dd.MM.yyyy".
    ASSERT_EQ(period.size(), 4) << period.join(QLatin1Char(' ')).toStdString();
    const QString format = QStringLiteral("dd.MM.yyyy");
    const QDate from = QDate::fromString(period[1], format);
    const QDate to = QDate::fromString(period[3], format);
    ASSERT_TRUE(from.isValid() && to.isValid()) << period.join(QLatin1Char(' ')).toStdString();
    EXPECT_LT(from, to);

    // 1000 kWh does not fit six digits of thousandths: refused before anything is sent.
    ASSERT_EQ(openPage(*window, "Лимиты"), kResultOk);
    const std::vector<uint8_t> limitBefore = meter.eeprom(601, 3);
    onActivePage<QLineEdit>(*window, "Edit3")->setText(QStringLiteral("1000"));
    press(*window, "WriteButton16");
    ASSERT_FALSE(shownMessages().empty());
    EXPECT_EQ(shownMessages().back(),
              "Лимит энергии должен быть задан в интервале от 0 до " + visual::numberText(999.999).toStdString());
    EXPECT_EQ(meter.eeprom(601, 3), limitBefore);
    onActivePage<QLineEdit>(*window, "Edit3")->setText(QStringLiteral("250"));
    press(*window, "WriteButton16");
    EXPECT_EQ(shownMessages().back(), "Запись произведена успешно!");
    EXPECT_EQ(meter.eeprom(601, 3), (std::vector<uint8_t>{0, 0, 25}));  // 250000 thousandths, base 100
    unsetenv("VARKELL_REPORT_OUT");
    window->disconnectMeter();
    window->closePort();
    endpoint.stop();
}

// Either meter with the same half-hours: JX6 from its memory as seeded,
// JX4 counting by its clock.
enum class Generation { Jx6, Jx4 };

class JxProfileExportInTheProgram : public ::testing::TestWithParam<Generation> {};

TEST_P(JxProfileExportInTheProgram, AskpFileHoldsTheHalfHoursReadFromTheMeter) {
    const bool jx6 = GetParam() == Generation::Jx6;
    visual::testing::application();
    shownMessages().clear();
    ProgramOnALine program({jx6 ? "JXbu_6.so" : "MeterJX4.so"});
    ASSERT_TRUE(program.ready);
    platform::MonotonicClock monotonic;
    std::unique_ptr<sim::Jx6Meter> meter6;
    std::unique_ptr<sim::Jx4Meter> meter4;
    std::unique_ptr<sim::Peer> peer;
    if (jx6) {
        meter6 = std::make_unique<sim::Jx6Meter>(monotonic);
        meter6->setClock(kMeterNow);
        meter6->seedHistory(kMeterNow);
        peer = std::make_unique<sim::Jx6Peer>(*meter6);
    } else {
        meter4 = std::make_unique<sim::Jx4Meter>(monotonic);
        meter4->setClock(kMeterNow);
        peer = std::make_unique<sim::Jx4Peer>(*meter4);
    }
    sim::Endpoint endpoint(*peer);
    ASSERT_TRUE(endpoint.start());
    auto window = program.search(endpoint, "1", "0");
    ASSERT_TRUE(window && window->isMeterConnected());
    window->tick();

    ASSERT_EQ(openPage(*window, "Графики энергии"), kResultOk);
    onActivePage<visual::FullDateEdit>(*window, "DateTimePicker4")->setDate(QDate(2024, 3, 14));
    onActivePage<visual::TimeEdit>(*window, "DateTimePicker3")->setTime(QTime(0, 0));
    onActivePage<visual::FullDateEdit>(*window, "DateTimePicker6")->setDate(QDate(2024, 3, 15));
    onActivePage<visual::TimeEdit>(*window, "DateTimePicker5")->setTime(QTime(0, 0));
    press(*window, "Button23");
    QElapsedTimer waited;
    waited.start();
    while (!onActivePage<QPushButton>(*window, "Button23")->isEnabled() && waited.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    auto* list = onActivePage<QTreeWidget>(*window, "ListView3");
    ASSERT_EQ(list->topLevelItemCount(), 48);
    const sys_days day{year{2024} / March / 14};
    const sim::Household household = jx6 ? meter6->household() : meter4->household();
    const auto energyOf = [&](int halfHour) {
        return sim::halfHourWattHours(day + minutes{30 * halfHour}, household) / 1000.0;
    };
    for (int row : {0, 20, 21, 47}) {
        EXPECT_EQ(list->topLevelItem(row)->text(2), visual::numberText(energyOf(row))) << row;
        EXPECT_EQ(list->topLevelItem(row)->text(3), "Достоверно") << row;
    }

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("askp.txt")).toStdString();
    visual::testing::nextFileName() = path;
    auto* menu = onActivePage<QMenu>(*window, "PopupMenu2");
    ASSERT_NE(menu, nullptr);
    auto* askp = menu->findChild<QAction*>(QStringLiteral("ASKP1"));
    ASSERT_NE(askp, nullptr);
    askp->trigger();
    EXPECT_EQ(shownMessages().back(), "Экспорт данных завершен!\nФайл сохранен:\n" + path);

    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The records end at 00:30 .. 24:00: the line of the 14th starts with an
    // empty 00:00 slot, and its last record is the 00:00 slot of the 15th.
    std::string expected = "< REC=DAY; DATE=240314; P48=0.0000";
    for (int halfHour = 0; halfHour < 47; ++halfHour) {
        expected += "," + QString::number(energyOf(halfHour) / 500.0, 'f', 4).toStdString();
    }
    EXPECT_NE(text.find(expected + ";"), std::string::npos) << text;
    const std::string nextDay =
        "< REC=DAY; DATE=240315; P48=" + QString::number(energyOf(47) / 500.0, 'f', 4).toStdString() + ",0.0000";
    EXPECT_NE(text.find(nextDay), std::string::npos) << text;
    EXPECT_NE(text.find("COUNT=00234567"), std::string::npos);  // the factory number "1N234567"

    window->disconnectMeter();
    window->closePort();
    endpoint.stop();
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, JxProfileExportInTheProgram,
                         ::testing::Values(Generation::Jx6, Generation::Jx4),
                         [](const ::testing::TestParamInfo<Generation>& info) {
                             return info.param == Generation::Jx6 ? std::string("JX6") : std::string("JX4");
                         });

}  // namespace
}  // namespace varkell::jx_visual
