// Broadcast time synchronisation: the wait for second 30 on an injected
// clock, one broadcast per checked device library, and the refusal while a
// meter is connected.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <fstream>

#include "host/form_prog_message.h"
#include "host/main_window.h"
#include "host/tests/test_support.h"
#include "host/time_sync.h"
#include "platform/date_time.h"
#include "platform/ini_file.h"
#include "platform/user_dialogs.h"

namespace varkell::host {
namespace {

using test::ProgramFolder;

// A computer clock that the test moves by hand.
struct TestClock {
    // The time the dialog reads through setClock; it stays 0 until a test calls set.
    DateTime now = 0;
    void set(int hour, int minute, int second) {
        // The date is fixed; the tests vary only the time of day.
        now = *platform::makeDateTime({2026, 12, 13, hour, minute, second, 0});
    }
    // Milliseconds become fractional seconds, e.g. 250 ms adds 0.25 s.
    void advanceMs(int ms) { now = platform::addSeconds(now, ms / 1000.0); }
};

// Stands in for the window during a run: each processMessages call samples progressPercent, which
// records the progress sequence the sync reported. waitForTick returns at once, so nothing waits
// on a timer.
class RecordingHooks final : public SearchHooks {
public:
    explicit RecordingHooks(const HostCells& cells) : cells_(cells) {}
    void processMessages() override { progress.push_back(cells_.progressPercent); }
    void waitForTick() override {}
    std::vector<int32_t> progress;

private:
    // A reference, so the cells must outlive the hooks; in the tests both live on the stack, with
    // the cells declared first.
    const HostCells& cells_;
};

class TimeSyncTest : public ::testing::Test {
protected:
    // [DllCheck] checks AlphaDev, MuteDev and QuietDev and leaves BetaDev unchecked; the expected
    // logs below depend on that.
    TimeSyncTest() {
        test::ensureApplication();
        test::shownMessages().clear();
        // Answer state is process-wide, so it is reset here in case an earlier test changed it.
        test::setMessageAnswer(VarkellAnswerOk);
        folder_.addFake("FakeComm", "COMM", "Cablink.so");
        folder_.addFake("AlphaDev", "Device", "AlphaDev.so");
        folder_.addFake("MuteDev", "Device", "MuteDev.so");  // has no _BCTimeSync
        folder_.addFake("QuietDev", "Device", "QuietDev.so");
        folder_.addFake("BetaDev", "Device", "BetaDev.so");
        folder_.addFake("AlphaProto", "Protocol", "AlphaProto.so");
        folder_.addFake("BetaProto", "Protocol", "BetaProto.so");
        folder_.addFake("FakeVisual", "Visual", "FakeVisual.so");
        platform::IniFile ini;
        ini.loadFromText(
            "[FileIni]\r\nVersion=1\r\n[DllCheck]\r\nAlphaDev.so=1\r\nBetaDev.so=0\r\n"
            "MuteDev.so=1\r\nQuietDev.so=1\r\n[Programm]\r\nSplash=1\r\n");
        ini.save(folder_.file("", "config.ini"));
    }

    std::unique_ptr<TForm1> startWindow() {
        auto window = std::make_unique<TForm1>(folder_.path());
        // The fake gate accepts the login at supervisor level, so startUp needs no real login
        // dialog.
        test::installUserGate(*window);
        window->show();
        EXPECT_TRUE(window->startUp());
        window->openPort();
        EXPECT_TRUE(window->isPortOpen());
        // Installed after start-up, so the dialog reads clock_.now instead of the computer clock.
        window->timeSyncDialog()->setClock([this] { return clock_.now; });
        // Cleared last, so each test's log holds only its own calls and none from start-up or
        // opening the port.
        folder_.clearLog();
        return window;
    }

    static QString text(TProgMessage* dialog) {
        // Both helpers depend on the child object names "Text" and "Button"; with a renamed child,
        // findChild returns null.
        return dialog->findChild<QLabel*>(QStringLiteral("Text"))->text();
    }
    static QPushButton* button(TProgMessage* dialog) {
        return dialog->findChild<QPushButton*>(QStringLiteral("Button"));
    }

