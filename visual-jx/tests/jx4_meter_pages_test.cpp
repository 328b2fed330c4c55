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
#include <optional>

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
#include "visual-jx/tests/typed_entry.h"

namespace varkell::jx_visual {
namespace {

using namespace std::chrono;
using jx4wire::Setting;
using visual::testing::shownMessages;

// One fixed meter time shared by the fixture and the tests. The seeded journal, the February
// registers and the journal dates checked below (18.02.2024 to 13.03.2024) are all relative to it.
const sys_seconds kMeterNow = sys_days{year{2024} / March / 15} + hours{12};

// The JX4 meter (version 1, model 32 variant 3) at noon of 15 March 2024,
// with its journal of the weeks before, hosted by the program.
class Jx4MeterInTheProgram : public ::testing::Test {
protected:
    // Messages and queued dialog answers are global, so they are cleared to keep one test's
    // leftovers out of the next. The meter's version, model and clock are set before the endpoint
    // starts and the search runs, so the connection sees this meter.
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
    // The window is null when connect() failed, so only a made connection is torn down. The port
    // closes before the endpoint stops.
    void TearDown() override {
        if (window) {
            window->disconnectMeter();
            window->closePort();
        }
        endpoint.stop();
    }
    // The ASSERT here aborts only this helper. SetUp and reconnect() therefore leave a test with
    // no connected window failed, not crashed.
    void connect() {
        window = program.search(endpoint, "1", "0");
        ASSERT_TRUE(window && window->isMeterConnected());
        window->tick();  // the rebuild SetMenu asked for
    }
    // Destroys the old form before searching again, so the new window is built from what the meter
    // holds now, not what the old one had read. The tariff-count and profile checks depend on
    // this.
    void reconnect() {
        window->disconnectMeter();
        window->closePort();
        window.reset();
        connect();
    }
    void open(const char* caption) { ASSERT_EQ(openPage(*window, caption), kResultOk) << caption; }
    // May return nullptr when the active page has no widget of that name and type. The CheckBox1
    // lookup in the typed-settings test relies on this.
    template <typename T>
    T* on(const char* name) {
        return onActivePage<T>(*window, name);
    }
    void press(const char* name) { ASSERT_TRUE(pressOnPage(*window, name)) << name; }
    // The menu keeps its captions in CP1251, so the UTF-8 caption is converted before comparing.
    bool offered(const char* caption) {
        const std::vector<std::string> captions = menuCaptions(*window);
        return std::find(captions.begin(), captions.end(), platform::utf8ToCp1251Lossy(caption)) != captions.end();
    }
    // Returns an empty string rather than calling back() on an empty list, so a missing message
    // fails as a plain mismatch.
    std::string lastMessage() const { return shownMessages().empty() ? std::string() : shownMessages().back(); }

