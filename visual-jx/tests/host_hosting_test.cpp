// Through the program itself: the main window searches a simulated meter on
// a pseudo-terminal with the real channel, protocol and device libraries and
// hosts the meter's own plug-in in its page area.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTreeWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "host/form_connect.h"
#include "host/main_window.h"
#include "host/page_menu.h"
#include "host/user_gate.h"
#include "interfaces/users.h"
#include "interfaces/visual_plugin.h"
#include "platform/cp1251.h"
#include "platform/monotonic_clock.h"
#include "platform/qt_text.h"
#include "platform/serial_ports.h"
#include "sim/endpoint.h"
#include "sim/jx6/jx6_memory_map.h"
#include "sim/jx6/jx6_meter.h"
#include "sim/jx6/jx6_peer.h"
#include "sim/jx4/jx4_meter.h"
#include "sim/jx4/jx4_peer.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"
#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/time_edit.h"
#include "visual-common/tests/program_folder.h"
#include "visual-common/tests/hosted_program.h"
#include "visual-common/tests/qt_application.h"
#include "visual-jx/page_catalog.h"
#include "visual-jx/tests/program_on_a_line.h"

namespace varkell::jx_visual {
namespace {

using visual::testing::shownMessages;

TEST(VisualJx6InTheProgram, HostsTheMeterOpensEveryPageAndWritesClockAndAddress) {
    // Creates the Qt application the windows and widgets need before anything else runs.
    visual::testing::application();
    shownMessages().clear();
    // Only the JX6 device library is in the program's Device folder, so the search can take the
    // meter through that library alone.
    ProgramOnALine program({"JXbu_6.so"});
    ASSERT_TRUE(program.ready);
    platform::MonotonicClock monotonic;
    sim::Jx6Meter meter(monotonic);
    sim::Jx6Peer peer(meter);
    sim::Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    // The third argument is the password the search uses, as the refusal test shows by passing "8"
    // to a meter whose password is 7.
    auto window = program.search(endpoint, "1", "0");
    ASSERT_TRUE(window && window->isMeterConnected());
    EXPECT_NE(window->libraries().VisualPath.find("VisualJX6.so"), std::string::npos);

    const std::vector<std::string> captions = menuCaptions(*window);
    EXPECT_GE(captions.size(), 20u);
    QWidget* form = window->findChild<QWidget*>(QStringLiteral("FormVisual"));
    ASSERT_NE(form, nullptr);
    // Each menu item must leave the hosted form visible; the caption is turned back to UTF-8 only
    // for the failure text.
    for (const std::string& caption : captions) {
        window->pageMenu()->clickItem(caption);
        EXPECT_TRUE(form->isVisible()) << platform::cp1251ToUtf8(caption);
    }
    // gtest builds the text after << only on failure, so front() is reached only when a message
    // exists.
    EXPECT_TRUE(shownMessages().empty()) << shownMessages().front();

    // Every page of the form, also those no menu offers, opens by its caption.
    auto* openMenuPage = window->libraries().VisualHandle.resolve(visual_api::kOpenMenuPage);
    ASSERT_NE(openMenuPage, nullptr);
    auto* pages = form->findChild<QStackedWidget*>(QStringLiteral("PageControl1"));
    // Goes by the generation's own page table rather than the menu, so pages without a menu item
    // are covered too. Captions go in as cp1251 because the plug-in's entry takes that encoding.
    for (int index = 0; index < kJx6Generation.pageCount; ++index) {
        const std::string caption =
            platform::utf8ToCp1251Lossy(pageCaption(kJx6Generation, *pageAt(kJx6Generation, index)));
        EXPECT_EQ(openMenuPage(caption.c_str()), kResultOk) << index;
        EXPECT_EQ(pages->currentIndex(), index) << index;
    }
    EXPECT_TRUE(shownMessages().empty()) << shownMessages().front();

    // The clock: the computer's time goes in and a date read gives it back.
    window->pageMenu()->clickItem(platform::utf8ToCp1251Lossy("Дата/Время"));
    // Starting the meter on a known past day makes a successful write visible as a change of day.
    meter.setClock(std::chrono::sys_days{std::chrono::year{2020} / 1 / 1});
    control<QPushButton>(*window, "WriteButton2")->click();
    ASSERT_FALSE(shownMessages().empty());
    EXPECT_EQ(shownMessages().back(), "Запись произведена успешно!");
    const auto today = std::chrono::floor<std::chrono::days>(meter.clock());
    EXPECT_NE(today, std::chrono::sys_days{std::chrono::year{2020} / 1 / 1});
    // Setting the picker to a day far from today makes the read prove that it overwrote the
    // picker.
    control<visual::FullDateEdit>(*window, "DateTimePicker2")->setDate(QDate(2000, 1, 1));
    control<QPushButton>(*window, "Button5")->click();
    EXPECT_EQ(control<visual::FullDateEdit>(*window, "DateTimePicker2")->date(), QDate::currentDate());

    // The address: the meter answers at the new one, and KD stays in the description.
    window->pageMenu()->clickItem(platform::utf8ToCp1251Lossy("Адрес счетчика"));
    control<QLineEdit>(*window, "Edit16")->setText(QStringLiteral("17"));
    control<QPushButton>(*window, "WriteButton1")->click();
    EXPECT_EQ(shownMessages().back(), "Запись произведена успешно! Адрес счетчика изменен!");
    // The address the page wrote is checked in the simulated meter's RAM, not only through the
    // message.
    EXPECT_EQ(meter.ram(sim::jx6map::kNetworkAddress).at(0), 17);
    window->pageMenu()->clickItem(platform::utf8ToCp1251Lossy("Дата/Время"));
    const std::size_t before = shownMessages().size();
    control<QPushButton>(*window, "Button3")->click();
    // Reading the clock sends a request to the new address; no new message box means the meter
    // answered there.
    EXPECT_EQ(shownMessages().size(), before);  // the read at address 17 succeeded

    window->disconnectMeter();
    // Disconnecting must destroy the hosted form, not just hide it.
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("FormVisual")), nullptr);
    window->closePort();
    endpoint.stop();
}

