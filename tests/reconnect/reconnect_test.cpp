// Connecting, disconnecting and connecting again through the program, for
// every family, with each range a freed library occupied kept reserved (this
// test program's dlclose), so no library loaded again lands where it was:
// nothing may still point into a freed copy. Every connection starts from
// the plug-in's first page with one form of its own, every disconnect leaves
// nothing of the plug-in behind, and the last connection works fully. The
// tariff-template editor is opened and closed the same way.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/form_connect.h"
#include "host/main_window.h"
#include "host/page_menu.h"
#include "platform/cp1251.h"
#include "platform/monotonic_clock.h"
#include "platform/qt_text.h"
#include "platform/serial_ports.h"
#include "tests/support/page_menu_captions.h"
#include "tests/support/staged_program.h"
#include "sim/endpoint.h"
#include "sim/jx4/jx4_meter.h"
#include "sim/jx4/jx4_peer.h"
#include "sim/jx6/jx6_meter.h"
#include "sim/jx6/jx6_peer.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"
#include "sim/nr530/nr530_converter.h"
#include "sim/nr530/nr530_peer.h"
#include "tests/reconnect/freed_ranges.h"
#include "visual-common/tests/hosted_program.h"
#include "visual-common/tests/program_folder.h"
#include "visual-common/tests/qt_application.h"

