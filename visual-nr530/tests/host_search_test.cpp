// Through the program itself: the main window's meter search with every
// device library in its Device/ folder takes the NR210 meter on one line with
// MeterNr and the NR530 converter on another with MeterNR530, each library
// leaving the other family's device alone; VisualNR530 is then authorized,
// an address written and applied page by page from the host's menu.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "host/form_connect.h"
#include "host/main_window.h"
#include "host/page_menu.h"
#include "host/user_gate.h"
#include "interfaces/users.h"
#include "platform/cp1251.h"
#include "platform/qt_text.h"
#include "platform/serial_ports.h"
#include "platform/user_dialogs.h"
#include "sim/endpoint.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"
#include "sim/nr530/nr530_converter.h"
#include "sim/nr530/nr530_peer.h"
#include "visual-common/tests/qt_application.h"
#include "visual-common/tests/program_folder.h"

namespace {
// Every message the program would have shown, in UTF-8 and in order. Tests compare the whole list,
// so SetUp clears it and the tests clear it after an expected message.
std::vector<std::string> shownMessages;
}  // namespace

// With C linkage and default visibility the symbol keeps its plain name and is exported from the
// test binary. Each request that reaches it is recorded and answered at once.
extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    // A null text is recorded as an empty message. The text arrives in Windows-1251 and is kept as
    // UTF-8 so it compares with the tests' own literals.
    shownMessages.push_back(varkell::platform::cp1251ToUtf8(request->text ? request->text : ""));
    // Answering with the request's default lets a question go on as if the user had taken the
    // default button.
    return request->defaultAnswer;
}

