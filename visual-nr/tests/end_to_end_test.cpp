// End to end: the real Device/MeterNr.so, Protocol/NRp.so and COMM/Cablink.so
// talk over a pseudo-terminal to the simulated NR210; a test host hosts
// Visual/VisualNR.so on that connection as the program does, builds the page
// menu for every user level and opens every page.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QChartView>
#include <QComboBox>
#include <QCheckBox>
#include <QLineEdit>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QXYSeries>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "interfaces/device_library.h"
#include "interfaces/protocol_library.h"
#include "platform/cp1251.h"
#include "platform/qt_typed_field.h"
#include "platform/user_dialogs.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"
#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/time_edit.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/controls/radio_group.h"
#include "visual-common/tariff/tariff_program.h"
#include "visual-common/tariff/tariff_template_file.h"
#include "visual-common/tests/qt_application.h"
#include "visual-common/tests/typed_clock_cases.h"
#include "visual-nr/pages/page_charts.h"
#include "visual-nr/tests/program_folder.h"
#include "visual-nr/tests/recorded_dialogs.h"
#include "visual-nr/tests/simulated_line.h"

namespace varkell::nr_visual {
namespace {

namespace dev = device_api;

using Connection = testing::SimulatedLine;

// A core-2 single-phase meter whose code bytes all name list entries.
void knownMeterCode(sim::Nr210State& state) {
    // The first test checks the information page's title and rows against exactly these values, so
    // changing any of them changes what that test must expect there.
    state.coreType = 2;
    state.model = 1;
    state.codeBytes = {1, 1, 2, 4, 5, 3, 2};
    state.codeByte27 = 4;
}

// The plug-in hosted on the open connection, as the program hosts it.
::testing::AssertionResult hostOn(const Connection& connection, testing::TestHost& host) {
    // Three steps run in order: load the plug-in, bind it to the device and protocol libraries,
    // then connect. Each step stops at its own failure and names the entry point that refused, so
    // a later step never runs on a half-hosted plug-in.
    if (!host.loadPlugin(connection.pluginPath)) return ::testing::AssertionFailure() << "plug-in not loaded";
    if (host.bind(connection.devicePath, connection.protocolPath) != kResultOk) {
        return ::testing::AssertionFailure() << "_SetNameDeviceDll refused";
    }
    if (host.connect() != kResultOk) return ::testing::AssertionFailure() << "_ConnectVisualDll refused";
    return ::testing::AssertionSuccess();
}

// The connection opened and the plug-in hosted on it with the menu of the
// highest user level, where every page is.
::testing::AssertionResult openAndHost(Connection& connection, testing::TestHost& host) {
    // The line is opened before hosting. If it cannot be opened, the connection's own error text
    // becomes the failure message.
    if (!connection.open()) return ::testing::AssertionFailure() << connection.error;
    ::testing::AssertionResult hosted = hostOn(connection, host);
    if (!hosted) return hosted;
    // Later tests open pages by caption and look up write controls. They rely on this level-3 menu
    // being loaded before they run.
    if (host.loadMenu(3).empty()) return ::testing::AssertionFailure() << "no menu at level 3";
    return ::testing::AssertionSuccess();
}

// Hosts once, then walks the menu of every user level from 0 to 3, opening each item and checking
// that the page shown belongs to it.
TEST(VisualNrEndToEnd, HostsTheSimulatedMeterAndOpensEveryPage) {
    visual::testing::application();
    testing::clearDialogs();
    auto connection = std::make_unique<Connection>();
    // The simulated state is set before the line is opened, so the device library reads these code
    // bytes the first time it talks to the meter.
    connection->meter.update(knownMeterCode);
    ASSERT_TRUE(connection->open()) << connection->error;

    testing::TestHost host;
    // Only hosts here, without loading a menu, because the loop below loads the menu of each level
    // itself.
    ASSERT_TRUE(hostOn(*connection, host));

    std::size_t previousItems = 0;
    // With a uint8_t, the condition level <= 3 still ends the loop, because level reaches 4 and
    // stops there.
    for (uint8_t level = 0; level <= 3; ++level) {
        const std::vector<testing::MenuGroup> menu = host.loadMenu(level);
        ASSERT_FALSE(menu.empty());
        // The information group must head the menu at every level, including level 0.
        EXPECT_EQ(menu.front().caption, "Информация");
        std::size_t items = 0;
        for (const testing::MenuGroup& group : menu) {
            for (const testing::MenuItem& item : group.items) {
                ++items;
                // Items are opened by their caption, just as the host's menu would open them.
                EXPECT_EQ(host.open(item.caption), kResultOk) << item.caption;
                ASSERT_NE(host.activePage(), nullptr);
                const std::string pageCaption = host.activePage()->windowTitle().toStdString();
                // These three day-type items open the page titled "Рабочие дни". Every other
                // item's page title must equal its caption.
                const bool dayType = item.caption == "Субботние дни" || item.caption == "Воскресные дни" ||
                                     item.caption == "Особые дни";
                EXPECT_EQ(pageCaption, dayType ? "Рабочие дни" : item.caption);
            }
        }
        // A higher level must list at least as many items as the level below it. For example, 10
        // items at level 1 and 9 at level 2 would fail here.
        EXPECT_GE(items, previousItems) << "level " << int(level);
        previousItems = items;
    }
    // Opening the pages must show no dialog at all. gtest builds the streamed message only on
    // failure, so front() is reached only when the list is not empty.
    EXPECT_TRUE(testing::shownTexts().empty()) << testing::shownTexts().front();

    // The information page shows what the simulated meter told the device library.
    ASSERT_EQ(host.open("Информация"), kResultOk);
    // Label1 and ListView1 are looked up on the whole form, not on the active page.
    auto* title = host.form()->findChild<QLabel*>(QStringLiteral("Label1"));
    auto* rows = host.form()->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    ASSERT_TRUE(title && rows);
    EXPECT_EQ(title->text().toStdString(), "NR 210  S7  148  ");
    // Column 1 holds the values. Rows 2 and 5 are checked against what knownMeterCode set.
    EXPECT_EQ(rows->topLevelItem(2)->text(1).toStdString(), "Ядро Microchip");
    EXPECT_EQ(rows->topLevelItem(5)->text(1).toStdString(), "1.0");

    // Every test ends by disconnecting through the plug-in's own entry point, and expects it to
    // succeed.
    EXPECT_EQ(host.get(visual_api::kDisconnectVisualDll)(), kResultOk);
}

// Clicks a control of the active page.
bool clickOn(testing::TestHost& host, const char* name) {
    // Returns false both for a missing control and for a disabled one. Callers wrap it in
    // ASSERT_TRUE, so a control the page disabled fails the test instead of being clicked to no
    // effect.
    auto* button = host.activePage()->findChild<QPushButton*>(QString::fromLatin1(name));
    if (button == nullptr || !button->isEnabled()) return false;
    button->click();
    return true;
}

// Replaces the whole text of a line edit on the active page at once, instead of typing it key by
// key.
void typeInto(testing::TestHost& host, const char* edit, const char* text) {
    host.activePage()->findChild<QLineEdit*>(QString::fromLatin1(edit))->setText(QString::fromLatin1(text));
}

// Writes the date, the time, a password and an address through their pages, then checks that the
// simulated meter holds them and that the user level disables every write control.
TEST(VisualNrEndToEnd, WritesTheClockTheAddressAndAPasswordIntoTheMeter) {
    visual::testing::application();
    testing::clearDialogs();
    auto connection = std::make_unique<Connection>();
    testing::TestHost host;
    ASSERT_TRUE(openAndHost(*connection, host));

    // The date and then the time of day; each keeps the other part.
    ASSERT_EQ(host.open("Дата/время"), kResultOk);
    // The date is written before the time. Reading back both parts afterwards shows that the time
    // write kept the date.
    host.activePage()->findChild<visual::FullDateEdit*>(QStringLiteral("DateTimePicker2"))->setDate(QDate(2021, 6, 15));
    ASSERT_TRUE(clickOn(host, "WriteButton6"));
    host.activePage()->findChild<visual::TimeEdit*>(QStringLiteral("DateTimePicker1"))->setTime(QTime(8, 9, 10));
    ASSERT_TRUE(clickOn(host, "WriteButton4"));
    using namespace std::chrono;
    // After both writes the clock is 15.06.2021 08:09:10, which combines the date of the first
    // write with the time of the second.
    EXPECT_EQ(connection->meter.state().clock, sys_days{year{2021} / 6 / 15} + hours{8} + minutes{9} + seconds{10});
    // The host's progress value must have reached 100 by the end of the write.
    EXPECT_EQ(host.progress, 100);

    // A password is sent once, and the protocol library keeps its attempts.
    ASSERT_EQ(host.open("Пароль счетчика"), kResultOk);
    // Both fields get the same six digits before the write.
    typeInto(host, "Edit5", "444444");
    typeInto(host, "Edit6", "444444");
    ASSERT_TRUE(clickOn(host, "WriteButton7"));
    // The simulated meter stores the written password in slot 1 of its password array.
    EXPECT_EQ(connection->meter.state().passwords[1], 444444u);
    ProtocolSettings settings{};
    // The protocol library's settings are read through its own kGetSetting entry. Its Request
    // field must be 2 after the password write.
    ASSERT_EQ(connection->protocol.resolve(protocol_api::kGetSetting)(&settings), kResultOk);
    EXPECT_EQ(settings.Request, 2);

    // 65535 is refused before any traffic; a new address is taken.
    ASSERT_EQ(host.open("Адрес счетчика"), kResultOk);
    // 65535 is refused: the meter keeps address 1, and the message states the accepted range of 1
    // to 65534.
    typeInto(host, "Edit16", "65535");
    ASSERT_TRUE(clickOn(host, "WriteButton1"));
    EXPECT_EQ(connection->meter.state().address, 1);
    EXPECT_EQ(testing::shownTexts().back(), "Адрес счетчика должен быть задан в интервале от 1 до 65534");
    // 17 lies inside that range, so it is written.
    typeInto(host, "Edit16", "17");
    ASSERT_TRUE(clickOn(host, "WriteButton1"));
    EXPECT_EQ(connection->meter.state().address, 17);
    EXPECT_EQ(testing::shownTexts().back(), "Запись произведена успешно! Адрес счетчика изменен!");

    // The meter answers at its new address: the date reads back.
    ASSERT_EQ(host.open("Дата/время"), kResultOk);
    // The field is first set to 01.01.2000. A read that brings back 15.06.2021 therefore proves
    // that Button5 replaced it with the meter's value.
    host.activePage()->findChild<visual::FullDateEdit*>(QStringLiteral("DateTimePicker2"))->setDate(QDate(2000, 1, 1));
    ASSERT_TRUE(clickOn(host, "Button5"));
    EXPECT_EQ(host.activePage()->findChild<visual::FullDateEdit*>(QStringLiteral("DateTimePicker2"))->date(),
              QDate(2021, 6, 15));
    // The host's meterDateTime must carry the full value written earlier, date and time together.
    EXPECT_EQ(host.meterDateTime, visual::fromQDateTime(QDateTime(QDate(2021, 6, 15), QTime(8, 9, 10))));
    // Dialogs have not been cleared since the test began, so this checks every message of the
    // test.
    for (const std::string& message : testing::shownTexts()) EXPECT_EQ(message.find("Ошибка"), std::string::npos) << message;

    // At the user level every control that changes the meter is off, whatever its name.
    host.loadMenu(0);
    for (const char* name : {"WirteButton40", "WriteButton7", "WriteButton1", "Button12", "Button53", "Button21",
                             "Button65", "Button66", "Button22", "Button23", "Button24", "WriteButton129"}) {
        auto* control = host.form()->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_FALSE(control->isEnabled()) << name;
    }
    // Button25 stays enabled at level 0. This shows the check above is not passing merely because
    // the whole form went disabled.
    EXPECT_TRUE(host.form()->findChild<QWidget*>(QStringLiteral("Button25"))->isEnabled());

    EXPECT_EQ(host.get(visual_api::kDisconnectVisualDll)(), kResultOk);
}

// A date or a time typed key by key into the clock page, as a user types
// it: the meter's clock gets exactly the typed value, or nothing is sent and
// the refusal is shown under "Ошибка!".
TEST(VisualNrEndToEnd, ATypedClockValueReachesTheMeterAsTypedOrNotAtAll) {
    using namespace std::chrono;
    using visual::testing::kClockBefore;
    using visual::testing::Reach;
    using visual::testing::TypedClockCase;
    // Each case gives a name, the field, its starting text, where the keys go, the keys, the clock
    // value expected after the write or nullopt, and the expected refusal text.
    const std::vector<TypedClockCase> cases = visual::testing::typedClockCases({
        {"the keys a picker takes over its hours", "DateTimePicker1", "08:00:00", Reach{0, 2}, "235959",
         sys_days{year{2026} / 12 / 14} + hours{23} + minutes{59} + seconds{59}, ""},
        {"hour 25", "DateTimePicker1", "08:00:00", Reach{0, 2}, "25", std::nullopt,
         "\"25:00:00\" не является временем. Введите время в виде ЧЧ:ММ:СС, например 08:30:00."},
        // An emptied place is no digit: "2_" is not the day 2.
        {"an emptied day place", "DateTimePicker2", "29.12.2028", Reach{1, 1, 1}, "", std::nullopt,
         "\"2_.12.2028\"" + visual::testing::kNotADate},
        {"an emptied month place", "DateTimePicker2", "29.12.2028", Reach{4, 1, 1}, "", std::nullopt,
         "\"29.1_.2028\"" + visual::testing::kNotADate},
        {"an emptied first day place", "DateTimePicker2", "09.02.2028", Reach{0, 1, 1}, "", std::nullopt,
         "\"_9.02.2028\"" + visual::testing::kNotADate},
        {"an emptied hour place", "DateTimePicker1", "12:30:00", Reach{1, 1, 1}, "", std::nullopt,
         "\"1_:30:00\" не является временем. Введите время в виде ЧЧ:ММ:СС, например 08:30:00."},
    });

    visual::testing::application();
    testing::clearDialogs();
    auto connection = std::make_unique<Connection>();
    testing::TestHost host;
    ASSERT_TRUE(openAndHost(*connection, host));
    ASSERT_EQ(host.open("Дата/время"), kResultOk);
    for (const TypedClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The meter clock is reset in each case, so a refused case can be checked to have left it
        // untouched.
        connection->meter.update([](sim::Nr210State& state) { state.clock = kClockBefore; });
        auto* edit = host.activePage()->findChild<QLineEdit*>(QString::fromLatin1(c.edit));
        ASSERT_NE(edit, nullptr);
        // The keys go through the field's own key handling, exactly as a user would press them.
        visual::testing::typeCase(*edit, c);
        // Log and dialogs are cleared after typing and before the click. Only the traffic and
        // messages caused by the write are then checked.
        connection->meter.clearLog();
        testing::clearDialogs();
        // The write button is chosen to match the case's field.
        ASSERT_TRUE(clickOn(host, visual::testing::clockWriteButton(c)));
        // Whether accepted or refused, a write shows exactly one message.
        ASSERT_EQ(testing::shownMessages().size(), 1u);
        if (c.written) {
            EXPECT_EQ(testing::shownTexts().back(), "Запись произведена успешно!");
            EXPECT_EQ(connection->meter.state().clock, *c.written);
            continue;
        }
        // A refusal sends nothing: the request log stays empty and the clock keeps kClockBefore.
        EXPECT_EQ(testing::shownMessages().back().caption, "Ошибка!");
        EXPECT_EQ(testing::shownTexts().back(), c.refusal);
        EXPECT_TRUE(connection->meter.requestLog().empty());
        EXPECT_EQ(connection->meter.state().clock, kClockBefore);
    }
    EXPECT_EQ(host.get(visual_api::kDisconnectVisualDll)(), kResultOk);
}

// A whole date or time pasted with Ctrl+V replaces the field wherever the
// caret stands (never a mix of the old and the pasted digits); any other
// paste is refused at the field with a notice and leaves it as it was.
TEST(VisualNrEndToEnd, APastedWholeDateOrTimeReplacesTheFieldWhereverTheCaretStands) {
    using namespace std::chrono;
    using visual::testing::kClockBefore;
    // caret is where the cursor stands before Ctrl+V; shown is the text expected afterwards;
    // noticed says whether the field raised a notice; written is the clock expected after the
    // following write.
    struct PasteCase {
        const char* name;
        const char* edit;
        const char* start;
        int caret;
        const char* pasted;
        const char* shown;
        bool noticed;
        sys_seconds written;
    };
    // The expected values imply that kClockBefore is 14.12.2026 10:20:30. The first case's date
    // write keeps 10:20:30 and gives 20.05.2026 10:20:30, while refused pastes write the unchanged
    // field and give kClockBefore back.
    const PasteCase cases[] = {
        {"a date, the caret before the year", "DateTimePicker2", "14.12.2026", 6, "20.05.2026", "20.05.2026", false,
         sys_days{year{2026} / 5 / 20} + hours{10} + minutes{20} + seconds{30}},
        {"a date's digits, the caret in the month", "DateTimePicker2", "14.12.2026", 4, "29022028", "29.02.2028", false,
         sys_days{year{2028} / 2 / 29} + hours{10} + minutes{20} + seconds{30}},
        {"a year alone", "DateTimePicker2", "14.12.2026", 6, "2005", "14.12.2026", true, kClockBefore},
        {"a time, the caret in the minutes", "DateTimePicker1", "08:00:00", 4, "23:59:58", "23:59:58", false,
         sys_days{year{2026} / 12 / 14} + hours{23} + minutes{59} + seconds{58}},
        {"a time without seconds", "DateTimePicker1", "10:20:30", 0, "12:30", "10:20:30", true, kClockBefore},
    };

    visual::testing::application();
    testing::clearDialogs();
    auto connection = std::make_unique<Connection>();
    testing::TestHost host;
    ASSERT_TRUE(openAndHost(*connection, host));
    ASSERT_EQ(host.open("Дата/время"), kResultOk);
    for (const PasteCase& c : cases) {
        SCOPED_TRACE(c.name);
        connection->meter.update([](sim::Nr210State& state) { state.clock = kClockBefore; });
        auto* edit = host.activePage()->findChild<QLineEdit*>(QString::fromLatin1(c.edit));
        ASSERT_NE(edit, nullptr);
        // The start text and a notice count of 0 are set before each paste, so the notice check
        // sees only notices raised by this paste.
        edit->setText(QString::fromLatin1(c.start));
        edit->setProperty(platform::kFieldNoticesProperty, 0);
        // The field gets focus and the caret is placed where the case says. Cases differ in caret
        // position, which shows the result does not depend on it.
        edit->setFocus();
        edit->setCursorPosition(c.caret);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edit->displayText().toStdString(), c.shown);
        EXPECT_EQ(edit->property(platform::kFieldNoticesProperty).toInt() > 0, c.noticed);
        testing::clearDialogs();
        // The date field is written with WriteButton6 and the time field with WriteButton4, as in
        // the write test above.
        ASSERT_TRUE(clickOn(host, std::string_view(c.edit) == "DateTimePicker2" ? "WriteButton6" : "WriteButton4"));
        // Even after a refused paste the write succeeds, because it sends the field unchanged.
        EXPECT_EQ(testing::shownTexts(), std::vector<std::string>{"Запись произведена успешно!"});
        EXPECT_EQ(connection->meter.state().clock, c.written);
    }
    EXPECT_EQ(host.get(visual_api::kDisconnectVisualDll)(), kResultOk);
}

// Clicks every listed control of twelve pages and requires that none of them shows an "Ошибка!"
// message and that each one drives the progress to 100.
TEST(VisualNrEndToEnd, EveryIdentityConfigurationAndServiceControlTalksToTheMeter) {
    visual::testing::application();
    testing::clearDialogs();
    
    auto connection = std::make_unique<Connection>();
    connection->meter.update([](sim::Nr210State& state) {
        knownMeterCode(state);
        // codeByte26 and the clock correction are set before hosting, so the device library reads
        // them from its first exchange.
        state.codeByte26 = 1;
        state.clockCorrection = 32;  // a row of the core-2 correction table
    });
    testing::TestHost host;
    ASSERT_TRUE(openAndHost(*connection, host));
    host.loadMenu(3);

    struct PageControls {
        const char* page;
        std::vector<const char*> buttons;
    };
    const PageControls pages[] = {
        {"Конфигурация",
         {"Button37", "WriteButton42", "WriteButton39", "WriteButton41", "WriteButton34", "WriteButton38",
          "WriteButton43", "WriteButton36", "WriteButton124", "WriteButton128", "WriteButton126", "Button72",
          "WriteButton48", "Button78", "WriteButton49", "WriteButton70", "WriteButton71"}},
        {"Дата/время", {"Button3", "Button5", "WriteButton2"}},
        {"Абонентский номер", {"WriteButton8", "Button1"}},
        {"Заводской номер", {"Button2", "WriteButton9"}},
        {"Коэффициент трансформации", {"Button56", "WriteButton10"}},
        {"Коэффициент деления", {"Button6", "WriteButton11"}},
        {"Коэффициент коррекции", {"Button11", "Button12"}},
        {"Коррекция хода часов", {"Button7", "WriteButton12", "Button53", "Button21"}},
        {"Защита", {"Button18"}},
        {"Ресурс батареи", {"Button52", "WriteButton129"}},
        {"Служебные команды",
         {"Button20", "WriteButton21", "Button65", "Button66", "Button22", "Button23", "Button24", "Button25",
          "Button26", "Button67"}},
        {"Индикация счетчика", {"Button45"}},
    };
    // Pages are visited in the order of the array, and buttons in the order of their list. A later
    // button may rely on a page state left by an earlier one.
    for (const PageControls& page : pages) {
        for (const char* button : page.buttons) {
            // The weekend and external-tariffing writes rebuild the menu, which shows the first page.
            if (host.activePage()->windowTitle().toStdString() != page.page) {
                ASSERT_EQ(host.open(page.page), kResultOk) << page.page;
            }
            // The resource is written once chosen: the list shows none before.
            if (std::string_view(button) == "WriteButton129") {
                // ComboBox15 is set to index 1 so that WriteButton129 has a value to send.
                host.activePage()->findChild<QComboBox*>(QStringLiteral("ComboBox15"))->setCurrentIndex(1);
            }
            // Only the messages this click adds, from index before onwards, are checked for the
            // error caption.
            const std::size_t before = testing::shownTexts().size();
            // Progress is set to -1 before the click, so a 100 afterwards must come from this
            // click and not from an earlier one.
            host.progress = -1;
            ASSERT_TRUE(clickOn(host, button)) << page.page << " " << button;
            for (std::size_t n = before; n < testing::shownTexts().size(); ++n) {
                EXPECT_NE(testing::shownMessages()[n].caption, "Ошибка!") << page.page << " " << button << ": " << testing::shownTexts()[n];
            }
            EXPECT_EQ(host.progress, 100) << page.page << " " << button;
        }
    }
    EXPECT_EQ(host.get(visual_api::kDisconnectVisualDll)(), kResultOk);
}

// Reads one profile day holding morning values, one missing interval and an afternoon not yet
// reached, and checks both the table and the chart bars.
TEST(VisualNrEndToEnd, ADayOfProfileShowsWhatTheMeterHolds) {
    visual::testing::application();
    testing::clearDialogs();
    auto connection = std::make_unique<Connection>();
    // The meter clock stands at 14.03.2010 12:00; the morning has values
    // (the sixth interval none), the afternoon is still to come.
    connection->meter.update([](sim::Nr210State& state) {
        // Half-hour slot k from midnight gets 100 + k, for k from 0 to 23, so values run up to the
        // 11:30 slot. The expected rows show each stored value divided by 100; for example, k = 4
        // stores 104 and shows 1.04.
        const auto day = std::chrono::sys_days{std::chrono::year{2010} / 3 / 14};
        for (int k = 0; k < 24; ++k) {
            if (k != 5) state.profile[day + std::chrono::minutes{30 * k}] = static_cast<uint32_t>(100 + k);
        }
    });
    testing::TestHost host;
    ASSERT_TRUE(openAndHost(*connection, host));
    ASSERT_EQ(host.open("Графики энергии"), kResultOk);

    QWidget* form = host.form();
    auto* view = form->findChild<visual::RadioGroup*>(QStringLiteral("RadioGroup13"));
    auto* read = form->findChild<QPushButton*>(QStringLiteral("Button57"));
    ASSERT_TRUE(view && read);
    // Button 0 of RadioGroup13 selects the one-day view.
    view->buttons()->button(0)->click();
    form->findChild<visual::FullDateEdit*>(QStringLiteral("DateTimePicker8"))->setDate(QDate(2010, 3, 14));
    // The log is cleared just before the read, so the request count below covers only this read.
    connection->meter.clearLog();
    read->click();
    // The read runs while the button is disabled. Events are processed until it is enabled again
    // or 20 seconds have passed, and the assert then fails on a timeout.
    QElapsedTimer waited;
    waited.start();
    while (!read->isEnabled() && waited.elapsed() < 20'000) QCoreApplication::processEvents();
    ASSERT_TRUE(read->isEnabled());
    EXPECT_TRUE(testing::shownTexts().empty()) << testing::shownTexts().front();
    // Twelve pieces of four; the library answers the five that lie wholly
    // after the meter clock without asking the meter.
    EXPECT_EQ(connection->meter.requestsWithCommand(0x134).size(), 7u);

    auto* rows = form->findChild<QTreeWidget*>(QStringLiteral("ListView3"));
    // One day holds 48 half-hour rows.
    ASSERT_EQ(rows->topLevelItemCount(), 48);
    // Builds one string from the first four columns of a row, joined with '|', so each row is
    // checked in a single comparison.
    const auto row = [rows](int index) {
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << rows->topLevelItem(index)->text(c);
        return cells.join(QLatin1Char('|')).toStdString();
    };
    EXPECT_EQ(row(0), "14.03.2010|00:00-00:30|1|Достоверно");
    EXPECT_EQ(row(4), "14.03.2010|02:00-02:30|1.04|Достоверно");
    // Slot 5 lies before the meter clock but holds no value, so it is marked as unreliable with 0.
    // Rows from 12:00 onwards lie after the clock and are marked as data still to come.
    EXPECT_EQ(row(5), "14.03.2010|02:30-03:00|0|Данные недостоверны");
    EXPECT_EQ(row(23), "14.03.2010|11:30-12:00|1.23|Достоверно");
    EXPECT_EQ(row(24), "14.03.2010|12:00-12:30|0|Данных нет, но будут");
    EXPECT_EQ(row(47), "14.03.2010|23:30-00:00|0|Данных нет, но будут");

    // The plug-in's own view class is not this program's: the bars are read
    // back through the chart's property.
    const QList<QPointF> bars = form->findChild<QChartView*>(QStringLiteral("Chart1"))->property("bars").value<QList<QPointF>>();
    ASSERT_EQ(bars.size(), 48);
    // The x given to chartX is the end of the interval as a fraction of the day. Bar 0 ends at
    // 00:30, which is 0.5/24; bar 23 ends at 12:00, which is 0.5; bar 47 ends at midnight, which
    // is 0.0. The heights equal the table's values.
    EXPECT_EQ(bars.at(0), QPointF(chartX(0.5 / 24.0), 1.0));
    EXPECT_EQ(bars.at(23), QPointF(chartX(0.5), 1.23));
    EXPECT_EQ(bars.at(47), QPointF(chartX(0.0), 0.0));
    EXPECT_EQ(host.progress, 100);

    EXPECT_EQ(host.get(visual_api::kDisconnectVisualDll)(), kResultOk);
}

// The plug-in hosted on a connection to the simulated meter.
// The day or the period of a profile read typed key by key: a typed day is
// read as typed; one that names no day or time is refused under "Ошибка!"
// before the meter is asked anything.
TEST(VisualNrEndToEnd, ATypedProfileDayOrPeriodIsReadAsTypedOrRefused) {
    // keys are typed into edit at reach in the chosen view. An empty refusal means the read must
    // go ahead.
    struct Case {
        const char* name;
        int view;          // 0: one day, 1: a period
        const char* edit;
        visual::testing::Reach reach;  // where the keys go
        const char* keys;
        std::string refusal;  // empty: the read runs
    };
    // This suffix is shared by every refusal about the date format.
    const std::string notADate = " не является датой. Введите дату в виде ДД.ММ.ГГГГ, например 25.12.2026.";
    // Reach{0, 10} covers all ten characters of a DD.MM.YYYY field.
    const visual::testing::Reach wholeDate{0, 10};
    // 31.11.2009 and 29.02.2010 are refused as non-dates, since November has 30 days and 2010 is
    // not a leap year. 31.12.1999 is a real date, so it gets the range message instead.
    const Case cases[] = {
        {"a day as a picker takes its keys", 0, "DateTimePicker8", wholeDate, "14032010", ""},
        {"31.11 as the day", 0, "DateTimePicker8", wholeDate, "31112009", "\"31.11.2009\"" + notADate},
        {"29.02 of a common year as the day", 0, "DateTimePicker8", wholeDate, "29.02.2010",
         "\"29.02.2010\"" + notADate},
        {"an emptied place in the day", 0, "DateTimePicker8", {1, 1, 1}, "", "\"1_.03.2010\"" + notADate},
        {"a period typed with its points", 1, "DateTimePicker4", wholeDate, "14.03.2010", ""},
        {"a start before the meters' years", 1, "DateTimePicker4", wholeDate, "31121999",
         "Дата должна быть задана в интервале от 01.01.2000 до 31.12.2099"},
        {"an emptied place in the start", 1, "DateTimePicker4", {1, 1, 1}, "", "\"1_.03.2010\"" + notADate},
        {"an emptied place in the end", 1, "DateTimePicker6", {4, 1, 1}, "", "\"14.0_.2010\"" + notADate},
        {"an end at hour 25", 1, "DateTimePicker5", {0, 5}, "2500",
         "\"25:00\" не является временем. Введите время в виде ЧЧ:ММ, например 08:30."},
    };

    visual::testing::application();
    testing::clearDialogs();
    auto connection = std::make_unique<Connection>();
    testing::TestHost host;
    ASSERT_TRUE(openAndHost(*connection, host));
    ASSERT_EQ(host.open("Графики энергии"), kResultOk);
    QWidget* form = host.form();
    auto* view = form->findChild<visual::RadioGroup*>(QStringLiteral("RadioGroup13"));
    auto* read = form->findChild<QPushButton*>(QStringLiteral("Button57"));
    ASSERT_TRUE(view && read);
    // Looks up a line edit anywhere on the form by its object name.
    const auto field = [form](const char* name) { return form->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case selects its own view before the fields are reset.
        view->buttons()->button(c.view)->click();
        // A day and a period of two hours before the meter's clock, 14.03.2010 12:00.
        field("DateTimePicker8")->setText(QStringLiteral("13.03.2010"));
        field("DateTimePicker4")->setText(QStringLiteral("13.03.2010"));
        field("DateTimePicker3")->setText(QStringLiteral("08:00"));
        field("DateTimePicker6")->setText(QStringLiteral("14.03.2010"));
        field("DateTimePicker5")->setText(QStringLiteral("10:00"));
        // The case's keys then overwrite a single field. For example, typing 14.03.2010 into
        // DateTimePicker4 makes the period run from 14.03.2010 08:00 to 10:00, which is four
        // half-hour rows.
        QLineEdit* edit = field(c.edit);
        ASSERT_NE(edit, nullptr);
        // This is the visual::testing typing helper taking a reach and keys, not the local
        // typeInto, which sets a whole text at once.
        visual::testing::typeInto(*edit, c.reach, c.keys);
        connection->meter.clearLog();
        testing::clearDialogs();
        read->click();
        QElapsedTimer waited;
        waited.start();
        while (!read->isEnabled() && waited.elapsed() < 20'000) QCoreApplication::processEvents();
        ASSERT_TRUE(read->isEnabled());
        // On success both views start on 14.03.2010. The day view starts at 00:00 with 48 rows,
        // and the period starts at 08:00 with 4 rows.
        if (c.refusal.empty()) {
            EXPECT_TRUE(testing::shownTexts().empty()) << testing::shownTexts().front();
            // The typed day, or two hours from the typed start, in half-hour intervals.
            auto* rows = form->findChild<QTreeWidget*>(QStringLiteral("ListView3"));
            ASSERT_NE(rows, nullptr);
            ASSERT_EQ(rows->topLevelItemCount(), c.view == 0 ? 48 : 4);
            EXPECT_EQ(rows->topLevelItem(0)->text(0).toStdString(), "14.03.2010");
            EXPECT_EQ(rows->topLevelItem(0)->text(1).toStdString(), c.view == 0 ? "00:00-00:30" : "08:00-08:30");
            continue;
        }
        // A refusal shows a single "Ошибка!" message and sends no request to the meter.
        ASSERT_EQ(testing::shownMessages().size(), 1u);
        EXPECT_EQ(testing::shownMessages().back().caption, "Ошибка!");
        EXPECT_EQ(testing::shownTexts().back(), c.refusal);
        EXPECT_TRUE(connection->meter.requestLog().empty());
    }
    EXPECT_EQ(host.get(visual_api::kDisconnectVisualDll)(), kResultOk);
}

// Each test gets its own fixture instance, so connection, simulated meter and host are never
// shared between tests.
class VisualNrTariffEndToEnd : public ::testing::Test {
protected:
    // Dialogs recorded by an earlier test are dropped before this test begins.
    void SetUp() override { testing::clearDialogs(); }
    // The meter is set up before the line is opened. Since the ASSERT inside returns only from
    // this helper, callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void hostMeter(const std::function<void(sim::Nr210State&)>& setup) {
        connection_->meter.update(setup);
        ASSERT_TRUE(openAndHost(*connection_, host_));
    }

    // Members are initialised in declaration order, so declaring this first makes the application
    // exist before host_ and connection_ are built.
    QApplication& application_ = visual::testing::application();  // before any widget
    std::unique_ptr<Connection> connection_ = std::make_unique<Connection>();
    testing::TestHost host_;
};

// A program as an engineer makes it: every schedule of the year a few
// half-hour switch points, and special dates with every day program.
visual::TarifTemplateFile sampleProgram() {
    // Uses the meter's rules with addPoint and addSpecialDate, as the tariff page would.
    visual::TarifTemplateFile image{};
    const visual::TariffRules rules = visual::kNrRules;
    // Month 1's special-day schedule gets tariff 8 from 00:00 and tariff 2 from 13:30.
    visual::addPoint(visual::scheduleOf(image, 1, DayType::Special), 0, 8, rules);
    visual::addPoint(visual::scheduleOf(image, 1, DayType::Special), 13 * 60 + 30, 2, rules);
    for (int m = 1; m <= 12; ++m) {
        for (DayType t : {DayType::Working, DayType::Saturday, DayType::Sunday}) {
            DaySchedule& day = visual::scheduleOf(image, m, t);
            // shift is (3m + type value) mod 16, and a schedule gets 4 + shift mod 12 points, so
            // between 4 and 15. For example, a type of value 1 in month 1 gives shift 4 and 8
            // points, at half-hours 4, 7, 10 … 25 with tariffs 2, 3 … 8, 1.
            const int shift = (m * 3 + static_cast<int>(t)) % 16;
            for (int p = 0; p < 4 + shift % 12; ++p) {
                visual::addPoint(day, ((p * 3 + shift) % 48) * 30, static_cast<uint8_t>((p + m) % 8 + 1), rules);
            }
        }
    }
    // Twelve special dates; their day types cycle through 0 to 3, so every day program appears.
    for (int d = 0; d < 12; ++d) {
        visual::addSpecialDate(image, 1, *visual::specialDate(d + 1, d * 2 + 1), static_cast<uint8_t>(d % 4), rules);
    }
    return image;
}

// Schedules and dates at the meter's resolution: half-hours, tariffs, days.
std::string programText(const visual::TarifTemplateFile& image) {
    // Each schedule becomes one line of the form "m/t:", followed by " halfhour=tariff" for each
    // listed point. For example, month 1's special schedule from sampleProgram would give "1/0:
    // 0=8 27=2".
    std::string text;
    for (int m = 1; m <= 12; ++m) {
        for (int t = 0; t < 4; ++t) {
            if (t == 0 && m > 1) continue;  // the meter keeps one special-day schedule
            const DaySchedule& day = visual::scheduleOf(image, m, static_cast<DayType>(t));
            text += std::to_string(m) + "/" + std::to_string(t) + ":";
            // Only the points listedPoints counts are printed, so unused slots in the schedule do
            // not affect the comparison.
            for (std::size_t k = 0; k < visual::listedPoints(day, kPointsPerDay); ++k) {
                text += " " + std::to_string(visual::minuteOfDay(day.Points[k].Time) / 30) + "=" +
                        std::to_string(day.Points[k].Tariff);
            }
            text += "\n";
        }
    }
    // Dates are listed until the first entry whose Date is zero.
    for (const SpecialDateEntry& entry : visual::datesOf(image, 1)) {
        if (entry.Date == 0.0) break;
        text += std::to_string(visual::dayNumber(entry.Date)) + "=" + std::to_string(entry.DayType) + " ";
    }
    return text;
}

// Writes a template file to the meter, reads the meter back into another file, and compares the
// two programs at the meter's resolution.
TEST_F(VisualNrTariffEndToEnd, ATemplateWrittenToTheMeterReadsBackEqual) {
    ASSERT_NO_FATAL_FAILURE(hostMeter([](sim::Nr210State& state) {
        state.coreType = 2;
        state.model = 1;
    }));
    testing::TestHost& host = host_;
    ASSERT_EQ(host.open("Шаблоны"), kResultOk);
    auto click = [&host](const char* name) {
        auto* button = host.form()->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    };

    // Both files live in the connection's program folder.
    const std::string written = connection_->folder.root() + "written.tp";
    const std::string readBack = connection_->folder.root() + "read.tp";
    std::string error;
    ASSERT_TRUE(visual::writeTemplateFile(written, sampleProgram(), &error)) << error;
    // File dialogs answer with the written file, so Button34 takes that path without user input.
    testing::answerFileDialogsWith(written);
    click("Button34");
    click("WriteButton46");
    // The write must show exactly one message, a success.
    ASSERT_EQ(testing::shownTexts(), std::vector<std::string>{"Запись произведена успешно!"});
    click("Button41");
    click("Button64");
    // The file dialog answer is switched to readBack before Button120 is clicked.
    testing::answerFileDialogsWith(readBack);
    click("Button120");
    // The four messages must appear in this order: write, clear, read, then the file saved under
    // readBack.
    EXPECT_EQ(testing::shownTexts(), (std::vector<std::string>{"Запись произведена успешно!", "Очистка произведена успешно!",
                                                      "Чтение произведено успешно!", "Файл сохранен:\n" + readBack}));

    // Both files must parse without a fault before their texts are compared.
    visual::TarifTemplateFile sent{}, received{};
    ASSERT_EQ(visual::readTemplateFile(written, sent), visual::TemplateFault::None);
    ASSERT_EQ(visual::readTemplateFile(readBack, received), visual::TemplateFault::None);
    EXPECT_EQ(programText(received), programText(sent));
    // "1/1: " with a space appears only when that schedule lists at least one point, so two empty
    // programs cannot pass the comparison.
    EXPECT_NE(programText(received).find("1/1: "), std::string::npos);
    EXPECT_EQ(host.get(visual_api::kDisconnectVisualDll)(), kResultOk);
}

// A special date typed key by key into the year's list, as a user types it
// over the 01.01 the page starts with: the meter gets exactly the typed day,
// or nothing is added and the refusal is shown under "Ошибка!".
TEST_F(VisualNrTariffEndToEnd, ATypedSpecialDateReachesTheMeterAsTyped) {
    // written holds the bytes the meter must keep in its first special-date slot.
    struct Case {
        const char* name;
        visual::testing::Reach reach;
        const char* keys;
        const char* row;                     // nullptr: refused with `refusal`
        std::array<uint8_t, 3> written;      // day, month (BCD), day type
        std::string refusal;
    };
    const std::string notADay = " не является датой. Введите день и месяц в виде ДД.ММ, например 25.12.";
    // For example, "3112" typed over the day at {0, 2} turns 01.01 into 31.12, which the list
    // shows as "31 Дек" and the meter stores as 0x31, 0x12, 0.
    const Case cases[] = {
        {"31.12 over the whole field", {0, 5}, "31.12", "31 Дек", {0x31, 0x12, 0}, ""},
        {"the keys a picker takes over the day", {0, 2}, "3112", "31 Дек", {0x31, 0x12, 0}, ""},
        {"digits alone into an emptied field", {0, 5, 1}, "3112", "31 Дек", {0x31, 0x12, 0}, ""},
        {"29.02 over the day", {0, 2}, "2902", "29 Фев", {0x29, 0x02, 0}, ""},
        {"31.11 is no day", {0, 2}, "3111", nullptr, {}, "\"31.11\"" + notADay},
        {"30.02 is no day", {0, 5}, "30.02", nullptr, {}, "\"30.02\"" + notADay},
    };

    ASSERT_NO_FATAL_FAILURE(hostMeter([](sim::Nr210State& state) {
        state.coreType = 2;
        state.model = 1;
    }));
    testing::TestHost& host = host_;
    ASSERT_EQ(host.open("Особые даты"), kResultOk);
    auto* edit = host.activePage()->findChild<QLineEdit*>(QStringLiteral("DateTimePicker7"));
    ASSERT_NE(edit, nullptr);
    auto* list = host.activePage()->findChild<QTreeWidget*>(QStringLiteral("ListView6"));
    ASSERT_NE(list, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the page's list and the meter's dates are emptied before each case, so the added
        // row and the written slot come only from this case.
        ASSERT_TRUE(clickOn(host, "Button43"));  // "Удалить все"
        connection_->meter.update([](sim::Nr210State& state) { state.specialDates = {}; });
        // Each case starts from 01.01, the text the page starts with.
        edit->setText(QStringLiteral("01.01"));
        visual::testing::typeInto(*edit, c.reach, c.keys);
        testing::clearDialogs();
        ASSERT_TRUE(clickOn(host, "Button35"));  // "<< Добавить"
        if (c.row == nullptr) {
            ASSERT_EQ(testing::shownMessages().size(), 1u);
            EXPECT_EQ(testing::shownMessages().back().caption, "Ошибка!");
            EXPECT_EQ(testing::shownTexts().back(), c.refusal);
            // A refused date leaves the list empty.
            EXPECT_EQ(list->topLevelItemCount(), 0);
            continue;
        }
        EXPECT_TRUE(testing::shownMessages().empty());
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(0).toStdString(), c.row);
        ASSERT_TRUE(clickOn(host, "WriteButton40"));  // "Записать точки"
        EXPECT_EQ(testing::shownTexts().back(), "Запись произведена успешно!");
        // The typed day lands in slot 0 and slot 1 stays all zero, so exactly one date was
        // written.
        EXPECT_EQ(connection_->meter.state().specialDates[0], c.written);
        EXPECT_EQ(connection_->meter.state().specialDates[1], (std::array<uint8_t, 3>{}));
    }
    EXPECT_EQ(host.get(visual_api::kDisconnectVisualDll)(), kResultOk);
}

// Checks that the energy value page, the limits page and the relay page read and write through the
// device library to the simulated meter.
TEST(VisualNrEndToEnd, EnergyLimitAndRelayPagesTalkToTheSimulatedMeter) {
    visual::testing::application();
    testing::clearDialogs();
    auto connection = std::make_unique<Connection>();
    testing::TestHost host;
    ASSERT_TRUE(openAndHost(*connection, host));
    QWidget* form = host.form();
    // The lookup is for QAbstractButton, so the same helper clicks plain buttons as well as check
    // and radio buttons.
    const auto click = [form](const char* name) {
        auto* button = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    };

    // The register the page shows is the one the device library reads.
    ASSERT_EQ(host.open("Текущее значение энергии"), kResultOk);
    click("Button4");
    double register1 = 0.0;
    // The same register is read directly through the device library's kReadTarifValue. The label
    // must show it formatted with 'g' and 15 digits.
    ASSERT_EQ(connection->device.resolve(dev::kReadTarifValue)(1, 0, &register1), kResultOk);
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QString::number(register1, 'g', 15));