// The JX4 meter of either version: found by its own library, hosted by
// VisualJX4 with the menu of its version, and its settings pages work.
class VisualJx4InTheProgram : public ::testing::TestWithParam<uint8_t> {};

TEST_P(VisualJx4InTheProgram, HostsTheMeterAndWritesClockAddressAndPassword) {
    const uint8_t version = GetParam();
    visual::testing::application();
    shownMessages().clear();
    ProgramOnALine program({"MeterJX4.so"});
    ASSERT_TRUE(program.ready);
    platform::MonotonicClock monotonic;
    sim::Jx4Meter meter(monotonic);
    // The parameter picks version 0 or 1, which changes both the menu and the address page checked
    // below.
    meter.setVersion(version);
    meter.setModel(32, 3);
    sim::Jx4Peer peer(meter);
    sim::Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    auto window = program.search(endpoint, "1", "0");
    ASSERT_TRUE(window && window->isMeterConnected());
    EXPECT_NE(window->libraries().VisualPath.find("VisualJX4.so"), std::string::npos);

    window->tick();  // the rebuild SetMenu asked for brings the supervisor level to the rules
    const std::vector<std::string> captions = menuCaptions(*window);
    // Menu captions are cp1251, so the UTF-8 caption is converted before the search.
    const auto offered = [&captions](const char* caption) {
        return std::find(captions.begin(), captions.end(), platform::utf8ToCp1251Lossy(caption)) != captions.end();
    };
    EXPECT_TRUE(offered("Защита"));
    EXPECT_TRUE(offered("Коррекция хода часов"));
    // The load page is offered only on version 1.
    EXPECT_EQ(offered("Нагрузка"), version == 1);
    EXPECT_FALSE(offered("Ресурс батареи"));
    EXPECT_FALSE(offered("Лимиты"));
    QWidget* form = window->findChild<QWidget*>(QStringLiteral("FormVisual"));
    ASSERT_NE(form, nullptr);
    for (const std::string& caption : captions) {
        window->pageMenu()->clickItem(caption);
        EXPECT_TRUE(form->isVisible()) << platform::cp1251ToUtf8(caption);
    }
    EXPECT_TRUE(shownMessages().empty()) << shownMessages().front();

    window->pageMenu()->clickItem(platform::utf8ToCp1251Lossy("Дата/Время"));
    control<QPushButton>(*window, "WriteButton2")->click();
    ASSERT_FALSE(shownMessages().empty());
    EXPECT_EQ(shownMessages().back(), "Запись произведена успешно!");
    EXPECT_EQ(std::chrono::floor<std::chrono::days>(meter.clock()),
              std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now() +
                                                    std::chrono::seconds(QDateTime::currentDateTime().offsetFromUtc())));
    control<QPushButton>(*window, "Button5")->click();
    EXPECT_EQ(control<visual::FullDateEdit>(*window, "DateTimePicker2")->date(), QDate::currentDate());

    // The meter constant the information page derives from the address word.
    const auto meterConstant = [&window] {
        window->pageMenu()->clickItem(platform::utf8ToCp1251Lossy("Информация"));
        auto* rows = control<QTreeWidget>(*window, "ListView1");
        for (int row = 0; rows != nullptr && row < rows->topLevelItemCount(); ++row) {
            if (rows->topLevelItem(row)->text(0).startsWith(QStringLiteral("Постоянная"))) {
                return rows->topLevelItem(row)->text(1);
            }
        }
        return QString();
    };
    const QString constantBefore = meterConstant();
    EXPECT_TRUE(constantBefore.endsWith(QStringLiteral(" imp/kW*h"))) << constantBefore.toStdString();
    // A constant of "0 imp/kW*h" would mean KD was lost, so this guards the comparison made after
    // the address write.
    EXPECT_FALSE(constantBefore.startsWith(QStringLiteral("0 "))) << constantBefore.toStdString();

    window->pageMenu()->clickItem(platform::utf8ToCp1251Lossy("Адрес счетчика"));
    // Version 0 takes only an address, here 255, and leaves the subnet at 0. Version 1 takes
    // address 5 and subnet 3 once both check boxes are ticked.
    if (version == 0) {
        control<QLineEdit>(*window, "Edit16")->setText(QStringLiteral("255"));
    } else {
        control<QCheckBox>(*window, "CheckBox1")->setChecked(true);
        control<QCheckBox>(*window, "CheckBox2")->setChecked(true);
        control<QLineEdit>(*window, "Edit3")->setText(QStringLiteral("5"));
        control<QLineEdit>(*window, "Edit4")->setText(QStringLiteral("3"));
    }
    control<QPushButton>(*window, "WriteButton1")->click();
    EXPECT_EQ(shownMessages().back(), "Запись произведена успешно! Адрес счетчика изменен!");
    EXPECT_EQ(meter.address(), version == 0 ? 255 : 5);
    EXPECT_EQ(meter.subnet(), version == 0 ? 0 : 3);
    // The new address leaves KD, and with it the meter constant, as it was.
    EXPECT_EQ(meterConstant(), constantBefore);

    window->pageMenu()->clickItem(platform::utf8ToCp1251Lossy("Пароль счетчика"));
    // 256 is one past the allowed 0 to 255, so the page must refuse it without writing, and the
    // meter keeps password 0.
    control<QLineEdit>(*window, "Edit5")->setText(QStringLiteral("256"));
    control<QLineEdit>(*window, "Edit6")->setText(QStringLiteral("256"));
    control<QPushButton>(*window, "WriteButton7")->click();
    EXPECT_EQ(shownMessages().back(), "Пароль счетчика должен быть задан в интервале от 0 до 255");
    EXPECT_EQ(meter.password(), 0);
    control<QLineEdit>(*window, "Edit5")->setText(QStringLiteral("7"));
    control<QLineEdit>(*window, "Edit6")->setText(QStringLiteral("7"));
    control<QPushButton>(*window, "WriteButton7")->click();
    EXPECT_EQ(shownMessages().back(), "Запись произведена успешно!");
    EXPECT_EQ(meter.password(), 7);

    window->disconnectMeter();
    window->closePort();
    endpoint.stop();
}

