// VisualJX4 in the program against the simulated JX4 meter, page by page:
// what a button writes arrives in the meter, what it reads is what the meter
// holds, and a configuration or tariff write leaves the meter's load profile
// in place for the next connection.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <memory>

#include "interfaces/visual_plugin.h"
#include "platform/cp1251.h"
#include "platform/monotonic_clock.h"
#include "platform/user_dialogs.h"
#include "sim/household_load.h"
#include "sim/jx4/jx4_meter.h"
#include "sim/jx4/jx4_peer.h"
#include "visual-common/values/number_text.h"
#include "visual-common/tests/qt_application.h"
#include "visual-jx/tests/program_on_a_line.h"

namespace varkell::jx_visual {
namespace {

using namespace std::chrono;
using jx4wire::Setting;
using visual::testing::shownMessages;

const sys_seconds kMeterNow = sys_days{year{2024} / March / 15} + hours{12};

// The JX4 meter (version 1, model 32 variant 3) at noon of 15 March 2024,
// with its journal of the weeks before, hosted by the program.
class Jx4MeterInTheProgram : public ::testing::Test {
protected:
    void SetUp() override {
        visual::testing::application();
        shownMessages().clear();
        visual::testing::nextAnswers().clear();
        ASSERT_TRUE(program.ready);
        meter.setVersion(1);
        meter.setModel(32, 3);
        meter.setClock(kMeterNow);
        meter.seedJournal(kMeterNow);
        ASSERT_TRUE(endpoint.start());
        connect();
    }
    void TearDown() override {
        if (window) {
            window->disconnectMeter();
            window->closePort();
        }
        endpoint.stop();
    }
    void connect() {
        window = program.search(endpoint, "1", "0");
        ASSERT_TRUE(window && window->isMeterConnected());
        window->tick();  // the rebuild SetMenu asked for
    }
    void reconnect() {
        window->disconnectMeter();
        window->closePort();
        window.reset();
        connect();
    }
    void open(const char* caption) { ASSERT_EQ(openPage(*window, caption), kResultOk) << caption; }
    template <typename T>
    T* on(const char* name) {
        return onActivePage<T>(*window, name);
    }
    void press(const char* name) { ASSERT_TRUE(pressOnPage(*window, name)) << name; }
    bool offered(const char* caption) {
        const std::vector<std::string> captions = menuCaptions(*window);
        return std::find(captions.begin(), captions.end(), platform::utf8ToCp1251Lossy(caption)) != captions.end();
    }
    std::string lastMessage() const { return shownMessages().empty() ? std::string() : shownMessages().back(); }

