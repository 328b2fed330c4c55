// The program's window with the real channel plug-ins, the real NR protocol
// and device libraries and a simulated NR210 meter on a pseudo-terminal
// (directly, and behind a simulated modem); the visualization plug-in is a
// fake one that stands in for VisualNR.

#include <gtest/gtest.h>

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QtTest/QTest>
#include <cstdlib>
#include <sys/stat.h>

#include "host/form_connect.h"
#include "host/form_prog_message.h"
#include "host/main_window.h"
#include "host/page_menu.h"
#include "host/tests/test_support.h"
#include "platform/date_time.h"
#include "platform/ini_file.h"
#include "platform/qt_typed_field.h"
#include "platform/serial_ports.h"
#include "platform/user_dialogs.h"
#include "sim/endpoint.h"
#include "sim/modem/modem_peer.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"

namespace varkell::host {
namespace {

using test::ProgramFolder;

class EndToEndTest : public ::testing::Test {
protected:
    EndToEndTest() {
        test::ensureApplication();
        test::shownMessages().clear();
        test::setMessageAnswer(VarkellAnswerOk);
        const std::string stage = VARKELL_STAGE;
        folder_.addFile(stage + "/COMM/Cablink.so", "COMM", "Cablink.so");
        folder_.addFile(stage + "/COMM/Dialmod.so", "COMM", "Dialmod.so");
        folder_.addFile(stage + "/Device/MeterNr.so", "Device", "MeterNr.so");
        folder_.addFile(stage + "/Protocol/NRp.so", "Protocol", "NRp.so");
        folder_.addFake("FakeVisual", "Visual", "VisualNR.so");
        portMap_ = folder_.path() + "ports";
        platform::IniFile ini;
        ini.loadFromText("[Programm]\r\nSplash=1\r\n");
        ini.save(folder_.file("", "config.ini"));
        setenv("VARKELL_PORT_MAP", portMap_.c_str(), 1);
    }
    ~EndToEndTest() override { unsetenv("VARKELL_PORT_MAP"); }

    // Starts the line and maps COM1 to it.
    void startLine(sim::Endpoint& endpoint) {
        std::string error;
        ASSERT_TRUE(endpoint.start(&error)) << error;
        ASSERT_TRUE(platform::mapSerialPort(1, endpoint.slavePath(), &error)) << error;
    }

    // The program on the folder, started as the user starts it; nothing
    // when its start-up fails.
    std::unique_ptr<TForm1> startProgram() {
        auto window = std::make_unique<TForm1>(folder_.path());
        test::installUserGate(*window);
        window->show();
        if (!window->startUp()) return nullptr;
        return window;
    }

    // Searches with the meter's address and password typed into the dialog.
    void search(TForm1& window) {
        TForm2* dialog = window.connectDialog();
        QTimer::singleShot(0, dialog, [dialog] {
            dialog->findChild<QLineEdit*>(QStringLiteral("EAdress"))->setText(QStringLiteral("1"));
            dialog->findChild<QLineEdit*>(QStringLiteral("EPassword"))->setText(QStringLiteral("111111"));
            dialog->accept();
        });
        window.connectMeter();
    }

    void expectPageMenu(TForm1& window) {
        ASSERT_TRUE(window.isMeterConnected());
        EXPECT_EQ(window.pageMenu()->panelCount(), 2);
        EXPECT_EQ(folder_.logLines("FakeVisual:SetNameDeviceDll"),
                  std::vector<std::string>{"FakeVisual:SetNameDeviceDll " +
                                           folder_.file("Device", "MeterNr.so") + " " +
                                           folder_.file("Protocol", "NRp.so")});
        // The first page opens at once, and only once: the rebuild the menu
        // load asked for (whether a tick came during the search or only now)
        // keeps it.
        window.tick();
        EXPECT_EQ(folder_.logLines("FakeVisual:OpenMenuPage"),
                  (std::vector<std::string>{"FakeVisual:OpenMenuPage A1"}));
        EXPECT_TRUE(test::shownMessages().empty());
    }

