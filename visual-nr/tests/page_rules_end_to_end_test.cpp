// The rules of single pages, end to end: the plug-in hosted on the real
// Device/MeterNr.so, Protocol/NRp.so and COMM/Cablink.so talking to the
// simulated NR210, the pages driven through their controls and judged by
// what the meter holds afterwards and what the user sees.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QXYSeries>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "sim/nr210/nr210_meter.h"
#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/radio_group.h"
#include "visual-common/tests/qt_application.h"
#include "visual-nr/tests/program_folder.h"
#include "visual-nr/tests/recorded_dialogs.h"
#include "visual-nr/tests/simulated_line.h"

namespace varkell::nr_visual {
namespace {

using Texts = std::vector<std::string>;

// The plug-in hosted on a connection to the simulated meter, at the
// supervisor's level.
class PagesOnSimulatedMeter : public ::testing::Test {
protected:
    void SetUp() override { testing::clearDialogs(); }

    void hostMeter(const std::function<void(sim::Nr210State&)>& setup = {}) {
        if (setup) line_->meter.update(setup);
        ASSERT_TRUE(line_->open()) << line_->error;
        ASSERT_TRUE(host_.loadPlugin(line_->pluginPath));
        ASSERT_EQ(host_.bind(line_->devicePath, line_->protocolPath), kResultOk);
        ASSERT_EQ(host_.connect(), kResultOk);
        ASSERT_FALSE(host_.loadMenu(3).empty());
        hosted_ = true;
    }
    void TearDown() override {
        if (hosted_) EXPECT_EQ(host_.get(visual_api::kDisconnectVisualDll)(), kResultOk);
    }