    ProgramFolder folder_;
    TestClock clock_;
};

TEST_F(TimeSyncTest, OpenedAtSecond31ItBroadcastsAbout59SecondsLater) {
    auto window = startWindow();
    TProgMessage* dialog = window->timeSyncDialog();
    clock_.set(10, 15, 31);
    // At second 31, the next second 30 is 59 seconds away.
    dialog->beginWaiting();
    EXPECT_EQ(button(dialog)->text(), QStringLiteral("Отмена"));
    int ticks = 0;
    // The 400-tick cap ends the loop if the broadcast never comes; each tick that is still waiting
    // advances the clock by one tick.
    for (; ticks < 400 && dialog->isWaiting(); ++ticks) {
        dialog->tick();
        if (dialog->isWaiting()) {
            EXPECT_TRUE(text(dialog).startsWith(QStringLiteral("Ожидание времени синхронизации...\n")));
            // An empty prefix matches every line, so this checks that no library was touched while
            // waiting.
            EXPECT_TRUE(folder_.logLines("").empty());
            clock_.advanceMs(TProgMessage::kTickMs);
        }
    }
    // ticks also counts the tick that broadcast: 59 s at four ticks a second is 236 ticks of
    // waiting, so ticks ends at 237.
    EXPECT_EQ(ticks - 1, 59 * 4);  // four ticks a second, from :31 to :30 of the next minute
    EXPECT_TRUE(text(dialog).startsWith(QStringLiteral("Cинхронизации произведена:\n")));
    EXPECT_EQ(button(dialog)->text(), QStringLiteral("OK"));
    EXPECT_TRUE(button(dialog)->isEnabled());
    EXPECT_EQ(window->cells().progressPercent, 100);

    // Each checked library in list order; MuteDev lacks the export and is
    // skipped; BetaDev is not checked.
    // Before any search the time-out is 0: each protocol library keeps its own.
    const std::string comm = folder_.file("COMM", "Cablink.so");
    // Each broadcast is preceded by a fresh SetSetting on AlphaProto and by handing the device
    // that protocol and the copied channel.
    EXPECT_EQ(folder_.log(), (std::vector<std::string>{
                                 "AlphaProto:SetSetting 0,1",
                                 "AlphaDev:SetProtocol " + folder_.file("Protocol", "AlphaProto.so"),
                                 "AlphaDev:SetCommunications " + comm,
                                 "AlphaDev:BCTimeSync",
                                 "AlphaProto:SetSetting 0,1",
                                 "QuietDev:SetProtocol " + folder_.file("Protocol", "AlphaProto.so"),
                                 "QuietDev:SetCommunications " + comm,
                                 "QuietDev:BCTimeSync",
                             }));
    // None of the libraries stays loaded once the broadcasts are over.
    for (const char* file : {"AlphaDev.so", "QuietDev.so", "MuteDev.so"})
        EXPECT_FALSE(test::isLoaded(folder_.file("Device", file))) << file;
    EXPECT_FALSE(test::isLoaded(folder_.file("Protocol", "AlphaProto.so")));

    // The button now reads OK, and clicking it closes the dialog.
    button(dialog)->click();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(TimeSyncTest, OpenedAtSecond30ItBroadcastsAtTheFirstTick) {
    auto window = startWindow();
    TProgMessage* dialog = window->timeSyncDialog();
    // 23:59:30 is already second 30, so the first tick broadcasts with no clock advance, even in
    // the last minute of the day.
    clock_.set(23, 59, 30);
    dialog->beginWaiting();
    dialog->tick();
    EXPECT_FALSE(dialog->isWaiting());
    EXPECT_EQ(folder_.logLines("AlphaDev:BCTimeSync").size(), 1u);
}

// The broadcast waits with the answer time-out of the last search; before
// any search it passes 0, and each protocol library keeps the time-out of
// its own store rather than the configured one (9999 ms would hold the line
// that long for every library).
TEST_F(TimeSyncTest, TheBroadcastTakesTheTimeOutOfTheLastSearch) {
    struct Case {
        bool searchFirst;
        int32_t waitTime;
        const char* passed;
    };
    // The same configured 9999 ms gives 0 before any search and 9999 after one, so the value
    // passed follows the last search, not the setting.
    const Case cases[] = {
        {false, 9999, "AlphaProto:SetSetting 0,1"},
        {true, 800, "AlphaProto:SetSetting 800,1"},
        {true, 9999, "AlphaProto:SetSetting 9999,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.waitTime) + (c.searchFirst ? " after a search" : " before any"));
        // Each case gets a new window on the same folder and clock.
        auto window = startWindow();
        window->settings().exchange.waitTime = c.waitTime;
        if (c.searchFirst) {
            std::vector<DeviceRow>& rows = window->deviceRows();
            // The marks are saved so the search uses QuietDev alone, then restored so the
            // broadcast reaches every library checked in the ini.
            const std::vector<DeviceRow> marks = rows;
            for (DeviceRow& row : rows) row.checked = row.deviceFile == "QuietDev.so";
            window->connectMeter();
            ASSERT_TRUE(window->isMeterConnected());
            window->disconnectMeter();
            rows = marks;
        }
        // Drops the search's calls, so only the broadcast's remain.
        folder_.clearLog();
        TProgMessage* dialog = window->timeSyncDialog();
        clock_.set(9, 0, 30);
        dialog->beginWaiting();
        dialog->tick();
        EXPECT_EQ(folder_.logLines("AlphaProto:SetSetting"),
                  (std::vector<std::string>{c.passed, c.passed}));
        EXPECT_EQ(folder_.logLines("QuietDev:BCTimeSync").size(), 1u);
    }
}

// A broadcast blocks for as long as the library waits on the line; the
// window goes on meanwhile: its 100 ms timer ticks and other timers run,
// and only a timer of the user-interface thread lets the broadcast end.
TEST_F(TimeSyncTest, TheWindowGoesOnWhileALibraryBroadcasts) {
    // SlowDev's broadcast holds until the test writes the file named by VARKELL_FAKE_RELEASE.
    folder_.addFake("SlowDev", "Device", "SlowDev.so");
    const std::string release = folder_.file("", "release");
    setenv("VARKELL_FAKE_RELEASE", release.c_str(), 1);
    auto window = startWindow();
    for (DeviceRow& row : window->deviceRows()) row.checked = row.deviceFile == "SlowDev.so";
    clock_.set(14, 20, 30);
    TProgMessage* dialog = window->timeSyncDialog();

    // Every 20 ms the watcher checks the log and state on the user-interface thread. It notes the
    // broadcast start and clears tickFlag, waits for the window's timer to set it again, writes
    // the release file, and clicks OK once the broadcast has ended.
    bool broadcastSeen = false;
    bool tickedDuringBroadcast = false;
    bool buttonEnabledDuringBroadcast = true;
    QTimer watcher;
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Without a trailing space this prefix matches the start line; the later prefix with a
        // space matches only the "released" line.
        if (!broadcastSeen && !folder_.logLines("SlowDev:BCTimeSync").empty()) {
            broadcastSeen = true;
            // Clearing the flag here means that seeing it set again proves the window's timer
            // fired during the broadcast.
            window->cells().tickFlag = false;
            buttonEnabledDuringBroadcast = button(dialog)->isEnabled();
            return;
        }
        if (broadcastSeen && !tickedDuringBroadcast && window->cells().tickFlag) {
            tickedDuringBroadcast = true;
            // Writing the release file lets the fake's broadcast return.
            std::ofstream(release).put('1');
        }
        if (!folder_.logLines("SlowDev:BCTimeSync ").empty() && button(dialog)->isEnabled())
            button(dialog)->click();
    });
    watcher.start();
    // trigger returns only when the dialog closes; the watcher fires inside that wait.
    window->action("SyncTime")->trigger();  // modal until the watcher clicks "OK"
    watcher.stop();
    // Removed so it does not carry into later tests.
    unsetenv("VARKELL_FAKE_RELEASE");

    EXPECT_TRUE(broadcastSeen);
    EXPECT_TRUE(tickedDuringBroadcast);
    EXPECT_FALSE(buttonEnabledDuringBroadcast);
    EXPECT_EQ(folder_.logLines("SlowDev:BCTimeSync "),
              std::vector<std::string>{"SlowDev:BCTimeSync released"});
    EXPECT_EQ(window->cells().progressPercent, 100);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(test::isLoaded(folder_.file("Device", "SlowDev.so")));
}

TEST_F(TimeSyncTest, CancelBeforeSecond30BroadcastsNothing) {
    auto window = startWindow();
    TProgMessage* dialog = window->timeSyncDialog();
    // Second 45 is 45 s short of the next second 30, so the single tick only waits and Cancel
    // comes first.
    clock_.set(8, 0, 45);
    dialog->beginWaiting();
    dialog->tick();
    button(dialog)->click();
    EXPECT_FALSE(dialog->isWaiting());
    // Not even a protocol setting is logged, and AlphaDev never stays loaded.
    EXPECT_TRUE(folder_.log().empty());
    EXPECT_FALSE(test::isLoaded(folder_.file("Device", "AlphaDev.so")));
}

TEST_F(TimeSyncTest, RefusedWhileAMeterIsConnected) {
    auto window = startWindow();
    // Connects with QuietDev alone; log and messages are then cleared, so only the refused
    // action's effects are checked.
    for (DeviceRow& row : window->deviceRows()) row.checked = row.deviceFile == "QuietDev.so";
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());
    folder_.clearLog();
    test::shownMessages().clear();
    window->action("SyncTime")->trigger();
    ASSERT_EQ(test::shownMessages().size(), 1u);
    EXPECT_EQ(test::shownMessages()[0].caption, "Внимание!");
    EXPECT_EQ(test::shownMessages()[0].text,
              "Для синхронизации необходим только канал связи. Отключитесь от счетчика!");
    EXPECT_FALSE(window->timeSyncDialog()->isWaiting());
    EXPECT_TRUE(folder_.logLines("QuietDev:BCTimeSync").empty());
    EXPECT_TRUE(folder_.logLines("AlphaDev").empty());
    window->disconnectMeter();
}

TEST_F(TimeSyncTest, TheActionNeedsAnOpenPort) {
    auto window = startWindow();
    // startWindow opened the port, so the action starts enabled; closing the port disables it.
    EXPECT_TRUE(window->action("SyncTime")->isEnabled());
    window->closePort();
    EXPECT_FALSE(window->action("SyncTime")->isEnabled());
}

TEST_F(TimeSyncTest, ProgressShows25DuringEachBroadcastAnd100AtTheEnd) {
    HostCells cells;
    RecordingHooks hooks(cells);
    // Drives BroadcastTimeSync directly, without a window, on HostCells of its own.
    BroadcastTimeSync sync(folder_.path(), cells, hooks);
    std::vector<DeviceRow> rows(2);
    rows[0] = {"Alpha", "AlphaDev.so", "AlphaProto.so", "", true, true};
    rows[1] = {"Beta", "BetaDev.so", "BetaProto.so", "", false, true};
    folder_.clearLog();
    sync.run(rows, folder_.file("COMM", "Cablink.so"), {700, 1, nullptr});
    // One 0 sampled before the broadcasts, then three at 25; 100 is set after the last
    // processMessages call, so it shows only in the cells.
    EXPECT_EQ(hooks.progress, (std::vector<int32_t>{0, 25, 25, 25}));
    EXPECT_EQ(cells.progressPercent, 100);
    EXPECT_EQ(folder_.logLines("AlphaDev:BCTimeSync").size(), 1u);
    EXPECT_EQ(folder_.logLines("BetaDev:BCTimeSync").size(), 1u);
    // BetaProto receives the 700 ms passed to run as the first settings field.
    EXPECT_EQ(folder_.logLines("BetaProto:SetSetting"),
              std::vector<std::string>{"BetaProto:SetSetting 700,1"});
}

TEST_F(TimeSyncTest, NamesThatAreNoPlainFileNamesAreSkipped) {
    HostCells cells;
    RecordingHooks hooks(cells);
    BroadcastTimeSync sync(folder_.path(), cells, hooks);
    folder_.clearLog();
    // A directory part in the device name or in the protocol name is skipped, and so is a library
    // absent from the folder; none of the three writes to the log.
    sync.syncMeter("../Device/AlphaDev.so", "AlphaProto.so", "", {500, 1, nullptr});
    sync.syncMeter("AlphaDev.so", "../Protocol/AlphaProto.so", "", {500, 1, nullptr});
    sync.syncMeter("Missing.so", "AlphaProto.so", "", {500, 1, nullptr});
    EXPECT_TRUE(folder_.log().empty());
}

TEST(ProgMessageTest, ShowsNoBorderIconsAndOpensOverTheMainWindow) {
    test::ensureApplication();
    QWidget owner;
    owner.setGeometry(100, 80, 900, 700);
    owner.show();
    HostCells cells;
    TProgMessage dialog(cells, &owner);
    TestClock clock;
    clock.set(12, 0, 10);
    dialog.setClock([&] { return clock.now; });
    dialog.show();
    QApplication::processEvents();
    // Without a title bar no window manager can add close or maximise buttons.
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Синхронизация времени"));
    // The centres may differ by up to 2 pixels to allow for rounding.
    EXPECT_LE((dialog.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2);
    dialog.reject();
}

TEST(ProgMessageTest, NothingClosesTheDialogWhileTheBroadcastsRun) {
    test::ensureApplication();
    HostCells cells;
    TProgMessage dialog(cells);
    TestClock clock;
    clock.set(12, 0, 30);
    dialog.setClock([&] { return clock.now; });
    bool buttonEnabledDuring = true;
    bool visibleAfterReject = false;
    // The broadcasts callback runs inside the tick at second 30; the reject and the click it tries
    // there must neither close the dialog nor be honoured.
    dialog.setBroadcasts([&] {
        auto* button = dialog.findChild<QPushButton*>(QStringLiteral("Button"));
        buttonEnabledDuring = button->isEnabled();
        dialog.reject();  // Escape pressed meanwhile
        button->click();
        visibleAfterReject = dialog.isVisible();
    });
    dialog.show();
    EXPECT_TRUE(dialog.isWaiting());
    // At second 30 the first tick runs the broadcasts at once.
    dialog.tick();
    EXPECT_FALSE(buttonEnabledDuring);
    EXPECT_TRUE(visibleAfterReject);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("Button"))->text(), QStringLiteral("OK"));
    // Only once the broadcasts are done does the OK click close the dialog.
    dialog.findChild<QPushButton*>(QStringLiteral("Button"))->click();
    EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace varkell::host