    ProgramOnALine program{{"MeterJX4.so"}};
    platform::MonotonicClock monotonic;
    // Built from the clock declared above it; the peer and endpoint each wrap the member before
    // them.
    sim::Jx4Meter meter{monotonic};
    sim::Jx4Peer peer{meter};
    sim::Endpoint endpoint{peer};
    // Null until connect() succeeds and between reset and search in reconnect().
    std::unique_ptr<host::TForm1> window;
};

TEST_F(Jx4MeterInTheProgram, ConfigurationAndTariffWritesKeepTheLoadProfileForTheNextConnection) {
    meter.setTariffCode(1);  // a meter of two tariffs
    reconnect();
    // Establishes that a two-tariff meter offers the profile page before any write, so the later
    // check shows the writes kept it.
    ASSERT_TRUE(offered("Графики энергии"));

    open("Конфигурация");
    auto* summerTime = on<QCheckBox>("CheckBox3");
    ASSERT_NE(summerTime, nullptr);
    // Inverting whatever the box shows guarantees the configuration write changes something in the
    // meter.
    summerTime->setChecked(!summerTime->isChecked());
    press("WriteButton15");
    EXPECT_EQ(lastMessage(), "Запись новой конфигурации счетчика произведена!");

    // One day with a third tariff raises the meter's tariff count.
    open("Рабочие дни");
    on<QComboBox>("ComboBox6")->setCurrentText(QStringLiteral("07:00"));
    // Index 2 is the third entry, the third tariff named by the comment above. Code 1 meant two
    // tariffs, so three tariffs are expected as code 2.
    on<QComboBox>("ComboBox7")->setCurrentIndex(2);
    press("Button30");
    press("WriteButton35");
    EXPECT_EQ(lastMessage(), "Запись произведена успешно!");
    EXPECT_EQ(meter.tariffCode(), 2);

    open("Шаблоны");
    press("WriteButton44");
    EXPECT_EQ(lastMessage(), "Запись произведена успешно!");
    EXPECT_TRUE(meter.keepsProfile());

    // A fresh connection rebuilds the menu from the meter, so the offered check below reflects the
    // stored state, not the old window's.
    reconnect();
    EXPECT_TRUE(offered("Графики энергии"));
    open("Информация");
    auto* information = on<QTreeWidget>("ListView1");
    ASSERT_NE(information, nullptr);
    bool profileShown = false;
    // Scans every top-level row's second column rather than one fixed row, so the row order of the
    // information list does not matter.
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
    // The field is cleared first, so the number seen afterwards can only have come from the read.
    press("Button1");
    EXPECT_EQ(on<QLineEdit>("Edit7")->text(), "7701234567");
    open("Заводской номер");
    press("Button2");
    // The factory number is not set by this test; "1N234567" is what the simulated meter holds.
    EXPECT_EQ(on<QLineEdit>("Edit8")->text(), "1N234567");

    open("Коэффициент трансформации");
    on<QLineEdit>("Edit9")->setText(QStringLiteral("101"));
    press("WriteButton10");
    // 101 is one above the range the message states, so the write is refused.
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
    // The write below uses index 10, so the list must have at least eleven entries.
    ASSERT_GT(periods->count(), 10);
    periods->setCurrentIndex(10);
    on<QComboBox>("ComboBox2")->setCurrentIndex(10);
    press("WriteButton12");
    EXPECT_EQ(meter.setting(Setting::CorrectionCode), 10);
    // Resetting to index 0 before the read proves that index 10 comes back from the meter.
    on<QComboBox>("ComboBox2")->setCurrentIndex(0);
    press("Button7");
    EXPECT_EQ(on<QComboBox>("ComboBox2")->currentIndex(), 10);

    open("Защита");
    press("WriteButton13");
    EXPECT_EQ(on<QLabel>("Label22")->text(), "залочено");
    // The label "залочено" pairs with Protection 0 and "разлочено" with 1.
    EXPECT_EQ(meter.setting(Setting::Protection), 0);
    press("WriteButton14");
    EXPECT_EQ(on<QLabel>("Label22")->text(), "разлочено");
    EXPECT_EQ(meter.setting(Setting::Protection), 1);

    open("Нагрузка");
    press("Button28");
    EXPECT_EQ(on<QLabel>("Label48")->text(), "выкл");
    EXPECT_EQ(meter.setting(Setting::Load), 0);
    press("Button27");
    // The label is cleared after Button27 so that Button29's result alone sets "вкл".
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
    // The reset asks for confirmation, so the answer is queued before the press. The confirmation
    // takes it instead of waiting on a user.
    visual::testing::nextAnswers().push_back(VarkellAnswerOk);
    press("Button44");
    EXPECT_EQ(meter.setting(Setting::Seal), 0);
    // The seal reset's own event is expected at the front of meter.journal().
    EXPECT_EQ(meter.journal().front().event, jx4wire::JournalEvent::SealCleared);

    // A special date of May goes to the meter's May.
    open("Особые даты");
    // Selecting everything makes the typed "09.05" replace the field's contents instead of
    // inserting into them.
    on<QLineEdit>("DateTimePicker7")->selectAll();
    QTest::keyClicks(on<QLineEdit>("DateTimePicker7"), QStringLiteral("09.05"));
    on<QComboBox>("ComboBox8")->setCurrentIndex(2);
    press("Button35");
    press("WriteButton40");
    EXPECT_EQ(lastMessage(), "Запись произведена успешно!");
    // specialDates(5) is the meter's May. Its first value is day 9, and ComboBox8 index 2 arrives
    // as 3.
    const auto may = meter.specialDates(5);
    EXPECT_EQ(may[0], 9);
    EXPECT_EQ(may[1], 3);
}

// Typed with real keys or pasted with Ctrl+V: the meter gets exactly what
// the field holds, or nothing and a message; a key or a paste the field
// cannot hold is refused at the field with a notice.
TEST_F(Jx4MeterInTheProgram, TypedSettingsReachTheMeterAsHeldOrNotAtAll) {
    // held is the field text after entry, and noticed says whether a new notice was expected. A
    // non-null kept is the value the meter must then hold; a null kept means the write is refused
    // with refusal. For example, "2550" typed into the password field holds "255" with a notice
    // and writes 255. Pasted, it leaves the field empty and is refused.
    struct Case {
        const char* page;
        const char* edit;  // with "Edit6", the repeat, for the password
        const char* button;
        Way way;
        const char* input;
        const char* held;
        bool noticed;
        const char* kept;  // nullptr: refused with `refusal`
        std::string refusal;
    };
    // Shared by several cases, so each is defined once.
    const std::string password = "Пароль счетчика должен быть задан в интервале от 0 до 255";
    const std::string address = "Адрес счетчика должен быть задан в интервале от 1 до 255";
    const std::string kd = "Коэффициент деления должен быть задан в интервале от 1 до 255";
    const Case cases[] = {
        {"Пароль счетчика", "Edit5", "WriteButton7", Way::Paste, "2550", "", true, nullptr, password},
        {"Пароль счетчика", "Edit5", "WriteButton7", Way::Keys, "2d5", "2d5", false, nullptr, password},
        {"Пароль счетчика", "Edit5", "WriteButton7", Way::Keys, "2550", "255", true, "255", ""},
        {"Адрес счетчика", "Edit3", "WriteButton1", Way::Paste, "2540", "", true, nullptr, address},
        {"Адрес счетчика", "Edit3", "WriteButton1", Way::Keys, "1,5", "15", true, "15", ""},
        {"Адрес счетчика", "Edit3", "WriteButton1", Way::Keys, "2540", "254", true, "254", ""},
        {"Абонентский номер", "Edit7", "WriteButton8", Way::Paste, "1234567890123456789012345678901234567890", "",
         true, nullptr, "Абонентский номер счетчика должен содержать от 1 до 16 цифр"},
        {"Абонентский номер", "Edit7", "WriteButton8", Way::Keys, "77-01", "7701", true, "7701", ""},
        {"Заводской номер", "Edit8", "WriteButton9", Way::Paste, "1N2345678", "", true, nullptr,
         "Заводской номер счетчика должен содержать от 1 до 8 символов: цифры и буквы D, N"},
        {"Заводской номер", "Edit8", "WriteButton9", Way::Keys, "1N2345678", "1N234567", true, "1N234567", ""},
        {"Коэффициент деления", "Edit10", "WriteButton11", Way::Paste, "1,5", "", true, nullptr, kd},
        {"Коэффициент деления", "Edit10", "WriteButton11", Way::Keys, "1000", "100", true, "100", ""},
    };
    // Reads the meter's current value for an edit as a string, so "before" and kept compare in one
    // form. An edit with no mapping fails the test and yields an empty string.
    const auto kept = [this](const std::string& edit) -> std::string {
        if (edit == "Edit5") return std::to_string(meter.password());
        if (edit == "Edit3") return std::to_string(meter.address());
        if (edit == "Edit7") return meter.number(jx4wire::kSubscriber);
        if (edit == "Edit8") return meter.number(jx4wire::kFactory);
        if (edit == "Edit10") return std::to_string(meter.setting(Setting::Kd));
        ADD_FAILURE() << "no meter field for " << edit;
        return {};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + ": " + c.input + (c.way == Way::Keys ? " typed" : " pasted"));
        open(c.page);
        // The address page of this meter sets the address and the subnet; here the address alone.
        if (auto* addressTicked = on<QCheckBox>("CheckBox1")) addressTicked->setChecked(true);
        std::vector<QLineEdit*> edits{on<QLineEdit>(c.edit)};
        // The password page has a repeat field; both fields get the same entry and must hold and
        // notice alike.
        if (std::string(c.edit) == "Edit5") edits.push_back(on<QLineEdit>("Edit6"));
        // Taken before anything is typed, so a refused write can be shown to leave the meter
        // unchanged.
        const std::string before = kept(c.edit);
        for (QLineEdit* edit : edits) {
            ASSERT_NE(edit, nullptr);
            // Counting notices before and after isolates the notice raised by this entry alone.
            const int noticesBefore = notices(*edit);
            enter(*edit, c.way, QString::fromUtf8(c.input));
            EXPECT_EQ(edit->text().toStdString(), c.held);
            EXPECT_EQ(notices(*edit) > noticesBefore, c.noticed);
        }
        // Clearing messages and received bytes right before the press makes "exactly one message"
        // and "nothing received" checks apply to this write only.
        shownMessages().clear();
        endpoint.clearReceived();
        press(c.button);
        ASSERT_EQ(shownMessages().size(), 1u);
        if (c.kept != nullptr) {
            // The address write adds "Адрес счетчика изменен!".
            const std::string written = "Запись произведена успешно!";
            EXPECT_EQ(lastMessage().substr(0, written.size()), written);
            EXPECT_EQ(kept(c.edit), c.kept);
            continue;
        }
        // A refusal must show the range message, send no bytes at all and leave the meter value as
        // it was.
        EXPECT_EQ(lastMessage(), c.refusal);
        EXPECT_TRUE(endpoint.receivedBytes().empty());
        EXPECT_EQ(kept(c.edit), before);
    }
}

// The clock page: a digit place left empty is no digit, and a whole date
// pasted with the caret inside the field replaces it.
TEST_F(Jx4MeterInTheProgram, TheMeterClockGetsTheDateShownOrNothing) {
    open("Дата/Время");
    auto* date = on<QLineEdit>("DateTimePicker2");
    auto* time = on<QLineEdit>("DateTimePicker1");
    ASSERT_NE(date, nullptr);
    ASSERT_NE(time, nullptr);
    const std::string notADate = " не является датой. Введите дату в виде ДД.ММ.ГГГГ, например 25.12.2026.";
    struct Case {
        QLineEdit* edit;
        const char* start;
        const char* typed;  // over the whole field, then one digit place emptied
        int emptied;
        const char* pasted;  // or pasted with the caret at `caret`
        int caret;
        const char* shown;
        std::optional<sys_days> writtenDay;  // nothing: refused with `refusal`
        std::string refusal;
    };
    // First case: "29122028" typed over the date fills 29.12.2028. Emptying digit place 1, counted
    // from 0, removes the 9, leaving "2_.12.2028", which the refusal quotes. The third case pastes
    // a whole date with the caret at 6 and expects it to replace the field entirely.
    const Case cases[] = {
        {date, "14.12.2026", "29122028", 1, nullptr, 0, "2_.12.2028", std::nullopt, "\"2_.12.2028\"" + notADate},
        {time, "08:00:00", "103000", 1, nullptr, 0, "1_:30:00", std::nullopt,
         "\"1_:30:00\" не является временем. Введите время в виде ЧЧ:ММ:СС, например 08:30:00."},
        {date, "14.12.2026", nullptr, 0, "20.05.2026", 6, "20.05.2026", sys_days{year{2026} / May / 20}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Each case resets its field, since the date field is used by two cases.
        c.edit->setText(QString::fromLatin1(c.start));
        c.edit->setFocus();
        if (c.typed != nullptr) {
            c.edit->selectAll();
            QTest::keyClicks(c.edit, QString::fromLatin1(c.typed));
            emptyDigitPlace(*c.edit, c.emptied);
        } else {
            pasteAt(*c.edit, c.caret, QString::fromLatin1(c.pasted));
        }
        EXPECT_EQ(c.edit->displayText().toStdString(), c.shown);
        // Only the day is compared. A refused write must leave the meter's day as it was, and an
        // accepted one must set the pasted day.
        const sys_days before = floor<days>(meter.clock());
        shownMessages().clear();
        endpoint.clearReceived();
        // The date and the time each have their own write button.
        press(c.edit == date ? "WriteButton6" : "WriteButton4");
        ASSERT_EQ(shownMessages().size(), 1u);
        if (c.writtenDay) {
            EXPECT_EQ(lastMessage(), "Запись произведена успешно!");
            EXPECT_EQ(floor<days>(meter.clock()), *c.writtenDay);
            continue;
        }
        EXPECT_EQ(lastMessage(), c.refusal);
        EXPECT_TRUE(endpoint.receivedBytes().empty());
        EXPECT_EQ(floor<days>(meter.clock()), before);
    }
}

TEST_F(Jx4MeterInTheProgram, DataPagesShowWhatTheMeterCounted) {
    // Month energy: the end of February, tariff by tariff and their sum.
    open("Энергия за месяц");
    press("Button20");
    auto* months = on<QTreeWidget>("ListView2");
    ASSERT_EQ(months->topLevelItemCount(), 1);
    // Registers at the first moment of March are the totals at the end of February, in watt-hours;
    // the page shows kilowatt-hours.
    const auto february = sim::registersAt(sys_days{year{2024} / March / 1});
    uint64_t sum = 0;
    // Columns 1 to 4 are the four tariffs and column 5 their sum. The sum is built in whole
    // watt-hours and divided once, as the expected text.
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(months->topLevelItem(0)->text(1 + t), visual::numberText(february[t] / 1000.0)) << t;
        sum += february[t];
    }
    EXPECT_EQ(months->topLevelItem(0)->text(5), visual::numberText(sum / 1000.0));

    open("Текущее значение энергии");
    press("Button17");
    // Taken after the read from the meter's clock. Label33 is compared with tariff 1 (now[0])
    // only.
    const auto now = sim::registersAt(meter.clock());
    EXPECT_EQ(on<QLabel>("Label33")->text(), visual::numberText(now[0] / 1000.0));

    open("Мгновенная мощность");
    press("Button22");
    const std::optional<double> power = visual::parseNumber(on<QLineEdit>("Edit15")->text());
    ASSERT_TRUE(power.has_value());
    // The exact power is not predicted; only that a positive value above 0.1 is shown.
    EXPECT_GT(*power, 0.1);

    // "Дополнительно": the meter keeps no repeated hour and says so.
    open("Графики энергии");
    // Comparing counts ensures the press adds exactly one message and that it is the refusal.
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
    // Every journal event becomes one row; at least nine are required before rows 3 and last are
    // indexed.
    ASSERT_EQ(journal->topLevelItemCount(), static_cast<int>(events.size()));
    ASSERT_GE(events.size(), 9u);
    // Row 0 is the oldest seeded event and the last row the newest, both before kMeterNow.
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
