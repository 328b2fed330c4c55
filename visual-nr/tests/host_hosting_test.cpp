// Through the program itself: the main window searches the simulated NR210
// with the real channel, protocol and device libraries, hosts
// Visual/VisualNR.so in its page area, shows the page menu, opens every page
// from it and frees the plug-in again at disconnect.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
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
#include "sim/endpoint.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"
#include "visual-common/tests/hosted_program.h"
#include "visual-common/tests/qt_application.h"
#include "visual-nr/tests/program_folder.h"

namespace varkell::nr_visual {
namespace {

namespace fs = std::filesystem;

const std::string kStage = VARKELL_STAGE;

using visual::testing::shownMessages;
using visual::testing::SupervisorGate;

TEST(VisualNrInTheProgram, HostsTheMeterAndOpensEveryPageFromTheMenu) {
    visual::testing::application();
    shownMessages().clear();
    testing::ProgramFolder folder;
    ASSERT_TRUE(folder.isReady());
    for (const auto& [sub, name] : std::vector<std::pair<std::string, std::string>>{
             {"COMM", "Cablink.so"}, {"Device", "MeterNr.so"}, {"Protocol", "NRp.so"},
             {"Visual", "VisualNR.so"}, {"Journal", "Audit.so"}}) {
        ASSERT_FALSE(folder.copy(kStage + "/" + sub + "/" + name, sub, name).empty()) << name;
    }
    folder.write("", "config.ini", "[Programm]\r\nSplash=1\r\n");
    const std::string portMap = folder.root() + "ports";
    const std::string runtime = folder.root() + "runtime";
    fs::create_directories(runtime);
    setenv("VARKELL_PORT_MAP", portMap.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

    sim::Nr210Meter meter;
    sim::Nr210Peer peer(meter);
    sim::Endpoint endpoint(peer);
    std::string error;
    ASSERT_TRUE(endpoint.start(&error)) << error;
    ASSERT_TRUE(platform::mapSerialPort(1, endpoint.slavePath(), &error)) << error;

    auto window = std::make_unique<host::TForm1>(folder.root());
    window->setUserGate(std::make_unique<SupervisorGate>());
    window->show();
    ASSERT_TRUE(window->startUp());
    window->openPort();
    ASSERT_TRUE(window->isPortOpen());
    host::TForm2* dialog = window->connectDialog();
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->findChild<QLineEdit*>(QStringLiteral("EAdress"))->setText(QStringLiteral("1"));
        dialog->findChild<QLineEdit*>(QStringLiteral("EPassword"))->setText(QStringLiteral("111111"));
        dialog->accept();
    });
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());

    host::PageMenu* menu = window->pageMenu();
    ASSERT_GE(menu->panelCount(), 7);
    std::vector<std::string> captions;
    for (int panel = 0; panel < menu->panelCount(); ++panel) {
        auto* items = qobject_cast<QListWidget*>(menu->widget(panel));
        ASSERT_NE(items, nullptr);
        for (int row = 0; row < items->count(); ++row) {
            captions.push_back(platform::toCp1251(items->item(row)->text()).toStdString());
        }
    }
    EXPECT_GE(captions.size(), 30u);  // a supervisor sees nearly everything
    QWidget* form = window->findChild<QWidget*>(QStringLiteral("FormVisual"));
    ASSERT_NE(form, nullptr);
    for (const std::string& caption : captions) {
        menu->clickItem(caption);
        EXPECT_TRUE(form->isVisible()) << platform::cp1251ToUtf8(caption);
    }
    EXPECT_TRUE(shownMessages().empty()) << shownMessages().front();

    window->disconnectMeter();
    EXPECT_FALSE(window->isMeterConnected());
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("FormVisual")), nullptr);
    window->closePort();
    endpoint.stop();
    unsetenv("VARKELL_PORT_MAP");
}

}  // namespace
}  // namespace varkell::nr_visual