    ProgramFolder folder_;
    std::string portMap_;
    sim::Nr210Meter meter_;
    sim::Nr210Peer meterPeer_{meter_};
};

TEST_F(EndToEndTest, DirectLineSearchConnectsTheNr210) {
    sim::Endpoint endpoint(meterPeer_);
    startLine(endpoint);
    auto window = startProgram();
    ASSERT_TRUE(window);
    ASSERT_EQ(window->deviceRows().size(), 1u);
    EXPECT_EQ(window->deviceRows()[0].protocolFile, "NRp.so");
    window->openPort();
    ASSERT_TRUE(window->isPortOpen());
    search(*window);
    expectPageMenu(*window);
    EXPECT_FALSE(meter_.requestLog().empty());

    window->disconnectMeter();
    window->closePort();
    EXPECT_FALSE(window->isPortOpen());
}

TEST_F(EndToEndTest, ModemLineSearchConnectsTheNr210) {
    sim::ModemPeer modem(meterPeer_);
    modem.queueDialAnswers({sim::ModemPeer::DialAnswer::Busy});
    sim::Endpoint endpoint(modem);
    startLine(endpoint);
    platform::IniFile ini;
    ini.loadFromText(
        "[Settings]\r\nConnectTip=3\r\n[Modem]\r\nModemNumber0=5551234\r\nNumberIndex=0\r\n"
        "TipNabora=1\r\nNumPovtor=1\r\nWaitTimeNextCall=0\r\nWaitTimeNoCall=5\r\n"
        "[Programm]\r\nSplash=1\r\n");
    ASSERT_TRUE(ini.save(folder_.file("", "config.ini")));

    auto window = startProgram();
    ASSERT_TRUE(window);
    window->openPort();
    ASSERT_TRUE(window->isPortOpen());
    EXPECT_EQ(modem.commands(),
              (std::vector<std::string>{"ATZ", "ATDT5551234", "ATDT5551234"}));
    search(*window);
    expectPageMenu(*window);

    window->closePort();  // disconnects the meter, then hangs up
    EXPECT_FALSE(window->isMeterConnected());
    EXPECT_TRUE(modem.hungUp());
    EXPECT_EQ(modem.commands().back(), "ATH0");
}

// Before any search the NR protocol library broadcasts with the answer
// time-out of its own store (500 ms when new), not with the 9999 ms of the
// settings, which would hold the line and the dialog for ten seconds.
TEST_F(EndToEndTest, ABroadcastBeforeAnySearchWaitsTheProtocolLibrarysOwnTime) {
    const std::string runtime = folder_.path() + "runtime";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    sim::Endpoint endpoint(meterPeer_);
    startLine(endpoint);
    platform::IniFile ini;
    ini.loadFromText("[Settings]\r\nWaitTime=9999\r\n[Programm]\r\nSplash=1\r\n");
    ASSERT_TRUE(ini.save(folder_.file("", "config.ini")));
    auto window = startProgram();
    ASSERT_TRUE(window);
    window->openPort();
    ASSERT_TRUE(window->isPortOpen());
    for (DeviceRow& row : window->deviceRows()) row.checked = true;

    TProgMessage* dialog = window->timeSyncDialog();
    dialog->setClock([] { return *platform::makeDateTime({2026, 12, 14, 17, 0, 30, 0}); });
    QElapsedTimer elapsed;
    elapsed.start();
    dialog->beginWaiting();
    dialog->tick();
    const qint64 took = elapsed.elapsed();
    unsetenv("XDG_RUNTIME_DIR");

    EXPECT_EQ(meter_.requestsWithCommand(0x003).size(), 1u);  // the time sync, to every meter
    EXPECT_LT(took, 4000);
    EXPECT_EQ(window->cells().progressPercent, 100);
    window->closePort();
}

// The address and the password a user types into "Установка соединения"
// reach the meter exactly: a nine-digit address pasted is refused whole (it
// is never cut to the 12345 of another meter), an address no meter has is
// refused before anything is sent, and every request carries the typed
// address and password.
TEST_F(EndToEndTest, TheMeterGetsExactlyTheTypedAddressAndPassword) {
    meter_.update([](sim::Nr210State& state) {
        state.address = 12345;
        state.passwords[0] = 123456789;
    });
    sim::Endpoint endpoint(meterPeer_);
    startLine(endpoint);
    auto window = startProgram();
    ASSERT_TRUE(window);
    window->openPort();
    ASSERT_TRUE(window->isPortOpen());
    TForm2* dialog = window->connectDialog();
    int addressNotices = 0;
    QString addressAfterPaste;
    bool refusedStayedOpen = false;
    QTimer::singleShot(0, dialog, [&] {
        auto* address = dialog->findChild<QLineEdit*>(QStringLiteral("EAdress"));
        auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("EPassword"));
        address->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("123456789"));
        QTest::keyClick(address, Qt::Key_V, Qt::ControlModifier);
        addressAfterPaste = address->text();
        addressNotices = address->property(platform::kFieldNoticesProperty).toInt();
        address->selectAll();
        QTest::keyClicks(address, "70000");
        QTest::keyClick(address, Qt::Key_Return);  // refused: no meter has it
        refusedStayedOpen = dialog->isVisible();
        address->selectAll();
        QTest::keyClicks(address, "12345");
        password->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("123456789"));
        QTest::keyClick(password, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(address, Qt::Key_Return);
    });
    window->connectMeter();
    EXPECT_EQ(addressAfterPaste, QStringLiteral("0"));
    EXPECT_EQ(addressNotices, 1);
    EXPECT_TRUE(refusedStayedOpen);
    ASSERT_EQ(test::shownMessages().size(), 1u);
    EXPECT_EQ(test::shownMessages()[0].text, "Адрес счетчика должен быть целым числом от 0 до 65535.");
    ASSERT_TRUE(window->isMeterConnected());
    const auto requests = meter_.requestLog();
    ASSERT_FALSE(requests.empty());
    for (const auto& request : requests) {
        ASSERT_GE(request.size(), 9u);
        EXPECT_EQ(request[1] | request[2] << 8, 12345);
        EXPECT_EQ(static_cast<uint32_t>(request[5] | request[6] << 8 | request[7] << 16 | request[8] << 24),
                  123456789u);
    }
    window->closePort();
}

#ifdef DEMO_METER_PROGRAM
// What ./run.sh does: the demo meter prints its line, a port map names it COM1.
TEST_F(EndToEndTest, TheDemoMeterOfTheRunScriptAnswersASearch) {
    QProcess demo;
    demo.start(QStringLiteral(DEMO_METER_PROGRAM), {});
    ASSERT_TRUE(demo.waitForStarted(10000));
    ASSERT_TRUE(demo.waitForReadyRead(10000));
    const std::string line = demo.readLine().trimmed().toStdString();
    std::string error;
    ASSERT_TRUE(platform::mapSerialPort(1, line, &error)) << line << ": " << error;

    auto window = startProgram();
    ASSERT_TRUE(window);
    window->openPort();
    ASSERT_TRUE(window->isPortOpen());
    search(*window);
    expectPageMenu(*window);
    window->closePort();

    demo.terminate();
    ASSERT_TRUE(demo.waitForFinished(10000));
    EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(demo.exitCode(), 0);
}
#endif

}  // namespace
}  // namespace varkell::host
