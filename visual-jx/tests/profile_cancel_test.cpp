// "Отмена" during a load-profile read, clicked as a user clicks: mouse
// events that queue up while the meter answers. The read takes the click
// before its next exchange, keeps what it read, and writes no read line.

#include <gtest/gtest.h>

#include <QChartView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <memory>

#include "interfaces/visual_plugin.h"
#include "platform/monotonic_clock.h"
#include "sim/endpoint.h"
#include "sim/jx4/jx4_meter.h"
#include "sim/jx4/jx4_peer.h"
#include "sim/jx6/jx6_meter.h"
#include "sim/jx6/jx6_peer.h"
#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/page_charts.h"
#include "visual-common/controls/time_edit.h"
#include "visual-common/tests/hosted_program.h"
#include "visual-common/tests/qt_application.h"
#include "visual-jx/tests/program_on_a_line.h"

namespace varkell::jx_visual {
namespace {

using namespace std::chrono;
using visual::testing::shownMessages;

const sys_seconds kMeterNow = sys_days{year{2024} / March / 15} + hours{12};
constexpr int kDays = 10;
constexpr int kRecords = kDays * 48;

// A left click as the window system delivers it: queued, taken whenever the
// program next looks at its events.
void postClick(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

enum class Meter { Jx6, Jx4 };

class ProfileReadCancel : public ::testing::TestWithParam<Meter> {
protected:
    void SetUp() override {
        visual::testing::application();
        shownMessages().clear();
        ASSERT_TRUE(program.ready);
        if (GetParam() == Meter::Jx6) {
            meter6 = std::make_unique<sim::Jx6Meter>(monotonic);
            meter6->setClock(kMeterNow);
            peer = std::make_unique<sim::Jx6Peer>(*meter6);
        } else {
            meter4 = std::make_unique<sim::Jx4Meter>(monotonic);
            meter4->setVersion(1);
            meter4->setModel(32, 3);
            meter4->setClock(kMeterNow);
            peer = std::make_unique<sim::Jx4Peer>(*meter4);
        }
        endpoint = std::make_unique<sim::Endpoint>(*peer);
        ASSERT_TRUE(endpoint->start());
        window = program.search(*endpoint, "1", "0");
        ASSERT_TRUE(window && window->isMeterConnected());
        window->tick();
    }
    void TearDown() override {
        if (window) {
            window->disconnectMeter();
            window->closePort();
        }
        if (endpoint) endpoint->stop();
    }
    template <typename T>
    T* on(const char* name) {
        return onActivePage<T>(*window, name);
    }
    int progress() {
        window->tick();
        auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
        return bar != nullptr ? bar->value() : -1;
    }
    bool journalHasLine(const QString& line) {
        if (openPage(*window, "Журнал событий") != kResultOk) return false;
        auto* events = on<QTreeWidget>("ListView10");
        for (int row = 0; events != nullptr && row < events->topLevelItemCount(); ++row) {
            if (events->topLevelItem(row)->text(2) == line) return true;
        }
        return false;
    }

    ProgramOnALine program{{GetParam() == Meter::Jx6 ? "JXbu_6.so" : "MeterJX4.so"}};
    platform::MonotonicClock monotonic;
    std::unique_ptr<sim::Jx6Meter> meter6;
    std::unique_ptr<sim::Jx4Meter> meter4;
    std::unique_ptr<sim::Peer> peer;
    std::unique_ptr<sim::Endpoint> endpoint;
    std::unique_ptr<host::TForm1> window;
};

TEST_P(ProfileReadCancel, CancelAtAThirdStopsBeforeTheNextExchangeAndKeepsWhatWasRead) {
    ASSERT_EQ(openPage(*window, "Графики энергии"), kResultOk);
    const QDate today(2024, 3, 15);
    on<visual::FullDateEdit>("DateTimePicker4")->setDate(today.addDays(-kDays));
    on<visual::TimeEdit>("DateTimePicker3")->setTime(QTime(0, 0));
    on<visual::FullDateEdit>("DateTimePicker6")->setDate(today);
    on<visual::TimeEdit>("DateTimePicker5")->setTime(QTime(0, 0));
    QPushButton* read = on<QPushButton>("Button23");
    QPushButton* cancel = on<QPushButton>("Button24");
    auto* list = on<QTreeWidget>("ListView3");
    ASSERT_TRUE(read && cancel && list);

    // What the meter had been asked when the click was taken. Between two
    // exchanges every request sent has been answered, so the meter has read
    // it all (a count of answers could still lag behind the meter's thread).
    int taken = 0;
    std::size_t askedWhenTaken = 0;
    QObject::connect(cancel, &QPushButton::clicked, [&] {
        ++taken;
        askedWhenTaken = endpoint->receivedBytes().size();
    });
    // One click, posted once the read runs (its button greyed: the bar may
    // still show the last operation before that) and a third of it is done.
    // A busy machine may deliver it one exchange later, never not at all.
    QTimer clicker;
    clicker.setInterval(50);
    int posted = 0;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (posted > 0 || read->isEnabled() || progress() < 30) return;
        ++posted;
        postClick(cancel);
    });
    clicker.start();
    read->click();
    EXPECT_FALSE(read->isEnabled());  // no second read meanwhile
    QElapsedTimer waited;
    waited.start();
    while (!read->isEnabled() && waited.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    clicker.stop();
    ASSERT_TRUE(read->isEnabled()) << "the read never ended";

    // The first click was taken, and the meter was not asked again.
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(endpoint->receivedBytes().size(), askedWhenTaken);
    // What was read stays, in the list and the chart alike.
    const int rows = list->topLevelItemCount();
    EXPECT_GT(rows, kRecords / 5);
    EXPECT_LT(rows, kRecords / 2);
    EXPECT_EQ(rows % 6, 0);  // whole pieces, none across midnight in this period
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("05.03.2024"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("00:00-00:30"));
    int charted = 0;
    for (int row = 0; row < rows; ++row) {
        const QString status = list->topLevelItem(row)->text(3);
        charted += status == QStringLiteral("Достоверно") || status == QStringLiteral("Данные недостоверны") ||
                   status == QStringLiteral("Ручной ввод");
    }
    EXPECT_EQ(visual::chartBars(on<QChartView>("Chart1"), 0).size(), charted);
    EXPECT_LT(progress(), 100);
    EXPECT_TRUE(shownMessages().empty()) << shownMessages().back();
    // No read line: the read was not done.
    EXPECT_FALSE(journalHasLine(QStringLiteral("Произведено чтение: \"Графики энергии\"")));

    // A new read reads the whole period, and says so.
    ASSERT_EQ(openPage(*window, "Графики энергии"), kResultOk);
    on<visual::FullDateEdit>("DateTimePicker4")->setDate(today.addDays(-1));
    on<visual::TimeEdit>("DateTimePicker3")->setTime(QTime(0, 0));
    on<visual::FullDateEdit>("DateTimePicker6")->setDate(today);
    on<visual::TimeEdit>("DateTimePicker5")->setTime(QTime(0, 0));
    on<QPushButton>("Button23")->click();
    waited.restart();
    while (!on<QPushButton>("Button23")->isEnabled() && waited.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(on<QTreeWidget>("ListView3")->topLevelItemCount(), 48);
    EXPECT_EQ(progress(), 100);
    EXPECT_TRUE(journalHasLine(QStringLiteral("Произведено чтение: \"Графики энергии\"")));
}

INSTANTIATE_TEST_SUITE_P(BothGenerations, ProfileReadCancel, ::testing::Values(Meter::Jx6, Meter::Jx4),
                         [](const ::testing::TestParamInfo<Meter>& info) {
                             return info.param == Meter::Jx6 ? std::string("JX6") : std::string("JX4");
                         });

}  // namespace
}  // namespace varkell::jx_visual