// Each test of the suite runs once for version 0 and once for version 1.
INSTANTIATE_TEST_SUITE_P(BothVersions, VisualJx4InTheProgram, ::testing::Values(uint8_t{0}, uint8_t{1}));

// Each family's meter on the line, every device library of the three in the
// program's Device folder, or only the libraries of the other families:
// every meter is taken by its own library and hosted by its own plug-in,
// and no library takes another family's meter.
enum class Family { Nr210, Jx6, Jx4 };

// Builds one family's simulated meter, its peer and an endpoint on that peer. The pointers of the
// other two families stay null.
struct SimulatedMeter {
    explicit SimulatedMeter(Family family) {
        constexpr uint32_t kPassword = 7;
        if (family == Family::Nr210) {
            sim::Nr210State state;
            // The NR210 meter takes its password in the state it is built from; the JX meters take
            // it through a setter.
            state.passwords[0] = kPassword;
            nr210 = std::make_unique<sim::Nr210Meter>(state);
            peer = std::make_unique<sim::Nr210Peer>(*nr210);
        } else if (family == Family::Jx6) {
            jx6 = std::make_unique<sim::Jx6Meter>(monotonic);
            jx6->setPassword(1, kPassword);
            peer = std::make_unique<sim::Jx6Peer>(*jx6);
        } else {
            jx4 = std::make_unique<sim::Jx4Meter>(monotonic);
            jx4->setPassword(kPassword);
            peer = std::make_unique<sim::Jx4Peer>(*jx4);
        }
        endpoint = std::make_unique<sim::Endpoint>(*peer);
    }
    // Declared first so it is built before, and destroyed after, the meters that keep a reference
    // to it. The members below are destroyed in reverse order, so the endpoint goes before the
    // peer and the peer before the meter it wraps.
    platform::MonotonicClock monotonic;
    std::unique_ptr<sim::Nr210Meter> nr210;
    std::unique_ptr<sim::Jx6Meter> jx6;
    std::unique_ptr<sim::Jx4Meter> jx4;
    std::unique_ptr<sim::Peer> peer;
    std::unique_ptr<sim::Endpoint> endpoint;
};