    // An initial limit written and read back; the current one stays unset.
    ASSERT_EQ(host.open("Лимиты по энергии"), kResultOk);
    // CheckBox7 is checked and both limit fields are filled before WriteButton16 writes them.
    form->findChild<QCheckBox*>(QStringLiteral("CheckBox7"))->setChecked(true);
    form->findChild<QLineEdit*>(QStringLiteral("Edit12"))->setText(QStringLiteral("100"));
    form->findChild<QLineEdit*>(QStringLiteral("Edit28"))->setText(QStringLiteral("-1"));
    click("WriteButton16");
    // Edit12 is cleared before Button89 reads, so the 100 it shows afterwards must come from the
    // meter.
    form->findChild<QLineEdit*>(QStringLiteral("Edit12"))->clear();
    click("Button89");
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("Edit12"))->text(), QStringLiteral("100"));
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("Edit28"))->text(), QStringLiteral("-1"));

    // The alarm relay of the simulated meter is on.
    ASSERT_EQ(host.open("Управление реле"), kResultOk);
    click("Button90");
    // After Button90, Label91 must show "Включено".
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Label91"))->text(), QStringLiteral("Включено"));
    // Every message shown during this test must be the write success text.
    for (const std::string& message : testing::shownTexts()) EXPECT_EQ(message, "Запись произведена успешно!");

    EXPECT_EQ(host.get(visual_api::kDisconnectVisualDll)(), kResultOk);
}

}  // namespace
}  // namespace varkell::nr_visual