    void open(const char* caption) { ASSERT_EQ(host_.open(caption), kResultOk) << caption; }
    template <typename T>
    T* control(const char* name) {
        T* found = host_.form()->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void click(const char* name) {
        auto* button = control<QAbstractButton>(name);
        ASSERT_TRUE(button != nullptr && button->isEnabled()) << name;
        button->click();
    }
    void type(const char* edit, const QString& text) { control<QLineEdit>(edit)->setText(text); }
    sim::Nr210State meter() const { return line_->meter.state(); }
    static QString decimal(const char* text) {
        return QString::fromUtf8(text).replace(QLatin1Char('.'), QLocale().decimalPoint());
    }

    QApplication& application_ = visual::testing::application();  // before any widget
    std::unique_ptr<testing::SimulatedLine> line_ = std::make_unique<testing::SimulatedLine>();
    testing::TestHost host_;
    bool hosted_ = false;
};

// --- "Конфигурация", " Управление лимитами "

TEST_F(PagesOnSimulatedMeter, WithoutPowerLimitsTheVisibleButtonWritesTheEnergySumPermission) {
    // Firmware 1 keeps power limits on model 4 only.
    ASSERT_NO_FATAL_FAILURE(hostMeter([](sim::Nr210State& state) {
        state.firmwareVersion = 1;
        state.model = 1;
        state.config[4] = 0x00;
    }));
    open("Конфигурация");
    EXPECT_TRUE(control<QWidget>("CheckBox26")->isHidden());
    EXPECT_TRUE(control<QWidget>("WriteButton126")->isHidden());
    EXPECT_FALSE(control<QWidget>("CheckBox27")->isHidden());
    EXPECT_FALSE(control<QWidget>("WriteButton128")->isHidden());

    control<QCheckBox>("CheckBox27")->setChecked(true);
    click("WriteButton128");
    // d5 bit 6 is the energy-sum permission, bit 5 the power one.
    EXPECT_EQ(meter().config[4] & 0x60, 0x40);
    EXPECT_EQ(testing::shownTexts(), Texts{"Запись произведена успешно!"});
}

TEST_F(PagesOnSimulatedMeter, WithPowerLimitsEveryPermissionHasItsButton) {
    ASSERT_NO_FATAL_FAILURE(hostMeter([](sim::Nr210State& state) {
        state.firmwareVersion = 1;
        state.model = 4;
    }));
    open("Конфигурация");
    for (const char* name : {"CheckBox25", "WriteButton124", "CheckBox26", "WriteButton126", "CheckBox27",
                             "WriteButton128"}) {
        EXPECT_FALSE(control<QWidget>(name)->isHidden()) << name;
    }
}

// --- "Графики энергии": the bars go with Series1

class EnergyGraph : public PagesOnSimulatedMeter {
protected:
    void hostWithADayOfProfile() {
        ASSERT_NO_FATAL_FAILURE(hostMeter([](sim::Nr210State& state) {
            const auto day = std::chrono::sys_days{std::chrono::year{2010} / 3 / 14};
            for (int k = 0; k < 24; ++k) state.profile[day + std::chrono::minutes{30 * k}] = 100u + k;
        }));
        open("Графики энергии");
    }
    void readDay() {
        control<visual::RadioGroup>("RadioGroup13")->buttons()->button(0)->click();
        control<visual::FullDateEdit>("DateTimePicker8")->setDate(QDate(2010, 3, 14));
        auto* read = control<QPushButton>("Button57");
        read->click();
        QElapsedTimer waited;
        waited.start();
        while (!read->isEnabled() && waited.elapsed() < 20'000) QCoreApplication::processEvents();
        ASSERT_TRUE(read->isEnabled());
        ASSERT_EQ(bars().size(), 48);
    }
    QList<QPointF> bars() { return control<QChartView>("Chart1")->property("bars").value<QList<QPointF>>(); }
    QList<QPointF> series1() {
        const auto series = control<QChartView>("Chart1")->chart()->series();
        auto* xy = series.isEmpty() ? nullptr : qobject_cast<QXYSeries*>(series.front());
        return xy != nullptr ? xy->points() : QList<QPointF>{};
    }
    void switchView(int index) { control<visual::RadioGroup>("RadioGroup13")->buttons()->button(index)->click(); }
};

// One test: the bars are read back through a property whose list type a
// second copy of the plug-in in the same process would register anew.
TEST_F(EnergyGraph, SwitchingTheViewLeavesOnlyTheZeroPointAndEnteringThePageShowsTheListsRead) {
    ASSERT_NO_FATAL_FAILURE(hostWithADayOfProfile());
    ASSERT_NO_FATAL_FAILURE(readDay());
    switchView(1);
    EXPECT_TRUE(bars().isEmpty());
    ASSERT_EQ(series1().size(), 1);
    EXPECT_EQ(series1().front().y(), 0.0);
    // The list and the store are the read's still.
    EXPECT_EQ(control<QTreeWidget>("ListView3")->topLevelItemCount(), 48);

    ASSERT_NO_FATAL_FAILURE(readDay());
    switchView(1);
    switchView(0);
    EXPECT_TRUE(bars().isEmpty());
    EXPECT_EQ(series1().size(), 1);

    // Entered again, the chart shows what the list still holds.
    ASSERT_NO_FATAL_FAILURE(readDay());
    open("Информация");
    open("Графики энергии");
    EXPECT_EQ(bars().size(), 48);
    EXPECT_EQ(control<QTreeWidget>("ListView3")->topLevelItemCount(), 48);
}

// --- The settings report reads through the pages' own "Считать"

TEST_F(PagesOnSimulatedMeter, TheSettingsReportReadsLikeThePagesReadButtons) {
    const std::string record = line_->folder.root() + "record.bin";
    ASSERT_FALSE(line_->folder.copy(REPORT_RECORDER, "Reports", "Report.so").empty());
    setenv("VARKELL_REPORT_RECORD", record.c_str(), 1);
    unsetenv("VARKELL_REPORT_ANSWER");
    ASSERT_NO_FATAL_FAILURE(hostMeter([](sim::Nr210State& state) {
        state.codeBytes[1] = 2;  // transformer connection: the report reads KT
        state.kt = 40;
        sim::storeNumber(state.factoryNumber, "01234567");
        sim::storeNumber(state.subscriberNumber, "Abonent 7");
    }));
    open("Отчет о настройках");
    click("Button110");
    unsetenv("VARKELL_REPORT_RECORD");
    EXPECT_TRUE(std::filesystem::exists(record));

    // The pages show what was read.
    EXPECT_EQ(control<QLineEdit>("Edit8")->text(), QStringLiteral("01234567"));
    EXPECT_EQ(control<QLineEdit>("Edit7")->text(), QStringLiteral("Abonent 7"));
    EXPECT_EQ(control<QLineEdit>("Edit11")->text(), QStringLiteral("40"));
    // The program read confirms itself, as its button does.
    EXPECT_EQ(testing::shownTexts(), Texts{"Чтение произведено успешно!"});
    EXPECT_EQ(host_.progress, 100);

    // Each read wrote its journal line (the newest first).
    open("Журнал событий");
    auto* journal = control<QTreeWidget>("ListView10");
    Texts lines;
    for (int row = 0; row < journal->topLevelItemCount(); ++row) {
        lines.push_back(journal->topLevelItem(row)->text(2).toStdString());
    }
    if (lines.size() > 4) lines.resize(4);
    EXPECT_EQ(lines, (Texts{"Произведено чтение: \"Шаблоны\"", "Произведено чтение: \"Абонентский номер\"",
                            "Произведено чтение: \"Заводской номер\"",
                            "Произведено чтение: \"Коэффициент трансформации\""}));
}

// --- "Максимумы за прошедшие сутки"

TEST_F(PagesOnSimulatedMeter, OneTariffsMaximumCarriesItsTimeWithoutLeadingZeros) {
    ASSERT_NO_FATAL_FAILURE(hostMeter([](sim::Nr210State& state) {
        state.dailyMaxima[0] = {18, 1000};  // 09:00 yesterday
    }));
    open("Максимумы за прошедшие сутки");
    control<QComboBox>("ComboBox26")->setCurrentIndex(1);
    click("Button123");
    auto* rows = control<QTreeWidget>("ListView9");
    ASSERT_EQ(rows->topLevelItemCount(), 1);
    EXPECT_EQ(rows->topLevelItem(0)->text(0).toStdString(), "13.03.2010 9:0");
    EXPECT_EQ(rows->topLevelItem(0)->text(1).toStdString(), "09:00 - 09:30");
}

// --- "Лимиты по энергии", "Записать все"

TEST_F(PagesOnSimulatedMeter, WriteAllConfirmsWhenATariffHasNoBoxTicked) {
    ASSERT_NO_FATAL_FAILURE(hostMeter());  // four tariffs
    open("Лимиты по энергии");
    type("Edit28", "10");
    control<QCheckBox>("CheckBox10")->setChecked(false);  // tariff 2: neither box
    type("Edit26", "30");
    type("Edit25", "40");
    click("WriteButton33");
    const sim::Nr210State state = meter();
    EXPECT_EQ(state.energyLimitCurrent[0], 1000u);  // the divisor is 100
    EXPECT_EQ(state.energyLimitCurrent[1], 0xFFFFFFFFu);
    EXPECT_EQ(state.energyLimitCurrent[2], 3000u);
    EXPECT_EQ(state.energyLimitCurrent[3], 4000u);
    // Each tariff written confirms twice (its write and its handler), the
    // whole once more.
    EXPECT_EQ(testing::shownTexts(), Texts(7, "Запись произведена успешно!"));
}

// --- "Шаблоны": saving over a file the extension only now names

TEST_F(PagesOnSimulatedMeter, SavingATemplateAsksBeforeReplacingTheFileTheExtensionNames) {
    ASSERT_NO_FATAL_FAILURE(hostMeter());
    const std::string chosen = line_->folder.root() + "program";
    std::ofstream(chosen + ".tp", std::ios::binary) << "kept";
    open("Шаблоны");
    testing::answerFileDialogsWith(chosen);
    click("Button120");
    ASSERT_EQ(testing::shownMessages().size(), 1u);
    EXPECT_NE(testing::shownTexts()[0].find("уже существует"), std::string::npos) << testing::shownTexts()[0];
    // The question's default is "No": the file stays as it was.
    std::ifstream kept(chosen + ".tp", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

// --- Limits beyond what the meter keeps are refused before anything is sent

struct RangeCase {
    const char* page;
    std::vector<std::pair<const char*, const char*>> edits;  // edit, typed text
    const char* button;
    const char* refusal;  // UTF-8, "." for the decimal separator
};

TEST_F(PagesOnSimulatedMeter, LimitsAboveWhatTheMeterKeepsAreRefusedWithTheirRange) {
    // Decimal exponent 2: kWh and kW in hundredths. Tariff 2 has a power limit.
    ASSERT_NO_FATAL_FAILURE(hostMeter([](sim::Nr210State& state) { state.powerLimits[1] = 500; }));
    const RangeCase cases[] = {
        {"Лимиты по энергии", {{"Edit28", "1000000"}}, "WriteButton16",
         "Тариф 1: Лимит энергии должен быть задан в интервале от 0 до 999999.99"},
        {"Лимиты по энергии", {{"Edit28", "1"}, {"Edit27", "999999.995"}}, "WriteButton33",
         "Тариф 2: Лимит энергии должен быть задан в интервале от 0 до 999999.99"},
        {"Лимиты по сумме энергии", {{"Edit21", "1000000"}, {"Edit43", "0"}}, "WriteButton130",
         "Лимит энергии должен быть задан в интервале от 0 до 999999.99"},
        {"Лимиты по мощности", {{"Edit35", "167116.8"}}, "WriteButton107",
         "Лимит мощности должен быть задан в интервале от 0 до 167116.79"},
        {"Лимиты по мощности", {{"Edit35", "1"}, {"Edit36", "1000000"}, {"Edit37", "1"}, {"Edit38", "1"}},
         "WriteButton127", "Тариф 2: Лимит мощности должен быть задан в интервале от 0 до 167116.79"},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.button);
        testing::clearDialogs();
        line_->meter.clearLog();
        open(c.page);
        for (const auto& [edit, text] : c.edits) type(edit, decimal(text));
        click(c.button);
        ASSERT_EQ(testing::shownMessages().size(), 1u);
        EXPECT_EQ(QString::fromStdString(testing::shownMessages()[0].text), decimal(c.refusal));
        EXPECT_EQ(testing::shownMessages()[0].caption, "Ошибка!");
        for (uint16_t write : {0x145, 0x147, 0x149}) EXPECT_TRUE(line_->meter.requestsWithCommand(write).empty());
    }

    // The largest limits are taken, and a negative one still clears.
    testing::clearDialogs();
    open("Лимиты по энергии");
    type("Edit28", decimal("999999.99"));
    click("WriteButton16");
    open("Лимиты по мощности");
    type("Edit35", decimal("167116.79"));
    click("WriteButton107");
    type("Edit36", "-1");
    click("WriteButton111");
    for (const std::string& text : testing::shownTexts()) EXPECT_EQ(text, "Запись произведена успешно!");
    const sim::Nr210State state = meter();
    EXPECT_EQ(state.energyLimitCurrent[0], 99'999'999u);
    EXPECT_EQ(state.powerLimits[0], 0xFEFFFFu);
    EXPECT_EQ(state.powerLimits[1], 0xFFFFFFu);
}

}  // namespace
}  // namespace varkell::nr_visual
