// The plug-in object in process: what its exports cannot show from outside.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDateTimeAxis>
#include <QWidget>

#include "platform/cp1251.h"
#include "platform/dynamic_library.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/tests/qt_application.h"
#include "visual-nr/tests/fakes/fake_meter_control.h"
#include "visual-nr/pages/page_charts.h"
#include "visual-nr/tests/program_folder.h"
#include "visual-nr/visual_nr.h"

namespace varkell::nr_visual {
namespace {

const std::string kStage = VARKELL_STAGE;

// An empty date bar chart's axis starts on today's date and spans a positive range, not the epoch.
TEST(DateCharts, AnEmptyChartShowsTodayNot1970) {
    visual::testing::application();
    QWidget parent;
    QChartView* view = makeDateBarChart(&parent, "Chart", {{{QStringLiteral("1"), Qt::red}},
                                                            QStringLiteral("Дата"),
                                                            QStringLiteral("dd.MM.yyyy")});
    const auto axes = view->chart()->axes(Qt::Horizontal);
    ASSERT_EQ(axes.size(), 1);
    auto* axis = qobject_cast<QDateTimeAxis*>(axes.first());
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->min().date(), QDate::currentDate());
    EXPECT_GT(axis->max(), axis->min());
}

TEST(VisualNrObject, PagesDoNotChangeUnderARunningOperation) {
    visual::testing::application();
    testing::ProgramFolder folder;
    ASSERT_TRUE(folder.isReady());
    // The program folder gets the journal library and a copy of the fake meter; the fake is given
    // a description with core type 1 and model 1 before the plug-in binds it.
    folder.copy(kStage + "/Journal/Audit.so", "Journal", "Audit.so");
    const std::string device = folder.copy(FAKE_METER, "Device", "MeterNr.so");
    auto fake = platform::DynamicLibrary::open(device);
    ASSERT_TRUE(fake);
    MeterDescriptionNr meter{};
    meter.Identity.CoreType = 1;
    meter.Identity.Model = 1;
    fake->resolve(fake_meter::kSetDescription)(&meter, kResultOk);

    VisualNr plugin(folder.root());
    ASSERT_EQ(plugin.setNameDeviceDll(device.c_str(), device.c_str()), kResultOk);
    QWidget pageArea;
    // The host cells start at -1 and 0 so that the checks below can see the plug-in's writes.
    int32_t progress = -1;
    DateTime clock = 0;
    uint8_t menuChanged = 0;
    VisualConnectBlock block{nullptr, nullptr, &pageArea, &progress, &clock, &menuChanged};
    ASSERT_EQ(plugin.connectVisualDll(&block), kResultOk);
    const std::string description = platform::utf8ToCp1251Lossy("Описание");
    {
        // While an OperationScope lives, opening a menu page returns 0 and leaves the information
        // page active; after the scope ends, the same caption opens the description page and
        // returns kResultOk.
        visual::OperationScope running;
        EXPECT_EQ(plugin.openMenuPage(description.c_str()), 0);
        EXPECT_EQ(plugin.form()->activePage(), kInformationPage);
        // The operation's progress steps reach the host's cell.
        plugin.progressPosition(0);
        plugin.progressPosition(40);
        EXPECT_EQ(progress, 40);
        plugin.progressPosition(100);
        EXPECT_EQ(progress, 100);
    }
    EXPECT_EQ(plugin.openMenuPage(description.c_str()), kResultOk);
    EXPECT_EQ(plugin.form()->activePage(), kDescriptionPage);

    // A new binding starts with a zeroed meter store and no form.
    plugin.store().ProfileCount = 7;
    ASSERT_EQ(plugin.setNameDeviceDll(device.c_str(), device.c_str()), kResultOk);
    EXPECT_EQ(plugin.store().ProfileCount, 0);
    EXPECT_EQ(plugin.form(), nullptr);
}

}  // namespace
}  // namespace varkell::nr_visual
