// End to end: the real Device/MeterNr.so, Protocol/NRp.so and COMM/Cablink.so
// talk over a pseudo-terminal to the simulated NR210; a test host hosts
// Visual/VisualNR.so on that connection as the program does, builds the page
// menu for every user level and opens every page.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QChartView>
#include <QCheckBox>
#include <QLineEdit>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QXYSeries>

#include <memory>
#include <string>

#include "interfaces/device_library.h"
#include "platform/cp1251.h"
#include "platform/user_dialogs.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"
#include "visual-common/radio_group.h"
#include "visual-common/tests/qt_application.h"
#include "visual-nr/pages/page_charts.h"
#include "visual-nr/tests/program_folder.h"
#include "visual-nr/tests/simulated_line.h"

namespace {
std::vector<std::string> shownMessages;
}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    if (request->kind == VarkellMessageBox) {
        shownMessages.push_back(varkell::platform::cp1251ToUtf8(request->text ? request->text : ""));
    }
    return request->defaultAnswer;
}

namespace varkell::nr_visual {
namespace {

namespace dev = device_api;
using Connection = testing::SimulatedLine;

TEST(VisualNrEndToEnd, HostsTheSimulatedMeterAndOpensEveryPage) {
    visual::testing::application();
    shownMessages.clear();
    auto connection = std::make_unique<Connection>();
    connection->meter.update([](sim::Nr210State& state) {
        state.coreType = 2;
        state.model = 1;
        state.codeBytes = {1, 1, 2, 4, 5, 3, 2};
        state.codeByte27 = 4;
    });
    ASSERT_TRUE(connection->open()) << connection->error;

    testing::TestHost host;
    ASSERT_TRUE(host.loadPlugin(connection->pluginPath));
    ASSERT_EQ(host.bind(connection->devicePath, connection->protocolPath), kResultOk);
    ASSERT_EQ(host.connect(), kResultOk);

    std::size_t previousItems = 0;
    for (uint8_t level = 0; level <= 3; ++level) {
        const std::vector<testing::MenuGroup> menu = host.loadMenu(level);
        ASSERT_FALSE(menu.empty());
        EXPECT_EQ(menu.front().caption, "Информация");
        std::size_t items = 0;
        for (const testing::MenuGroup& group : menu) {
            for (const testing::MenuItem& item : group.items) {
                ++items;
                EXPECT_EQ(host.open(item.caption), kResultOk) << item.caption;
                ASSERT_NE(host.activePage(), nullptr);
                const std::string pageCaption = host.activePage()->windowTitle().toStdString();
                const bool dayType = item.caption == "Субботние дни" || item.caption == "Воскресные дни" ||
                                     item.caption == "Особые дни";
                EXPECT_EQ(pageCaption, dayType ? "Рабочие дни" : item.caption);
            }
        }
        EXPECT_GE(items, previousItems) << "level " << int(level);
        previousItems = items;
    }
    EXPECT_TRUE(shownMessages.empty()) << shownMessages.front();

    // The information page shows what the simulated meter told the device library.
    ASSERT_EQ(host.open("Информация"), kResultOk);
    auto* title = host.form()->findChild<QLabel*>(QStringLiteral("Label1"));
    auto* rows = host.form()->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    ASSERT_TRUE(title && rows);
    EXPECT_EQ(title->text().toStdString(), "NR 210  S7  148  ");
    EXPECT_EQ(rows->topLevelItem(2)->text(1).toStdString(), "Ядро Microchip");
    EXPECT_EQ(rows->topLevelItem(5)->text(1).toStdString(), "1.0");

    EXPECT_EQ(host.get(visual_api::kDisconnectVisualDll)(), kResultOk);
}

TEST(VisualNrEndToEnd, ADayOfProfileShowsWhatTheMeterHolds) {
    visual::testing::application();
    shownMessages.clear();
    auto connection = std::make_unique<Connection>();
    // The meter clock stands at 14.03.2010 12:00; the morning has values
    // (the sixth interval none), the afternoon is still to come.
    connection->meter.update([](sim::Nr210State& state) {
        const auto day = std::chrono::sys_days{std::chrono::year{2010} / 3 / 14};
        for (int k = 0; k < 24; ++k) {
            if (k != 5) state.profile[day + std::chrono::minutes{30 * k}] = static_cast<uint32_t>(100 + k);
        }
    });
    ASSERT_TRUE(connection->open()) << connection->error;
    testing::TestHost host;
    ASSERT_TRUE(host.loadPlugin(connection->pluginPath));
    ASSERT_EQ(host.bind(connection->devicePath, connection->protocolPath), kResultOk);
    ASSERT_EQ(host.connect(), kResultOk);
    host.loadMenu(3);
    ASSERT_EQ(host.open("Графики энергии"), kResultOk);

    QWidget* form = host.form();
    auto* view = form->findChild<visual::RadioGroup*>(QStringLiteral("RadioGroup13"));
    auto* read = form->findChild<QPushButton*>(QStringLiteral("Button57"));
    ASSERT_TRUE(view && read);
    view->buttons()->button(0)->click();
    form->findChild<QDateTimeEdit*>(QStringLiteral("DateTimePicker8"))->setDate(QDate(2010, 3, 14));
    connection->meter.clearLog();
    read->click();
    QElapsedTimer waited;
    waited.start();
    while (!read->isEnabled() && waited.elapsed() < 20'000) QCoreApplication::processEvents();
    ASSERT_TRUE(read->isEnabled());
    EXPECT_TRUE(shownMessages.empty()) << shownMessages.front();
    // Twelve pieces of four; the library answers the five that lie wholly
    // after the meter clock without asking the meter.
    EXPECT_EQ(connection->meter.requestsWithCommand(0x134).size(), 7u);

    auto* rows = form->findChild<QTreeWidget*>(QStringLiteral("ListView3"));
    ASSERT_EQ(rows->topLevelItemCount(), 48);
    const auto row = [rows](int index) {
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << rows->topLevelItem(index)->text(c);
        return cells.join(QLatin1Char('|')).toStdString();
    };
    EXPECT_EQ(row(0), "14.03.2010|00:00-00:30|1|Достоверно");
    EXPECT_EQ(row(4), "14.03.2010|02:00-02:30|1.04|Достоверно");
    EXPECT_EQ(row(5), "14.03.2010|02:30-03:00|0|Данные недостоверны");
    EXPECT_EQ(row(23), "14.03.2010|11:30-12:00|1.23|Достоверно");
    EXPECT_EQ(row(24), "14.03.2010|12:00-12:30|0|Данных нет, но будут");
    EXPECT_EQ(row(47), "14.03.2010|23:30-00:00|0|Данных нет, но будут");

    // The plug-in's own view class is not this program's: the bars are read
    // back through the chart's property.
    const QList<QPointF> bars = form->findChild<QChartView*>(QStringLiteral("Chart1"))->property("bars").value<QList<QPointF>>();
    ASSERT_EQ(bars.size(), 48);
    EXPECT_EQ(bars.at(0), QPointF(chartX(0.5 / 24.0), 1.0));
    EXPECT_EQ(bars.at(23), QPointF(chartX(0.5), 1.23));
    EXPECT_EQ(bars.at(47), QPointF(chartX(0.0), 0.0));
    EXPECT_EQ(host.progress, 100);

    EXPECT_EQ(host.get(visual_api::kDisconnectVisualDll)(), kResultOk);
}

TEST(VisualNrEndToEnd, EnergyLimitAndRelayPagesTalkToTheSimulatedMeter) {
    visual::testing::application();
    shownMessages.clear();
    auto connection = std::make_unique<Connection>();
    ASSERT_TRUE(connection->open()) << connection->error;
    testing::TestHost host;
    ASSERT_TRUE(host.loadPlugin(connection->pluginPath));
    ASSERT_EQ(host.bind(connection->devicePath, connection->protocolPath), kResultOk);
    ASSERT_EQ(host.connect(), kResultOk);
    host.loadMenu(3);
    QWidget* form = host.form();
    const auto click = [form](const char* name) {
        auto* button = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
    };

    // The register the page shows is the one the device library reads.
    ASSERT_EQ(host.open("Текущее значение энергии"), kResultOk);
    click("Button4");
    double register1 = 0.0;
    ASSERT_EQ(connection->device.resolve(dev::kReadTarifValue)(1, 0, &register1), kResultOk);
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QString::number(register1, 'g', 15));

    // An initial limit written and read back; the current one stays unset.
    ASSERT_EQ(host.open("Лимиты по энергии"), kResultOk);
    form->findChild<QCheckBox*>(QStringLiteral("CheckBox7"))->setChecked(true);
    form->findChild<QLineEdit*>(QStringLiteral("Edit12"))->setText(QStringLiteral("100"));
    form->findChild<QLineEdit*>(QStringLiteral("Edit28"))->setText(QStringLiteral("-1"));
    click("WriteButton16");
    form->findChild<QLineEdit*>(QStringLiteral("Edit12"))->clear();
    click("Button89");
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("Edit12"))->text(), QStringLiteral("100"));
    EXPECT_EQ(form->findChild<QLineEdit*>(QStringLiteral("Edit28"))->text(), QStringLiteral("-1"));

    // The alarm relay of the simulated meter is on.
    ASSERT_EQ(host.open("Управление реле"), kResultOk);
    click("Button90");
    EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("Label91"))->text(), QStringLiteral("Включено"));
    for (const std::string& message : shownMessages) EXPECT_EQ(message, "Запись произведена успешно!");

    EXPECT_EQ(host.get(visual_api::kDisconnectVisualDll)(), kResultOk);
}

}  // namespace
}  // namespace varkell::nr_visual
