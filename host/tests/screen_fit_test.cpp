// The main window on a screen of a given size (VARKELL_TEST_SCREEN, "640x480"
// unless said otherwise; the offscreen platform draws a 2-pixel frame round
// every window): the stored size and place held to the screen, the status
// bar whole, the full-screen mark and the login over the placed window.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "host/main_window.h"
#include "host/tests/test_support.h"
#include "platform/ini_file.h"
#include "platform/qt_text.h"
#include "platform/user_dialogs.h"

namespace varkell::host {
namespace {

using test::ProgramFolder;

QSize testScreen() {
    const char* wanted = std::getenv("VARKELL_TEST_SCREEN");
    int width = 640;
    int height = 480;
    if (wanted != nullptr) std::sscanf(wanted, "%dx%d", &width, &height);
    return {width, height};
}

// The application on the one screen of the test's size.
void ensureScreen() {
    if (QApplication::instance() == nullptr) {
        const QSize size = testScreen();
        const std::string config = "/tmp/varkell-screen-" + std::to_string(getpid()) + ".json";
        std::ofstream(config) << "{\"windowFrameMargins\": true, \"screens\": [{\"name\": \"test\", \"x\": 0, "
                                 "\"y\": 0, \"width\": "
                              << size.width() << ", \"height\": " << size.height() << ", \"logicalDpi\": 96}]}";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    }
    test::ensureApplication();
}

std::string text(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
           std::to_string(r.y());
}

class ScreenFitTest : public ::testing::Test {
protected:
    ScreenFitTest() {
        ensureScreen();
        test::shownMessages().clear();
        test::setMessageAnswer(VarkellAnswerOk);
        unsetenv("VARKELL_FAKE_COMM_REFUSE");
        folder_.addQuietLibraries();
    }

    void writeConfig(const std::string& programm) {
        platform::IniFile ini;
        ini.loadFromText("[FileIni]\r\nVersion=1\r\n[DllCheck]\r\nQuietDev.so=1\r\n[Programm]\r\nSplash=1\r\n" +
                         programm);
        ini.save(folder_.file("", "config.ini"));
    }

    std::unique_ptr<TForm1> makeWindow(const QPoint* place = nullptr) {
        auto window = std::make_unique<TForm1>(folder_.path());
        test::installUserGate(*window);
        if (place != nullptr) window->move(*place);
        window->show();
        EXPECT_TRUE(window->startUp());
        QApplication::processEvents();
        return window;
    }