namespace varkell::nr530_visual {
namespace {

namespace fs = std::filesystem;
using Register = sim::Nr530Converter::Register;

// The folder the build staged the libraries in, fixed at compile time; SetUp copies each library
// from there.
const std::string kStage = VARKELL_STAGE;

// Accepts every access request at supervisor level and shows no settings, so the host runs without
// a real login.
class SupervisorGate final : public host::UserGate {
public:
    int32_t accessDialogBox(void*, const char*, UserAccess* access) override {
        access->Level = kLevelSupervisor;
        return kAccessAccepted;
    }
    void showSetting(void*, void*) override {}
};

// Two pseudo-terminal lines, each served by a simulator: COM1 by the NR210 meter and COM2 by the
// NR530 converter. A search on one port then shows which library takes which device.
class ProgramWithTwoLines : public ::testing::Test {
protected:
    void SetUp() override {
        // The Qt application must exist before any widget is built.
        visual::testing::application();
        shownMessages.clear();
        ASSERT_TRUE(folder_.isReady());
        // The libraries of both families go into their subfolders of the program folder. A copy
        // that returns an empty path fails the test and names the library.
        for (const auto& [sub, name] : std::vector<std::pair<std::string, std::string>>{
                 {"COMM", "Cablink.so"}, {"Device", "MeterNr.so"}, {"Protocol", "NRp.so"},
                 {"Visual", "VisualNR.so"}, {"Journal", "Audit.so"}, {"Device", "MeterNR530.so"},
                 {"Protocol", "NR_P_530.so"}, {"Visual", "VisualNR530.so"}}) {
            ASSERT_FALSE(folder_.copy(kStage + "/" + sub + "/" + name, sub, name).empty()) << name;
        }
        // The port map lets a COM number stand for a simulator's pseudo-terminal. The runtime
        // folder is created before XDG_RUNTIME_DIR points at it.
        const std::string portMap = folder_.root() + "ports";
        const std::string runtime = folder_.root() + "runtime";
        fs::create_directories(runtime);
        setenv("VARKELL_PORT_MAP", portMap.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        std::string error;
        ASSERT_TRUE(meterLine_.start(&error)) << error;
        // COM1 goes to the meter's slave end and COM2, below, to the converter's. These are the
        // port numbers the tests pass to searchOn.
        ASSERT_TRUE(platform::mapSerialPort(1, meterLine_.slavePath(), &error)) << error;
        ASSERT_TRUE(converterLine_.start(&error)) << error;
        ASSERT_TRUE(platform::mapSerialPort(2, converterLine_.slavePath(), &error)) << error;
    }

    // Stopping both lines ends the simulators' service; XDG_RUNTIME_DIR stays set, and the next
    // SetUp sets it again.
    void TearDown() override {
        meterLine_.stop();
        converterLine_.stop();
        unsetenv("VARKELL_PORT_MAP");
    }

    // A program whose channel is COM<port>, after a search on it.
    std::unique_ptr<host::TForm1> searchOn(int port) {
        // Makes the given port the program's channel, with WaitTime 300; it is written before the
        // window is built on this folder.
        folder_.write("", "config.ini",
                      "[Programm]\r\nSplash=1\r\n[Settings]\r\nWaitTime=300\r\n[Port]\r\nPortNumber=" +
                          std::to_string(port) + "\r\n");
        auto window = std::make_unique<host::TForm1>(folder_.root());
        // The gate is installed before startUp, so it is in place for anything the start-up asks
        // of it.
        window->setUserGate(std::make_unique<SupervisorGate>());
        window->show();
        EXPECT_TRUE(window->startUp());
        // The port is opened before the search, which runs over it.
        window->openPort();
        EXPECT_TRUE(window->isPortOpen());
        host::TForm2* dialog = window->connectDialog();
        // Queued before connectMeter, so it runs when events are next processed during the search.
        // It fills address 1 and password 111111 into the connect dialog and accepts it.
        QTimer::singleShot(0, dialog, [dialog] {
            dialog->findChild<QLineEdit*>(QStringLiteral("EAdress"))->setText(QStringLiteral("1"));
            dialog->findChild<QLineEdit*>(QStringLiteral("EPassword"))->setText(QStringLiteral("111111"));
            dialog->accept();
        });
        window->connectMeter();
        return window;
    }

    // Captions of every item in every panel of the host's page menu, in panel and row order; a
    // panel that is not a list widget adds nothing.
    static std::vector<std::string> menuCaptions(host::TForm1& window) {
        std::vector<std::string> captions;
        host::PageMenu* menu = window.pageMenu();
        for (int panel = 0; panel < menu->panelCount(); ++panel) {
            auto* items = qobject_cast<QListWidget*>(menu->widget(panel));
            // Each caption goes to Windows-1251 and back to UTF-8 before it is compared with the
            // tests' UTF-8 literals.
            for (int row = 0; items != nullptr && row < items->count(); ++row)
                captions.push_back(platform::cp1251ToUtf8(platform::toCp1251(items->item(row)->text()).toStdString()));
        }
        return captions;
    }

    // Lets the host's timer rebuild the menu.
    static void waitForMenu(host::TForm1& window, std::size_t items) {
        // Polls for up to 3 seconds, processing events in 20 ms slices, until at least `items`
        // captions appear. A timeout simply returns, so callers assert the count afterwards.
        QElapsedTimer timer;
        timer.start();
        while (menuCaptions(window).size() < items && timer.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // The UTF-8 caption is converted to Windows-1251 before the menu looks it up.
    static void openPage(host::TForm1& window, const char* caption) {
        window.pageMenu()->clickItem(platform::utf8ToCp1251Lossy(caption));
    }

    template <typename T>
    static T* control(host::TForm1& window, const char* name) {
        // Searched for anywhere under the main window, plug-in pages included. A missing control
        // is a test failure that names it, and null is returned.
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Members are built in declaration order: each peer takes its simulator and each endpoint its
    // peer. They are destroyed in reverse, so the lines stop before the simulators they serve go
    // away.
    visual::testing::ProgramFolder folder_;
    sim::Nr210Meter meter_;
    sim::Nr210Peer meterPeer_{meter_};
    sim::Endpoint meterLine_{meterPeer_};
    sim::Nr530Converter converter_;
    sim::Nr530Peer converterPeer_{converter_};
    sim::Endpoint converterLine_{converterPeer_};
};

// The COM1 search runs in its own scope, so that window is destroyed, after the explicit
// disconnect and close, before COM2 is searched.
TEST_F(ProgramWithTwoLines, EachFamilysLibraryTakesOnlyItsOwnDevice) {
    {
        auto window = searchOn(1);
        ASSERT_TRUE(window->isMeterConnected());
        // On the meter's line the NR210 plug-in's form exists and the NR530 authorization page
        // does not.
        EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("AuthorizationPage")), nullptr);
        EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("FormVisual")), nullptr);
        window->disconnectMeter();
        window->closePort();
    }
    // Nothing was asked of the converter during the meter's search.
    EXPECT_TRUE(converter_.requests().empty());

    auto window = searchOn(2);
    ASSERT_TRUE(window->isMeterConnected());
    // Before authorization, the NR530 menu holds only the authorization page's item.
    ASSERT_NE(window->findChild<QWidget*>(QStringLiteral("AuthorizationPage")), nullptr);
    EXPECT_EQ(menuCaptions(*window), std::vector<std::string>{"Информация об устройстве"});