struct FamilyFiles {
    Family family;
    const char* device;
    const char* plugin;
};
// Each family's device library with the plug-in the program must host for it.
constexpr FamilyFiles kFamilies[] = {
    {Family::Nr210, "MeterNr.so", "VisualNR.so"},
    {Family::Jx6, "JXbu_6.so", "VisualJX6.so"},
    {Family::Jx4, "MeterJX4.so", "VisualJX4.so"},
};

TEST(MeterSearchAcrossFamilies, EachMeterIsTakenByItsOwnLibraryAndPlugin) {
    visual::testing::application();
    for (const FamilyFiles& meterFamily : kFamilies) {
        shownMessages().clear();
        // All three device libraries are offered every time, so the check is that the right one
        // takes the meter, not merely that one does.
        ProgramOnALine program({"MeterNr.so", "JXbu_6.so", "MeterJX4.so"});
        ASSERT_TRUE(program.ready);
        SimulatedMeter meter(meterFamily.family);
        ASSERT_TRUE(meter.endpoint->start());
        // "7" matches every simulated meter's password, so a refusal cannot be why a meter is not
        // taken.
        auto window = program.search(*meter.endpoint, "1", "7");
        ASSERT_TRUE(window && window->isMeterConnected()) << meterFamily.device;
        EXPECT_NE(window->libraries().DevicePath.find(meterFamily.device), std::string::npos);
        EXPECT_NE(window->libraries().VisualPath.find(meterFamily.plugin), std::string::npos);
        EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("FormVisual")), nullptr);
        window->disconnectMeter();
        window->closePort();
        meter.endpoint->stop();
    }
}

TEST(MeterSearchAcrossFamilies, NoLibraryTakesAnotherFamilysMeter) {
    visual::testing::application();
    for (const FamilyFiles& meterFamily : kFamilies) {
        // Every device library except the meter's own.
        std::vector<std::string> others;
        for (const FamilyFiles& library : kFamilies) {
            if (library.family != meterFamily.family) others.push_back(library.device);
        }
        shownMessages().clear();
        ProgramOnALine program(others);
        ASSERT_TRUE(program.ready);
        SimulatedMeter meter(meterFamily.family);
        ASSERT_TRUE(meter.endpoint->start());
        auto window = program.search(*meter.endpoint, "1", "7");
        ASSERT_TRUE(window);
        EXPECT_FALSE(window->isMeterConnected()) << meterFamily.device << " taken by " << window->libraries().DevicePath;
        ASSERT_FALSE(shownMessages().empty());
        // With only other families' libraries present, the search must end in the message that no
        // known device was found, not in a connection.
        EXPECT_EQ(shownMessages().back(), "На открытом канале связи, известное программе устройство не обнаружено!");
        window->closePort();
        meter.endpoint->stop();
    }
}