    QRect room() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // The status bar lies on the screen, so its panels can be seen.
    void expectStatusBarOnScreen(TForm1& window, const std::string& what) {
        QStatusBar* bar = window.statusBar();
        const QRect shown(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        EXPECT_TRUE(room().contains(shown)) << what << ": status bar at " << text(shown);
    }

    ProgramFolder folder_;
};

TEST_F(ScreenFitTest, TheStoredSizeAndPlaceAreHeldToTheScreen) {
    struct Case {
        const char* what;
        int width;
        int height;
        bool placed;
        QPoint place;
    };
    const Case cases[] = {
        {"1 x 1", 1, 1, false, {}},
        {"the default", 640, 480, false, {}},
        {"a small window", 400, 300, false, {}},
        {"32767 x 32767", 32767, 32767, false, {}},
        {"wider than the screen", 4000, 300, false, {}},
        {"off the left edge", 400, 300, true, {-5000, 100}},
        {"off the right edge", 400, 300, true, {5000, 100}},
        {"above the top", 400, 300, true, {100, -5000}},
        {"below the bottom", 400, 300, true, {100, 5000}},
        {"32767 x 32767 off the corner", 32767, 32767, true, {30000, 30000}},
    };
    for (const Case& c : cases) {
        writeConfig("MainWidth=" + std::to_string(c.width) + "\r\nMainHeight=" + std::to_string(c.height) +
                    "\r\nMainStyle=1\r\n");
        auto window = makeWindow(c.placed ? &c.place : nullptr);
        EXPECT_TRUE(room().contains(window->frameGeometry()))
            << c.what << ": " << text(window->frameGeometry()) << " on " << text(room());
        expectStatusBarOnScreen(*window, c.what);
        // Where it fits, the window has the stored size, as it always had.
        const QSize stored(c.width, c.height);
        const QSize most = room().size().shrunkBy(QMargins(2, 2, 2, 2));
        const bool fits = stored.boundedTo(most) == stored && stored.expandedTo(window->minimumSize()) == stored;
        if (fits) {
            EXPECT_EQ(window->size(), stored) << c.what;
        }

        // The file keeps what the user had until the user changes the window.
        window->close();
        platform::IniFile saved;
        ASSERT_TRUE(saved.load(folder_.file("", "config.ini")));
        EXPECT_EQ(saved.readInteger("Programm", "MainWidth", 0), c.width) << c.what;
        EXPECT_EQ(saved.readInteger("Programm", "MainHeight", 0), c.height) << c.what;
        EXPECT_EQ(saved.readInteger("Programm", "MainStyle", 0), 1) << c.what;
    }
}

TEST_F(ScreenFitTest, ASizeTheUserGivesIsSaved) {
    writeConfig("MainWidth=32767\r\nMainHeight=32767\r\n");
    auto window = makeWindow();
    const QSize chosen = window->size() - QSize(20, 10);
    window->resize(chosen);
    window->close();
    platform::IniFile saved;
    ASSERT_TRUE(saved.load(folder_.file("", "config.ini")));
    EXPECT_EQ(saved.readInteger("Programm", "MainWidth", 0), chosen.width());
    EXPECT_EQ(saved.readInteger("Programm", "MainHeight", 0), chosen.height());
}

TEST_F(ScreenFitTest, TheFirstWindowFitsTheScreenWithItsStatusBar) {
    writeConfig("");
    auto window = makeWindow();
    EXPECT_TRUE(room().contains(window->frameGeometry())) << text(window->frameGeometry());
    expectStatusBarOnScreen(*window, "first start");
    // 640 x 480 where the screen has room for it and its frame.
    const bool roomy = room().width() >= 644 && room().height() >= 484;
    if (roomy) {
        EXPECT_EQ(window->size(), QSize(640, 480));
    }
    // "По умолчанию" gives the same window.
    window->resize(300, 200);
    window->action("DefaultView")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(room().contains(window->frameGeometry())) << text(window->frameGeometry());
    if (roomy) {
        EXPECT_EQ(window->size(), QSize(640, 480));
    }
}

TEST_F(ScreenFitTest, TheFullScreenMarkFollowsTheWindowsState) {
    writeConfig("");
    auto window = makeWindow();
    QAction* full = window->action("FullScreen");
    ASSERT_FALSE(full->isChecked());
    // Maximised by the window manager (its title bar's button).
    window->windowHandle()->setWindowStates(Qt::WindowMaximized);
    QApplication::processEvents();
    ASSERT_TRUE(window->isMaximized());
    EXPECT_TRUE(full->isChecked());
    // The first F12 gives the normal window back.
    full->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_FALSE(full->isChecked());
    full->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(window->isMaximized());
    EXPECT_TRUE(full->isChecked());
    window->windowHandle()->setWindowStates(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_FALSE(full->isChecked());
}

// Answers the login and notes whether the main window had been placed.
class PlacementGate final : public UserGate {
public:
    int32_t accessDialogBox(void* mainWindow, const char*, UserAccess* access) override {
        const QWindow* handle = static_cast<QWidget*>(mainWindow)->windowHandle();
        placedAtLogin = handle != nullptr && handle->isExposed();
        access->Level = kLevelSupervisor;
        return kAccessAccepted;
    }
    void showSetting(void*, void*) override {}
    bool placedAtLogin = false;
};

TEST_F(ScreenFitTest, TheLoginOpensOverThePlacedWindowWithoutTheSplash) {
    writeConfig("");  // Splash=1: no splash lets the window be placed first
    TForm1 window(folder_.path());
    auto gate = std::make_unique<PlacementGate>();
    PlacementGate* seen = gate.get();
    window.setUserGate(std::move(gate));
    window.show();
    ASSERT_TRUE(window.startUp());
    EXPECT_TRUE(seen->placedAtLogin);
}

TEST_F(ScreenFitTest, TheStatusBarKeepsThePortAndTheClockWhole) {
    writeConfig("");  // the 640 x 480 window of the first start
    // The JX6 library's caption, and one longer than the widest screen: only
    // the caption may give way.
    const QString jx6 = QStringLiteral("НР4417К1 В6, НР4417К В6, НР4410 В6");
    for (const QString& caption : {jx6, (jx6 + QLatin1Char(' ')).repeated(8)}) {
        auto window = makeWindow();
        window->deviceRows()[0].caption = platform::toCp1251(caption).toStdString();
        window->openPort();
        window->connectMeter();
        ASSERT_TRUE(window->isMeterConnected());
        window->cells().meterDateTime = 46000.5;
        window->tick();
        QApplication::processEvents();
        auto* device = window->findChild<QLabel*>(QStringLiteral("StatusDevice"));
        EXPECT_EQ(device->text(), caption);  // whole, for its tooltip
        EXPECT_TRUE(room().contains(window->frameGeometry())) << text(window->frameGeometry());
        expectStatusBarOnScreen(*window, "with the device caption");
        for (const char* name : {"StatusPort", "StatusTime", "StatusDate"}) {
            auto* panel = window->findChild<QLabel*>(QString::fromLatin1(name));
            EXPECT_GE(panel->width(), panel->sizeHint().width()) << name << ": " << panel->text().toStdString();
            EXPECT_LE(panel->geometry().right(), window->statusBar()->width()) << name;
        }
        EXPECT_TRUE(
            window->findChild<QLabel*>(QStringLiteral("StatusPort"))->text().startsWith(QStringLiteral("Порт: ")));
        window->closePort();
    }
}

}  // namespace
}  // namespace varkell::host
