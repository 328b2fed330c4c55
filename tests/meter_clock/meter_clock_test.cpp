// The meter clock in the program's status bar keeps moving, a second at a
// time, while the energy-graph page reads a load profile: the real program,
// plug-in, device, protocol and channel libraries against a simulated meter
// whose line is paced at 9600 baud, so that the read takes seconds.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "host/form_connect.h"
#include "host/main_window.h"
#include "host/page_menu.h"
#include "platform/qt_text.h"
#include "platform/monotonic_clock.h"
#include "platform/serial_ports.h"
#include "sim/endpoint.h"
#include "sim/jx4/jx4_meter.h"
#include "sim/jx4/jx4_peer.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"
#include "tests/support/staged_program.h"
#include "visual-common/tests/qt_application.h"

namespace varkell {
namespace {

using Libraries = testing::StagedLibraries;

constexpr uint32_t kBaudRate = 9600;
// A second of the clock and what the window may add to it: the host looks
// at the clock ten times a second, and a meter exchange (up to some 160 ms
// for a JX4 piece at 9600 baud) may hold a tick up. A clock that stands
// still for a second it already showed stands for up to two.
constexpr qint64 kLongestStandMs = 1500;
constexpr qint64 kShortestReadMs = 3000;

void settle() {
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
}

// Runs the event loop until `done` holds; false after `ms` milliseconds.
template <typename Done>
bool waitFor(Done done, qint64 ms) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct ClockDuringRead {
    qint64 readMs = 0;
    qint64 longestStandMs = 0;  // the longest the clock's text stayed the same
    int changes = 0;
};

class ClockThroughAProfileRead : public ::testing::Test {
protected:
    void SetUp() override { visual::testing::application(); }

    // The program with this family's libraries finds the meter on its line.
    std::unique_ptr<host::TForm1> connect(testing::StagedProgram& program, sim::Endpoint& endpoint,
                                          const char* password) {
        std::string error;
        EXPECT_TRUE(endpoint.start(&error)) << error;
        EXPECT_TRUE(platform::mapSerialPort(1, endpoint.slavePath(), &error)) << error;
        auto window = program.start(QSize(1024, 768));
        if (!window) return nullptr;
        window->openPort();
        host::TForm2* dialog = window->connectDialog();
        QTimer::singleShot(0, dialog, [dialog, password] {
            dialog->findChild<QLineEdit*>(QStringLiteral("EAdress"))->setText(QStringLiteral("1"));
            dialog->findChild<QLineEdit*>(QStringLiteral("EPassword"))->setText(QString::fromLatin1(password));
            dialog->accept();
        });
        window->connectMeter();
        settle();
        window->tick();
        EXPECT_TRUE(window->isMeterConnected());
        return window;
    }

    template <typename T>
    static T* control(host::TForm1& window, const char* name) {
        return window.findChild<T*>(QString::fromLatin1(name));
    }

    // Opens "Графики энергии", sets its period to the `days` days before the
    // meter's date and reads it with `readButton`, watching the status bar.
    static ClockDuringRead readProfile(host::TForm1& window, int days, const char* readButton) {
        ClockDuringRead seen;
        const std::string caption = platform::toCp1251(QStringLiteral("Графики энергии")).toStdString();
        EXPECT_TRUE(waitFor([&] { return window.pageMenu()->clickItem(caption); }, 5000));
        settle();
        // The period's edits take the date and time as the user types them.
        auto* to = control<QLineEdit>(window, "DateTimePicker6");
        auto* toTime = control<QLineEdit>(window, "DateTimePicker5");
        auto* from = control<QLineEdit>(window, "DateTimePicker4");
        auto* fromTime = control<QLineEdit>(window, "DateTimePicker3");
        auto* read = control<QAbstractButton>(window, readButton);
        auto* time = control<QLabel>(window, "StatusTime");
        EXPECT_TRUE(to && toTime && from && fromTime && read && time);
        if (!(to && toTime && from && fromTime && read && time)) return seen;
        const QString kDay = QStringLiteral("dd.MM.yyyy");
        toTime->setText(QStringLiteral("00:00"));
        from->setText(QDate::fromString(to->text(), kDay).addDays(-days).toString(kDay));
        fromTime->setText(QStringLiteral("00:00"));
        // The host shows the meter's clock from its next tick on.
        EXPECT_TRUE(waitFor([time] { return time->text().startsWith(QStringLiteral("Время: ")); }, 2000));

        // The read begins late in a second of the clock: its own clock read
        // then gives the second shown for most of a second already.
        QString shown = time->text();
        EXPECT_TRUE(waitFor([&] { return time->text() != shown; }, 2000));
        shown = time->text();
        QElapsedTimer readTime, sinceChange;
        sinceChange.start();
        waitFor([&] { return sinceChange.elapsed() >= 850; }, 2000);
        readTime.start();
        // The click returns once the read has begun; it goes on from the event loop.
        read->click();
        EXPECT_FALSE(read->isEnabled());
        while (!read->isEnabled() && readTime.elapsed() < 60000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (time->text() == shown) continue;
            shown = time->text();
            seen.longestStandMs = std::max(seen.longestStandMs, sinceChange.restart());
            ++seen.changes;
        }
        seen.readMs = readTime.elapsed();
        EXPECT_TRUE(read->isEnabled()) << "the read did not end";
        return seen;
    }

    // The program finds the meter through `endpoint` and reads six days of
    // its profile with `readButton`: the read takes seconds, and the clock
    // moves on every second of it.
    void expectTheClockMovesThroughARead(testing::StagedProgram& program, sim::Endpoint& endpoint,
                                         const char* password, const char* readButton) {
        auto window = connect(program, endpoint, password);
        ASSERT_TRUE(window && window->isMeterConnected());
        const ClockDuringRead seen = readProfile(*window, 6, readButton);
        EXPECT_GE(seen.readMs, kShortestReadMs);
        EXPECT_GE(seen.changes, seen.readMs / 1000 - 1);
        EXPECT_LE(seen.longestStandMs, kLongestStandMs) << "read of " << seen.readMs << " ms";
        window->closePort();
        endpoint.stop();
    }
};

TEST_F(ClockThroughAProfileRead, Nr210) {
    testing::StagedProgram program({{"Device", "MeterNr.so"}, {"Visual", "VisualNR.so"}, {"COMM", "Cablink.so"},
                                    {"Protocol", "NRp.so"}, {"Journal", "Audit.so"}});
    ASSERT_TRUE(program.ready);
    sim::Nr210Meter meter;
    sim::Nr210Peer peer(meter);
    sim::Endpoint endpoint(peer, {.pacedBaudRate = kBaudRate});
    expectTheClockMovesThroughARead(program, endpoint, "111111", "Button57");
}

TEST_F(ClockThroughAProfileRead, Jx4) {
    testing::StagedProgram program({{"Device", "MeterJX4.so"}, {"Visual", "VisualJX4.so"}, {"COMM", "Cablink.so"},
                                    {"Protocol", "NRp.so"}, {"Journal", "Audit.so"}});
    ASSERT_TRUE(program.ready);
    platform::MonotonicClock monotonic;
    sim::Jx4Meter meter(monotonic);
    meter.setVersion(1);     // a version that keeps a load profile
    meter.setModel(32, 3);
    sim::Jx4Peer peer(meter);
    sim::Endpoint endpoint(peer, {.pacedBaudRate = kBaudRate});
    expectTheClockMovesThroughARead(program, endpoint, "0", "Button23");
}

}  // namespace
}  // namespace varkell