// A meter that answers the search but refuses its password is there: the
// program says so, in the words of the library the meter refused, instead of
// telling that no device is on the line. The libraries are still asked in
// their order, and none takes the meter.
TEST(MeterSearchAcrossFamilies, AWrongPasswordIsToldAsTheMeterRefusingAccess) {
    visual::testing::application();
    struct Refusal {
        Family family;
        const char* library;  // the caption of the refused library and its text
    };
    // Each family's refused library caption and its refusal text, as they appear in the middle
    // line of the message.
    const Refusal refusals[] = {
        {Family::Nr210, "NR210: Доступ ограничен."},
        {Family::Jx6, "НР4417К1 В6, НР4417К В6, НР4410 В6: Доступ ограничен."},
        {Family::Jx4, "НР4417К1,НР4417К,НР4410 (JX4): Доступ запрещен"},
    };
    for (const Refusal& refusal : refusals) {
        shownMessages().clear();
        ProgramOnALine program({"MeterNr.so", "JXbu_6.so", "MeterJX4.so"});
        ASSERT_TRUE(program.ready);
        SimulatedMeter meter(refusal.family);  // its password is 7
        ASSERT_TRUE(meter.endpoint->start());
        // "8" against the meter's password 7 makes the meter answer the search and then refuse
        // access.
        auto window = program.search(*meter.endpoint, "1", "8");
        ASSERT_TRUE(window);
        EXPECT_FALSE(window->isMeterConnected()) << refusal.library;
        // The message must be the only one shown and must contain just the refused library's
        // caption and text.
        EXPECT_EQ(shownMessages(), std::vector<std::string>{
                                       std::string("Счетчик на открытом канале связи ответил, но отказал в доступе.\n") +
                                       refusal.library + "\nПроверьте пароль счетчика и повторите подключение."});
        window->closePort();
        meter.endpoint->stop();
    }
}

// The data pages of both plug-ins against their simulated meters: a whole
// tariff program written and read back equal, the registers, the journal
// and a day of profile, without a single error box.
enum class Simulated { Jx6, Jx4 };

class JxDataPagesInTheProgram : public ::testing::TestWithParam<Simulated> {};

// Columns 1 and 2 of each row, joined with "/" and each followed by a space, for example "00:00/1
// 07:00/2 ".
std::string dayRows(host::TForm1& window) {
    auto* list = onActivePage<QTreeWidget>(window, "ListView4");
    std::string rows;
    for (int row = 0; list != nullptr && row < list->topLevelItemCount(); ++row) {
        rows += (list->topLevelItem(row)->text(1) + "/" + list->topLevelItem(row)->text(2) + " ").toStdString();
    }
    return rows;
}