namespace varkell {
namespace {

using visual::testing::shownMessages;
using varkell::testing::menuCaptions;
using Libraries = testing::StagedLibraries;

constexpr int kConnections = 3;

void settle() {
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
}

QList<QWidget*> forms(host::TForm1& window) { return window.findChildren<QWidget*>(QStringLiteral("FormVisual")); }

QString pageTitle(host::TForm1& window) { return window.findChild<QLabel*>(QStringLiteral("Label3"))->text(); }

int shownPageIndex(host::TForm1& window) {
    const QList<QWidget*> all = forms(window);
    auto* pages = all.size() == 1 ? all.front()->findChild<QStackedWidget*>(QStringLiteral("PageControl1")) : nullptr;
    return pages != nullptr ? pages->currentIndex() : -1;
}

template <typename T>
T* control(host::TForm1& window, const char* name) {
    const QList<QWidget*> all = forms(window);
    return all.size() == 1 ? all.front()->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// The first page a hosting shows, to be shown again by every later one.
struct FirstPage {
    QString title;
    int index = -1;
    std::size_t menuSize = 0;
};

// What a family's page needs before its other pages are offered (the
// converter's authorization); nothing for the meters.
using Preparation = std::function<void(host::TForm1&)>;

using Program = testing::StagedProgram;

// "Подключиться" with this address and password in the connection dialog.
void connectWith(host::TForm1& window, const char* address, const char* password) {
    host::TForm2* dialog = window.connectDialog();
    QTimer::singleShot(0, dialog, [dialog, address, password] {
        dialog->findChild<QLineEdit*>(QStringLiteral("EAdress"))->setText(QString::fromLatin1(address));
        dialog->findChild<QLineEdit*>(QStringLiteral("EPassword"))->setText(QString::fromLatin1(password));
        dialog->accept();
    });
    window.connectMeter();
    settle();
    window.tick();  // the menu rebuild the plug-in asked for
}

// One hosting seen from the window: a single form on the first page, then
// a later page of the menu opened, as a user moves on before disconnecting.
void expectHostedFromTheFirstPage(host::TForm1& window, FirstPage& first, int connection,
                                  const Preparation& prepare = {}) {
    ASSERT_EQ(forms(window).size(), 1) << "connection " << connection;
    if (first.index < 0) {
        first = {pageTitle(window), shownPageIndex(window), menuCaptions(window).size()};
        ASSERT_GE(first.index, 0);
    }
    EXPECT_EQ(pageTitle(window), first.title) << "connection " << connection;
    EXPECT_EQ(shownPageIndex(window), first.index) << "connection " << connection;
    EXPECT_EQ(menuCaptions(window).size(), first.menuSize) << "connection " << connection;
    if (prepare) prepare(window);
    // Several captions may share one page (the day types of a tariff day):
    // the last caption that shows another one.
    const std::vector<std::string> captions = menuCaptions(window);
    for (auto caption = captions.rbegin(); caption != captions.rend(); ++caption) {
        window.pageMenu()->clickItem(*caption);
        settle();
        if (shownPageIndex(window) != first.index) break;
    }
    EXPECT_NE(shownPageIndex(window), first.index) << "connection " << connection;
}

// Nothing of the hosted libraries is left once they are freed.
void expectNothingHosted(host::TForm1& window, int connection) {
    EXPECT_TRUE(forms(window).isEmpty()) << "connection " << connection;
    EXPECT_FALSE(window.libraries().VisualHandle.isLoaded());
    EXPECT_FALSE(window.libraries().DeviceHandle.isLoaded());
    EXPECT_FALSE(window.libraries().ProtocolHandle.isLoaded());
    EXPECT_TRUE(window.libraries().VisualPath.empty());
    EXPECT_TRUE(window.libraries().DevicePath.empty());
    EXPECT_TRUE(window.libraries().ProtocolPath.empty());
}

// A meter of one family on a simulated line: connected, moved on and
// disconnected kConnections times, then connected once more and handed to
// `lastConnection`, which must find it working.
void reconnectAndUse(Libraries libraries, sim::Peer& peer, const char* address, const char* password,
                     const std::function<void(host::TForm1&)>& lastConnection, const Preparation& prepare = {}) {
    visual::testing::application();
    shownMessages().clear();
    libraries.insert(libraries.end(), {{"COMM", "Cablink.so"}, {"Journal", "Audit.so"}});
    Program program(libraries);
    ASSERT_TRUE(program.ready);
    sim::Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    std::string error;
    ASSERT_TRUE(platform::mapSerialPort(1, endpoint.slavePath(), &error)) << error;
    auto window = program.start(QSize(1280, 768));
    ASSERT_TRUE(window);
    window->openPort();
    ASSERT_TRUE(window->isPortOpen());

    FirstPage first;
    for (int connection = 1; connection <= kConnections; ++connection) {
        connectWith(*window, address, password);
        ASSERT_TRUE(window->isMeterConnected()) << "connection " << connection;
        expectHostedFromTheFirstPage(*window, first, connection, prepare);
        window->disconnectMeter();
        settle();
        expectNothingHosted(*window, connection);
    }
    connectWith(*window, address, password);
    ASSERT_TRUE(window->isMeterConnected());
    EXPECT_EQ(pageTitle(*window), first.title);
    EXPECT_EQ(shownPageIndex(*window), first.index);
    EXPECT_EQ(menuCaptions(*window).size(), first.menuSize);
    lastConnection(*window);
    EXPECT_TRUE(shownMessages().empty()) << shownMessages().front();
    // Libraries were really freed on the way, and their ranges kept.
    EXPECT_GT(reconnect_testing::reservedFreedRanges(), 0u);
    window->closePort();
    endpoint.stop();
}

// A JX meter's clock page reads the meter's date.
void readTheDate(host::TForm1& window) {
    window.pageMenu()->clickItem(platform::utf8ToCp1251Lossy("Дата/Время"));
    settle();
    auto* date = control<QLineEdit>(window, "DateTimePicker2");
    auto* read = control<QPushButton>(window, "Button5");
    ASSERT_TRUE(date && read);
    date->setText(QStringLiteral("01.01.2000"));
    read->click();
    EXPECT_NE(date->text().toStdString(), "01.01.2000");
}

TEST(ConnectingAgain, Nr210) {
    sim::Nr210Meter meter;
    meter.update([](sim::Nr210State& state) {
        for (uint8_t month = 1; month <= 13; ++month) state.monthlyMaxima[{month, 0}] = {15, 37, 40'000u};
    });
    sim::Nr210Peer peer(meter);
    reconnectAndUse({{"Device", "MeterNr.so"}, {"Protocol", "NRp.so"}, {"Visual", "VisualNR.so"}}, peer, "1",
                    "111111", [](host::TForm1& window) {
                        // The month maxima: a list and a chart filled from the meter.
                        window.pageMenu()->clickItem(platform::utf8ToCp1251Lossy("Максимумы за месяцы"));
                        settle();
                        auto* read = control<QPushButton>(window, "Button61");
                        ASSERT_NE(read, nullptr);
                        read->click();
                        auto* list = control<QTreeWidget>(window, "ListView8");
                        ASSERT_NE(list, nullptr);
                        EXPECT_GT(list->topLevelItemCount(), 0);
                    });
}

TEST(ConnectingAgain, Jx6) {
    platform::MonotonicClock monotonic;
    sim::Jx6Meter meter(monotonic);
    sim::Jx6Peer peer(meter);
    reconnectAndUse({{"Device", "JXbu_6.so"}, {"Protocol", "NRp.so"}, {"Visual", "VisualJX6.so"}}, peer, "1", "0",
                    readTheDate);
}

TEST(ConnectingAgain, Jx4) {
    platform::MonotonicClock monotonic;
    sim::Jx4Meter meter(monotonic);
    meter.setVersion(1);
    meter.setModel(32, 3);
    sim::Jx4Peer peer(meter);
    reconnectAndUse({{"Device", "MeterJX4.so"}, {"Protocol", "NRp.so"}, {"Visual", "VisualJX4.so"}}, peer, "1", "0",
                    readTheDate);
}

// The authorization asks the converter; its pages follow. A new connection
// needs a new one.
void authorizeAtTheConverter(host::TForm1& window) {
    const std::size_t before = menuCaptions(window).size();
    auto* address = control<QLineEdit>(window, "Edit2");
    auto* password = control<QLineEdit>(window, "Edit3");
    auto* authorize = control<QAbstractButton>(window, "Button4");
    ASSERT_TRUE(address && password && authorize);
    address->setText(QStringLiteral("1"));
    password->setText(QStringLiteral("12345678"));
    authorize->click();
    // The authorization says it worked; the program says nothing else.
    EXPECT_EQ(shownMessages(), std::vector<std::string>{"Авторизация произведена успешно!"});
    shownMessages().clear();
    QElapsedTimer waited;
    waited.start();
    while (menuCaptions(window).size() <= before && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_GT(menuCaptions(window).size(), before);
}

TEST(ConnectingAgain, Nr530) {
    sim::Nr530Converter converter;
    sim::Nr530Peer peer(converter);
    reconnectAndUse({{"Device", "MeterNR530.so"}, {"Protocol", "NR_P_530.so"}, {"Visual", "VisualNR530.so"}}, peer,
                    "1", "111111", authorizeAtTheConverter, authorizeAtTheConverter);
}

TEST(ConnectingAgain, TariffTemplateEditor) {
    visual::testing::application();
    shownMessages().clear();
    Program program(Libraries{{"Visual", "Burnlet.so"}});
    ASSERT_TRUE(program.ready);
    auto window = program.start(QSize(1280, 768));
    ASSERT_TRUE(window);
    QAction* editor = window->action("TarifProgram");
    FirstPage first;
    for (int opening = 1; opening <= kConnections; ++opening) {
        editor->trigger();
        settle();
        ASSERT_TRUE(editor->isChecked());
        window->tick();
        expectHostedFromTheFirstPage(*window, first, opening);
        editor->trigger();
        settle();
        ASSERT_FALSE(editor->isChecked());
        EXPECT_TRUE(forms(*window).isEmpty()) << "opening " << opening;
        EXPECT_FALSE(window->libraries().VisualHandle.isLoaded());
    }
    editor->trigger();
    settle();
    window->tick();
    ASSERT_EQ(forms(*window).size(), 1);
    EXPECT_EQ(pageTitle(*window), first.title);
    EXPECT_EQ(shownPageIndex(*window), first.index);
    EXPECT_TRUE(shownMessages().empty()) << shownMessages().front();
    editor->trigger();
}

}  // namespace
}  // namespace varkell
