// Through the program itself: the main window searches the simulated NR210
// with the real channel, protocol and device libraries, hosts
// Visual/VisualNR.so in its page area, shows the page menu, opens every page
// from it and frees the plug-in again at disconnect.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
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

// The program in a temporary folder with the staged libraries, searching the
// simulated NR210 on a pseudo-terminal mapped as COM1.
class VisualNrInTheProgram : public ::testing::Test {
protected:
    void SetUp() override {
        visual::testing::application();
        shownMessages().clear();
        ASSERT_TRUE(folder_.isReady());
        for (const auto& [sub, name] : std::vector<std::pair<std::string, std::string>>{
                 {"COMM", "Cablink.so"}, {"Device", "MeterNr.so"}, {"Protocol", "NRp.so"},
                 {"Visual", "VisualNR.so"}, {"Journal", "Audit.so"}}) {
            ASSERT_FALSE(folder_.copy(kStage + "/" + sub + "/" + name, sub, name).empty()) << name;
        }
        folder_.write("", "config.ini", "[Programm]\r\nSplash=1\r\n");
        const std::string portMap = folder_.root() + "ports";
        const std::string runtime = folder_.root() + "runtime";
        fs::create_directories(runtime);
        setenv("VARKELL_PORT_MAP", portMap.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);

        std::string error;
        ASSERT_TRUE(endpoint_.start(&error)) << error;
        ASSERT_TRUE(platform::mapSerialPort(1, endpoint_.slavePath(), &error)) << error;

        window_ = std::make_unique<host::TForm1>(folder_.root());
        window_->setUserGate(std::make_unique<SupervisorGate>());
        window_->show();
        ASSERT_TRUE(window_->startUp());
        window_->openPort();
        ASSERT_TRUE(window_->isPortOpen());
        host::TForm2* dialog = window_->connectDialog();
        QTimer::singleShot(0, dialog, [dialog] {
            dialog->findChild<QLineEdit*>(QStringLiteral("EAdress"))->setText(QStringLiteral("1"));
            dialog->findChild<QLineEdit*>(QStringLiteral("EPassword"))->setText(QStringLiteral("111111"));
            dialog->accept();
        });
        window_->connectMeter();
        ASSERT_TRUE(window_->isMeterConnected());
    }

    void TearDown() override {
        if (window_) {
            window_->disconnectMeter();
            window_->closePort();
        }
        endpoint_.stop();
        unsetenv("VARKELL_PORT_MAP");
    }

    testing::ProgramFolder folder_;
    sim::Nr210Meter meter_;
    sim::Nr210Peer peer_{meter_};
    sim::Endpoint endpoint_{peer_};
    std::unique_ptr<host::TForm1> window_;
};

TEST_F(VisualNrInTheProgram, HostsTheMeterAndOpensEveryPageFromTheMenu) {
    host::PageMenu* menu = window_->pageMenu();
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
    QWidget* form = window_->findChild<QWidget*>(QStringLiteral("FormVisual"));
    ASSERT_NE(form, nullptr);
    for (const std::string& caption : captions) {
        menu->clickItem(caption);
        EXPECT_TRUE(form->isVisible()) << platform::cp1251ToUtf8(caption);
    }
    EXPECT_TRUE(shownMessages().empty()) << shownMessages().front();

    window_->disconnectMeter();
    EXPECT_FALSE(window_->isMeterConnected());
    EXPECT_EQ(window_->findChild<QWidget*>(QStringLiteral("FormVisual")), nullptr);
}

// A write that changes the menu (weekend tariffing adds or removes the weekend
// pages) has the host rebuild it: the page title still names the page shown.
TEST_F(VisualNrInTheProgram, TheTitleNamesThePageShownAfterAWriteRebuildsTheMenu) {
    window_->tick();  // the rebuild the first menu load asked for
    window_->pageMenu()->clickItem(platform::utf8ToCp1251Lossy("Конфигурация"));
    QWidget* form = window_->findChild<QWidget*>(QStringLiteral("FormVisual"));
    ASSERT_NE(form, nullptr);
    auto* pages = form->findChild<QStackedWidget*>(QStringLiteral("PageControl1"));
    ASSERT_NE(pages, nullptr);
    // Each page lies in a scroll area of its own.
    const auto shownPage = [pages] {
        auto* scroll = qobject_cast<QScrollArea*>(pages->currentWidget());
        return scroll != nullptr ? scroll->widget() : pages->currentWidget();
    };
    ASSERT_EQ(shownPage()->objectName(), QStringLiteral("ConfigurationPage"));
    auto* weekends = shownPage()->findChild<QCheckBox*>(QStringLiteral("CheckBox5"));
    ASSERT_NE(weekends, nullptr);
    weekends->setChecked(!weekends->isChecked());
    shownPage()->findChild<QPushButton*>(QStringLiteral("WriteButton38"))->click();
    ASSERT_EQ(shownMessages(), std::vector<std::string>{"Запись произведена успешно!"});
    window_->tick();
    window_->tick();

    EXPECT_EQ(window_->findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("    Конфигурация"));
    EXPECT_EQ(shownPage()->objectName(), QStringLiteral("ConfigurationPage"));
}

}  // namespace
}  // namespace varkell::nr_visual