    ProgramOnALine program{{"MeterJX4.so"}};
    platform::MonotonicClock monotonic;
    sim::Jx4Meter meter{monotonic};
    sim::Jx4Peer peer{meter};
    sim::Endpoint endpoint{peer};
    std::unique_ptr<host::TForm1> window;
};

TEST_F(Jx4MeterInTheProgram, ConfigurationAndTariffWritesKeepTheLoadProfileForTheNextConnection) {
    meter.setTariffCode(1);  // a meter of two tariffs
    reconnect();
    ASSERT_TRUE(offered("Графики энергии"));

    open("Конфигурация");
    auto* summerTime = on<QCheckBox>("CheckBox3");
    ASSERT_NE(summerTime, nullptr);
    summerTime->setChecked(!summerTime->isChecked());
    press("WriteButton15");
    EXPECT_EQ(lastMessage(), "Запись новой конфигурации счетчика произведена!");

    // One day with a third tariff raises the meter's tariff count.
    open("Рабочие дни");
    on<QComboBox>("ComboBox6")->setCurrentText(QStringLiteral("07:00"));
    on<QComboBox>("ComboBox7")->setCurrentIndex(2);
    press("Button30");
    press("WriteButton35");
    EXPECT_EQ(lastMessage(), "Запись произведена успешно!");
    EXPECT_EQ(meter.tariffCode(), 2);

    open("Шаблоны");
    press("WriteButton44");
    EXPECT_EQ(lastMessage(), "Запись произведена успешно!");
    EXPECT_TRUE(meter.keepsProfile());

    reconnect();
    EXPECT_TRUE(offered("Графики энергии"));
    open("Информация");
    auto* information = on<QTreeWidget>("ListView1");
    ASSERT_NE(information, nullptr);
    bool profileShown = false;
    for (int row = 0; row < information->topLevelItemCount(); ++row) {
        profileShown |= information->topLevelItem(row)->text(1) == QStringLiteral("2 месяца, по 30 минут");
    }
    EXPECT_TRUE(profileShown);
}

TEST_F(Jx4MeterInTheProgram, SettingsPagesWriteIntoTheMeterAndReadItBack) {
    open("Абонентский номер");
    on<QLineEdit>("Edit7")->setText(QStringLiteral("7701234567"));
    press("WriteButton8");
    EXPECT_EQ(lastMessage(), "Запись произведена успешно!");
    EXPECT_EQ(meter.number(jx4wire::kSubscriber), "7701234567");
    on<QLineEdit>("Edit7")->clear();
    press("Button1");
    EXPECT_EQ(on<QLineEdit>("Edit7")->text(), "7701234567");
    open("Заводской номер");
    press("Button2");
    EXPECT_EQ(on<QLineEdit>("Edit8")->text(), "1N234567");

    open("Коэффициент трансформации");
    on<QLineEdit>("Edit9")->setText(QStringLiteral("101"));
    press("WriteButton10");
    EXPECT_EQ(lastMessage(), "Коэффициент трансформации должен быть задан в интервале от 1 до 100");
    on<QLineEdit>("Edit9")->setText(QStringLiteral("40"));
    press("WriteButton10");
    EXPECT_EQ(meter.setting(Setting::Kt), 40);
    on<QLineEdit>("Edit9")->clear();
    press("Button4");
    EXPECT_EQ(on<QLineEdit>("Edit9")->text(), "40");
    open("Коэффициент деления");
    on<QLineEdit>("Edit10")->setText(QStringLiteral("5"));
    press("WriteButton11");
    EXPECT_EQ(meter.setting(Setting::Kd), 5);

    open("Коррекция хода часов");
    auto* periods = on<QComboBox>("ComboBox1");
    ASSERT_NE(periods, nullptr);
    ASSERT_GT(periods->count(), 10);
    periods->setCurrentIndex(10);
    on<QComboBox>("ComboBox2")->setCurrentIndex(10);
    press("WriteButton12");
    EXPECT_EQ(meter.setting(Setting::CorrectionCode), 10);
    on<QComboBox>("ComboBox2")->setCurrentIndex(0);
    press("Button7");
    EXPECT_EQ(on<QComboBox>("ComboBox2")->currentIndex(), 10);

    open("Защита");
    press("WriteButton13");
    EXPECT_EQ(on<QLabel>("Label22")->text(), "залочено");
    EXPECT_EQ(meter.setting(Setting::Protection), 0);
    press("WriteButton14");
    EXPECT_EQ(on<QLabel>("Label22")->text(), "разлочено");
    EXPECT_EQ(meter.setting(Setting::Protection), 1);

    open("Нагрузка");
    press("Button28");
    EXPECT_EQ(on<QLabel>("Label48")->text(), "выкл");
    EXPECT_EQ(meter.setting(Setting::Load), 0);
    press("Button27");
    on<QLabel>("Label48")->clear();
    press("Button29");
    EXPECT_EQ(on<QLabel>("Label48")->text(), "вкл");

    open("Индикация счетчика");
    auto* items = on<QListWidget>("ListBox1");
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->count(), static_cast<int>(jx4wire::kDisplayItems));
    EXPECT_EQ(items->item(4)->text(), "Сумма тарифов");
    items->setCurrentRow(4);
    press("Button45");
    EXPECT_EQ(meter.setting(Setting::DisplayItem), 4);