    openPage(*window, "Информация об устройстве");
    control<QLineEdit>(*window, "Edit2")->setText(QStringLiteral("1"));
    control<QLineEdit>(*window, "Edit3")->setText(QStringLiteral("12345678"));
    // Button4 authorizes with the address in Edit2 and the password in Edit3; the simulator
    // accepts address 1 with 12345678.
    control<QAbstractButton>(*window, "Button4")->click();
    ASSERT_TRUE(converter_.sessionOpen());
    ASSERT_EQ(shownMessages, std::vector<std::string>{"Авторизация произведена успешно!"});
    shownMessages.clear();
    // The menu grows after authorization on the host's timer, not at once, so the test waits for
    // the 10 items before counting them.
    waitForMenu(*window, 10);
    ASSERT_EQ(menuCaptions(*window).size(), 10u);

    openPage(*window, "Адреса и идентификаторы");
    control<QLineEdit>(*window, "Edit23")->setText(QStringLiteral("7"));
    // WriteButton5 writes the device's network address from Edit23; the converter moves to 7 only
    // after Button1 on the apply page.
    control<QAbstractButton>(*window, "WriteButton5")->click();
    openPage(*window, "Применить изменения");
    control<QAbstractButton>(*window, "Button1")->click();
    EXPECT_EQ(shownMessages, (std::vector<std::string>{"Запись произведена успешно!", "Изменения произведены!"}));
    // After apply, the converter answers at 7 and has applied once.
    EXPECT_EQ(converter_.address(), 7);
    EXPECT_EQ(converter_.appliedCount(), 1);
    // The converter is reached at its new address.
    openPage(*window, "Пароль и тайм-аут сеанса связи");
    // Button14 reads the time-out. It succeeds at the new address only if the host now talks to 7:
    // no third message appears, and Edit17 shows 30.
    control<QAbstractButton>(*window, "Button14")->click();
    EXPECT_EQ(shownMessages.size(), 2u);
    EXPECT_EQ(control<QLineEdit>(*window, "Edit17")->text(), "30");

    // Disconnecting removes the plug-in's form from the window; the port is closed after it.
    window->disconnectMeter();
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("FormVisual")), nullptr);
    window->closePort();
}

// The address and password the user types into the search's dialog are
// the ones the authorization page offers: the user only has to press the
// button, and hears that it worked.
TEST_F(ProgramWithTwoLines, TheConnectDialogsAddressAndPasswordAuthorize) {
    // Port 2 is the converter's line. The setup is written out here instead of using searchOn, so
    // the dialog can be filled with real key clicks.
    folder_.write("", "config.ini", "[Programm]\r\nSplash=1\r\n[Settings]\r\nWaitTime=300\r\n[Port]\r\nPortNumber=2\r\n");
    auto window = std::make_unique<host::TForm1>(folder_.root());
    window->setUserGate(std::make_unique<SupervisorGate>());
    window->show();
    ASSERT_TRUE(window->startUp());
    window->openPort();
    host::TForm2* dialog = window->connectDialog();
    QTimer::singleShot(0, dialog, [dialog] {
        auto* address = dialog->findChild<QLineEdit*>(QStringLiteral("EAdress"));
        auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("EPassword"));
        // Each edit is selected whole before the keys, so the typed text replaces whatever the
        // dialog already held.
        address->selectAll();
        QTest::keyClicks(address, QStringLiteral("1"));
        password->selectAll();
        QTest::keyClicks(password, QStringLiteral("12345678"));
        dialog->accept();
    });
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());
    openPage(*window, "Информация об устройстве");
    // The authorization page offers the dialog's address and password without the user typing them
    // again.
    EXPECT_EQ(control<QLineEdit>(*window, "Edit2")->text(), QStringLiteral("1"));
    EXPECT_EQ(control<QLineEdit>(*window, "Edit3")->text(), QStringLiteral("12345678"));
    control<QAbstractButton>(*window, "Button4")->click();
    ASSERT_TRUE(converter_.sessionOpen());
    EXPECT_EQ(shownMessages, std::vector<std::string>{"Авторизация произведена успешно!"});
    // Memo1 describes the converter once it is authorized; the serial number line shows the
    // description came from the device.
    const QString described = control<QPlainTextEdit>(*window, "Memo1")->toPlainText();
    EXPECT_TRUE(described.contains(QStringLiteral("Серийный номер: 00001234"))) << described.toStdString();
    // As above, the menu reaches its 10 items only after the host's timer runs.
    waitForMenu(*window, 10);
    EXPECT_EQ(menuCaptions(*window).size(), 10u);
    window->disconnectMeter();
    window->closePort();
}

}  // namespace
}  // namespace varkell::nr530_visual