void runDataPages(host::TForm1& window, bool jx6) {
    auto* openMenuPage = window.libraries().VisualHandle.resolve(visual_api::kOpenMenuPage);
    ASSERT_NE(openMenuPage, nullptr);
    // An ASSERT inside a lambda returns only from the lambda, so a failed open or a missing button
    // records the failure while runDataPages goes on.
    auto open = [openMenuPage](const char* caption) {
        ASSERT_EQ(openMenuPage(platform::utf8ToCp1251Lossy(caption).c_str()), kResultOk) << caption;
    };
    auto press = [&window](const char* name) {
        auto* button = onActivePage<QPushButton>(window, name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    };
    shownMessages().clear();
    open("Рабочие дни");
    // Picks a 07:00 point and the combo's second tariff, then adds it to the working-day schedule.
    onActivePage<QComboBox>(window, "ComboBox6")->setCurrentText(QStringLiteral("07:00"));
    onActivePage<QComboBox>(window, "ComboBox7")->setCurrentIndex(1);
    press("Button30");
    const std::string written = dayRows(window);
    EXPECT_EQ(written, "00:00/1 07:00/2 ");  // from 00:00 on
    open("Шаблоны");
    // Writes the whole program of the templates page to the meter; the clear and read that follow
    // must bring back the same working days.
    press("WriteButton44");
    ASSERT_FALSE(shownMessages().empty());
    EXPECT_EQ(shownMessages().back(), "Запись произведена успешно!");
    press(jx6 ? "Button67" : "Button49");  // clear the editor's program
    press(jx6 ? "Button64" : "Button42");  // and read the meter's back
    EXPECT_EQ(shownMessages().back(), "Чтение произведено успешно!");
    open("Рабочие дни");
    // The day read back must match the one written, which checks the write and read paths
    // together.
    EXPECT_EQ(dayRows(window), written);

    open("Текущее значение энергии");
    press("Button17");
    EXPECT_FALSE(onActivePage<QLabel>(window, "Label33")->text().isEmpty());
    open("Журнал счетчика");
    // Reads the journal and expects the plain success message, with no count of skipped damaged
    // entries.
    press("Button43");
    EXPECT_EQ(shownMessages().back(), "Чтение произведено успешно!");

    open("Графики энергии");
    ASSERT_NE(onActivePage<visual::FullDateEdit>(window, "DateTimePicker4"), nullptr);
    // From yesterday 00:00 to today 00:00 is 24 hours, which at 30-minute intervals is the 48 rows
    // expected below.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    onActivePage<visual::FullDateEdit>(window, "DateTimePicker4")->setDate(yesterday);
    onActivePage<visual::TimeEdit>(window, "DateTimePicker3")->setTime(QTime(0, 0));
    onActivePage<visual::FullDateEdit>(window, "DateTimePicker6")->setDate(QDate::currentDate());
    onActivePage<visual::TimeEdit>(window, "DateTimePicker5")->setTime(QTime(0, 0));
    const std::size_t before = shownMessages().size();
    press("Button23");
    QElapsedTimer waited;
    waited.start();
    // The profile read runs while Button23 stays disabled, so events are pumped until it is
    // enabled again or 60 seconds pass.
    while (!onActivePage<QPushButton>(window, "Button23")->isEnabled() && waited.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(onActivePage<QTreeWidget>(window, "ListView3")->topLevelItemCount(), 48);
    // No message box may appear during the profile read; the failure text names the last one if
    // one did.
    EXPECT_EQ(shownMessages().size(), before) << shownMessages().back();
}

TEST_P(JxDataPagesInTheProgram, TariffProgramRegistersJournalAndProfile) {
    const bool jx6 = GetParam() == Simulated::Jx6;
    visual::testing::application();
    ProgramOnALine program({jx6 ? "JXbu_6.so" : "MeterJX4.so"});
    ASSERT_TRUE(program.ready);
    platform::MonotonicClock monotonic;
    std::unique_ptr<sim::Jx6Meter> meter6;
    std::unique_ptr<sim::Jx4Meter> meter4;
    std::unique_ptr<sim::Jx6Peer> peer6;
    std::unique_ptr<sim::Jx4Peer> peer4;
    std::unique_ptr<sim::Endpoint> endpoint;
    if (jx6) {
        meter6 = std::make_unique<sim::Jx6Meter>(monotonic);
        peer6 = std::make_unique<sim::Jx6Peer>(*meter6);
        endpoint = std::make_unique<sim::Endpoint>(*peer6);
    } else {
        meter4 = std::make_unique<sim::Jx4Meter>(monotonic);
        // Version 1 with this model gives the JX4 meter the same data pages the JX6 run uses.
        meter4->setVersion(1);
        meter4->setModel(32, 3);
        peer4 = std::make_unique<sim::Jx4Peer>(*meter4);
        endpoint = std::make_unique<sim::Endpoint>(*peer4);
    }
    ASSERT_TRUE(endpoint->start());
    auto window = program.search(*endpoint, "1", "0");
    ASSERT_TRUE(window && window->isMeterConnected());
    // Runs the window's pending work once after connecting, as the JX4 settings test does before
    // reading the menu.
    window->tick();
    runDataPages(*window, jx6);
    window->disconnectMeter();
    window->closePort();
    endpoint->stop();
}

// Names the two instances JX6 and JX4 instead of the default numbered suffixes.
INSTANTIATE_TEST_SUITE_P(BothGenerations, JxDataPagesInTheProgram, ::testing::Values(Simulated::Jx6, Simulated::Jx4),
                         [](const ::testing::TestParamInfo<Simulated>& info) {
                             return info.param == Simulated::Jx6 ? std::string("JX6") : std::string("JX4");
                         });

}  // namespace
}  // namespace varkell::jx_visual