    // The seal reset asks first; confirmed, the meter clears it and notes it.
    open("Журнал счетчика");
    visual::testing::nextAnswers().push_back(VarkellAnswerOk);
    press("Button44");
    EXPECT_EQ(meter.setting(Setting::Seal), 0);
    EXPECT_EQ(meter.journal().front().event, jx4wire::JournalEvent::SealCleared);

    // A special date of May goes to the meter's May.
    open("Особые даты");
    on<QLineEdit>("DateTimePicker7")->selectAll();
    QTest::keyClicks(on<QLineEdit>("DateTimePicker7"), QStringLiteral("09.05"));
    on<QComboBox>("ComboBox8")->setCurrentIndex(2);
    press("Button35");
    press("WriteButton40");
    EXPECT_EQ(lastMessage(), "Запись произведена успешно!");
    const auto may = meter.specialDates(5);
    EXPECT_EQ(may[0], 9);
    EXPECT_EQ(may[1], 3);
}

TEST_F(Jx4MeterInTheProgram, DataPagesShowWhatTheMeterCounted) {
    // Month energy: the end of February, tariff by tariff and their sum.
    open("Энергия за месяц");
    press("Button20");
    auto* months = on<QTreeWidget>("ListView2");
    ASSERT_EQ(months->topLevelItemCount(), 1);
    const auto february = sim::registersAt(sys_days{year{2024} / March / 1});
    uint64_t sum = 0;
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(months->topLevelItem(0)->text(1 + t), visual::numberText(february[t] / 1000.0)) << t;
        sum += february[t];
    }
    EXPECT_EQ(months->topLevelItem(0)->text(5), visual::numberText(sum / 1000.0));

    open("Текущее значение энергии");
    press("Button17");
    const auto now = sim::registersAt(meter.clock());
    EXPECT_EQ(on<QLabel>("Label33")->text(), visual::numberText(now[0] / 1000.0));

    open("Мгновенная мощность");
    press("Button22");
    const std::optional<double> power = visual::parseNumber(on<QLineEdit>("Edit15")->text());
    ASSERT_TRUE(power.has_value());
    EXPECT_GT(*power, 0.1);

    // "Дополнительно": the meter keeps no repeated hour and says so.
    open("Графики энергии");
    const std::size_t before = shownMessages().size();
    press("Button26");
    ASSERT_EQ(shownMessages().size(), before + 1);
    EXPECT_EQ(shownMessages().back(), "Операция не поддерживается счетчиком");
    EXPECT_EQ(on<QTreeWidget>("ListView3")->topLevelItemCount(), 0);

    // The meter journal: its events, oldest first, with the library's texts.
    open("Журнал счетчика");
    press("Button43");
    EXPECT_EQ(lastMessage(), "Чтение произведено успешно!");
    auto* journal = on<QTreeWidget>("ListView6");
    const auto events = meter.journal();
    ASSERT_EQ(journal->topLevelItemCount(), static_cast<int>(events.size()));
    ASSERT_GE(events.size(), 9u);
    EXPECT_EQ(journal->topLevelItem(0)->text(0), "18.02.2024");
    EXPECT_EQ(journal->topLevelItem(0)->text(1), "03:12");
    EXPECT_EQ(journal->topLevelItem(0)->text(2), "Отключение питания");
    EXPECT_EQ(journal->topLevelItem(3)->text(2), "Сброс состояния пломбы");
    const int last = journal->topLevelItemCount() - 1;
    EXPECT_EQ(journal->topLevelItem(last)->text(0), "13.03.2024");
    EXPECT_EQ(journal->topLevelItem(last)->text(1), "09:15");
    EXPECT_EQ(journal->topLevelItem(last)->text(2), "Неверный пароль");
}

}  // namespace
}  // namespace varkell::jx_visual
