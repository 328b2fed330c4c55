// The main window under offscreen Qt, with fake libraries in a temporary
// program folder: the channel, the search, the page menu and the tick.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QToolBar>
#include <QToolButton>
#include <QMenu>
#include <QApplication>
#include <QCoreApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QMessageBox>
#include <QSplitter>
#include <filesystem>
#include <QTextBrowser>
#include <QtTest/QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>

#include "host/form_connect.h"

#include "host/channel_texts.h"
#include "host/device_catalog.h"
#include "host/form_cfg_prog.h"
#include "host/form_config.h"
#include "host/main_window.h"
#include "host/page_menu.h"
#include "host/tests/test_support.h"
#include "platform/cp1251.h"
#include "platform/ini_file.h"
#include "platform/library_place.h"
#include "platform/qt_text.h"
#include "platform/user_dialogs.h"
#include "visual-common/tests/help_folder.h"

namespace varkell::host {
namespace {

using test::ProgramFolder;

// Reads the whole file as bytes; when the file cannot be opened the result is empty.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Types as a user does, Russian letters too (QTest::keyClicks takes Latin-1 only).
void typeInto(QWidget* field, const QString& text) {
    // ASCII characters go through keyClick with their Latin-1 code; any other character is sent as
    // Key_unknown carrying the character as event text, which a line edit inserts. "доб. 2" thus
    // sends three text events and then '.', ' ', '2' as key clicks.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(field, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Each test gets its own temporary program folder with the quiet device and channel libraries and
// a fresh config.ini, so no test sees another's files or log.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
        test::ensureApplication();
        // The message record and the automatic answer are shared by all tests; resetting them here
        // makes every test start with no shown messages and with OK answering each question, such
        // as the offer to open the port.
        test::shownMessages().clear();
        test::setMessageAnswer(VarkellAnswerOk);
        // Cleared here as well as at the end of the refusal test, because a failed ASSERT there
        // returns before its own unsetenv.
        unsetenv("VARKELL_FAKE_COMM_REFUSE");
        folder_.addQuietLibraries();
        // QuietDev asks for no address, so it is checked only by [DllCheck].
        platform::IniFile ini;
        // Written before any window exists, so startUp reads these sections as the saved settings.
        ini.loadFromText(
            "[FileIni]\r\nVersion=1\r\n[DllCheck]\r\nQuietDev.so=1\r\n[Programm]\r\nSplash=1\r\n");
        ini.save(folder_.file("", "config.ini"));
    }

    // The user gate goes in before show and startUp, so the login is answered without a dialog;
    // the log is cleared afterwards, so exact-log checks such as the one for opening the port see
    // only the test's own calls.
    std::unique_ptr<TForm1> makeWindow() {
        auto window = std::make_unique<TForm1>(folder_.path());
        // Kept so a test can change the level the next login returns, as the change-of-user test
        // does.
        gate_ = test::installUserGate(*window);
        window->show();
        EXPECT_TRUE(window->startUp());
        folder_.clearLog();
        return window;
    }

    // The named label must exist; the result is dereferenced unchecked.
    QString statusText(TForm1& window, const char* name) {
        return window.findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    ProgramFolder folder_;
    // Null until makeWindow has run.
    test::FakeUserGate* gate_ = nullptr;
};

TEST_F(MainWindowTest, StartsWithTheDocumentedActionsDisabled) {
    auto window = makeWindow();
    for (const char* name : {"DisconnectMeter", "ClosePort", "ReportMeter", "SyncTime", "GetHelpFiles"})
        EXPECT_FALSE(window->action(name)->isEnabled()) << name;
    EXPECT_TRUE(window->action("OpenPort")->isEnabled());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Varkell Professional - (Супервизор)"));
    // The page menu stays hidden until a device connects and delivers its groups.
    EXPECT_FALSE(window->pageMenu()->isVisibleTo(window.get()));
    // Only the quiet device library is installed by the fixture, so exactly one row is listed.
    ASSERT_EQ(window->deviceRows().size(), 1u);
    EXPECT_EQ(window->deviceRows()[0].caption, "Quiet");
}

TEST_F(MainWindowTest, OpeningAndClosingThePort) {
    auto window = makeWindow();
    window->openPort();
    ASSERT_TRUE(window->isPortOpen());
    // Port 1 and 2400 baud show up both in the status text and as the first two fields given to
    // the channel library.
    EXPECT_EQ(statusText(*window, "StatusPort"), QStringLiteral("Порт: COM1 2400 8N2"));
    EXPECT_EQ(folder_.log(), (std::vector<std::string>{"Comm:SetSetting 1,2400,4,2,0,1,",
                                                        "Comm:Activate 1"}));
    EXPECT_FALSE(window->action("OpenPort")->isEnabled());
    EXPECT_TRUE(window->action("ClosePort")->isEnabled());
    window->closePort();
    EXPECT_FALSE(window->isPortOpen());
    EXPECT_EQ(folder_.log().back(), "Comm:DeActivate");
    EXPECT_EQ(statusText(*window, "StatusPort"), QStringLiteral("Порт:"));
    // Closing the port also unloads the channel library, so the file is no longer mapped.
    EXPECT_FALSE(test::isLoaded(folder_.file("COMM", "Cablink.so")));
}

TEST_F(MainWindowTest, ARefusedOpeningShowsThePluginTextAndFreesIt) {
    // Makes the fake channel library refuse activation; its own text and caption must then reach
    // the user unchanged, and the library must be unloaded again.
    setenv("VARKELL_FAKE_COMM_REFUSE", "7", 1);
    auto window = makeWindow();
    window->openPort();
    EXPECT_FALSE(window->isPortOpen());
    ASSERT_EQ(test::shownMessages().size(), 1u);
    EXPECT_EQ(test::shownMessages()[0].caption, "Сообщение канала связи");
    EXPECT_EQ(test::shownMessages()[0].text, "Fake refusal");
    EXPECT_FALSE(test::isLoaded(folder_.file("COMM", "Cablink.so")));
    unsetenv("VARKELL_FAKE_COMM_REFUSE");
}

// A channel library that does not load (one others may change, which the
// start-up warning named; a missing one; one that is no channel library)
// leaves the port closed, and each way to open it says why and what to do:
// F5, the open-port button, and OK on the offer before a search, which then
// searches nothing.
TEST_F(MainWindowTest, AChannelLibraryThatDoesNotLoadSaysWhyThePortStaysClosed) {
    const std::string comm = folder_.file("", "COMM");
    const std::string library = folder_.file("COMM", "Cablink.so");
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::function<std::string()> told;
    };
    // Each case pairs a way of spoiling the channel library with the exact text the user must then
    // read; the text is built only after spoiling, since the first one includes the refusal for
    // the place as spoiled.
    const Case cases[] = {
        {"a folder others may write", [&] { ASSERT_EQ(::chmod(comm.c_str(), 0777), 0); },
         [&] {
             return "Порт не открыт: библиотеку канала связи " + library +
                    " могут изменить другие пользователи, поэтому она не загружается: чужой модуль выполнялся бы с "
                    "вашими правами.\n" +
                    platform::describeRefusal(platform::checkLibraryPlace(library)) +
                    "\n\nСделайте, как сказано, и откройте порт снова.";
         }},
        {"a missing library", [&] { std::filesystem::remove(library); },
         [&] {
             return "Порт не открыт: библиотека канала связи " + library +
                    " не найдена. Переустановите программу или выберите другой способ связи (\"Настройки\" - "
                    "\"Связь\" - \"Способ связи\").";
         }},
        {"no channel library", [&] { folder_.addFake("AlphaDev", "COMM", "Cablink.so"); },
         [&] {
             return "Порт не открыт: файл " + library +
                    " не является библиотекой канала связи этой программы. Переустановите программу.";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every round starts from a fresh fake library in a folder of mode 0755, undoing what the
        // previous case removed, replaced or opened to others.
        folder_.addFake("FakeComm", "COMM", "Cablink.so");
        ASSERT_EQ(::chmod(comm.c_str(), 0755), 0);
        c.spoil();
        auto window = makeWindow();
        // The window must be active for the F5 shortcut to reach it.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QToolButton* openButton = nullptr;
        // Finds the tool button bound to the OpenPort action, so the click goes through the real
        // button.
        for (auto* button : window->findChildren<QToolButton*>())
            if (button->defaultAction() == window->action("OpenPort")) openButton = button;
        ASSERT_NE(openButton, nullptr);
        const std::string told = c.told();
        const std::vector<std::pair<const char*, std::function<void()>>> ways = {
            {"F5", [&] { QTest::keySequence(window.get(), QKeySequence(Qt::Key_F5)); }},
            {"the open-port button", [&] { QTest::mouseClick(openButton, Qt::LeftButton); }},
            {"OK on the offer before a search", [&] { window->action("ConnectMeter")->trigger(); }},
        };
        for (const auto& [how, open] : ways) {
            SCOPED_TRACE(how);
            test::shownMessages().clear();
            open();
            EXPECT_FALSE(window->isPortOpen());
            ASSERT_FALSE(test::shownMessages().empty());
            const test::ShownMessage& last = test::shownMessages().back();
            EXPECT_EQ(last.caption, "Ошибка!");
            EXPECT_EQ(last.text, told);
            // Starts-with test on "OK": that way shows the offer to open the port before the
            // error, two messages; F5 and the button show only the error.
            EXPECT_EQ(test::shownMessages().size(), std::string(how).rfind("OK", 0) == 0 ? 2u : 1u);
        }
        // The refused port must stop the search before the device library is asked to connect, and
        // no channel call may be made at all.
        EXPECT_TRUE(folder_.logLines("QuietDev:ConnectToDevice").empty());  // nothing was searched
        EXPECT_TRUE(folder_.logLines("Comm:").empty());
        EXPECT_FALSE(test::isLoaded(library));
    }
    // Leaves COMM at mode 0755 whatever the cases did to it.
    ASSERT_EQ(::chmod(comm.c_str(), 0755), 0);
}

// The number is kept as typed; the modem gets what it dials of it, and a
// number with nothing to dial opens nothing.
TEST_F(MainWindowTest, AModemKindSendsTheDiallingText) {
    // Installed as the modem's channel library, which connectTip 5 selects; CommPath is checked
    // below to show that the kind chose this file.
    folder_.addFake("FakeComm", "COMM", "Dialmod.so");
    auto window = makeWindow();
    window->settings().exchange.connectTip = 5;
    struct Case {
        const char* stored;
        const char* sent;  // nullptr: refused with a message
    };
    // The number lies between the first two bars of the settings text; only what the modem dials
    // is kept: "+7 495 123-45-67" loses blanks and dashes, "5|5" loses the bar so it cannot split
    // a field, and "(---)" leaves nothing, so the port is refused with no SetSetting at all.
    const Case cases[] = {
        {"555", "Comm:SetSetting 1,2400,4,2,0,1,0|555|0|3|10|60|"},
        {"+7 495 123-45-67", "Comm:SetSetting 1,2400,4,2,0,1,0|+74951234567|0|3|10|60|"},
        {"8 (495) 123 45 67, W 12", "Comm:SetSetting 1,2400,4,2,0,1,0|84951234567,W12|0|3|10|60|"},
        {"5|5", "Comm:SetSetting 1,2400,4,2,0,1,0|55|0|3|10|60|"},
        {"(---)", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        window->settings().modem.numbers[0] = c.stored;
        window->settings().modem.numberIndex = 0;
        folder_.clearLog();
        test::shownMessages().clear();
        window->openPort();
        if (c.sent == nullptr) {
            EXPECT_FALSE(window->isPortOpen());
            EXPECT_TRUE(folder_.logLines("Comm:SetSetting").empty());
            ASSERT_EQ(test::shownMessages().size(), 1u);
            EXPECT_EQ(test::shownMessages()[0].text, kNothingToDialText);
            continue;
        }
        ASSERT_TRUE(window->isPortOpen());
        EXPECT_EQ(folder_.log().front(), c.sent);
        EXPECT_EQ(window->libraries().CommPath, folder_.file("COMM", "Dialmod.so"));
        // The stored setting keeps its blanks and punctuation; only the text given to the modem is
        // stripped.
        EXPECT_EQ(window->settings().modem.numbers[0], c.stored);  // the text stays as it was
        // Each case must open the port anew, so it is closed before the next.
        window->closePort();
    }
}

// The question offers to open the port: Enter takes that offer, and the
// search goes on.
TEST_F(MainWindowTest, EnterOnTheOfferToOpenThePortOpensIt) {
    auto window = makeWindow();
    bool okIsDefault = false;
    QString text;
    // The next message is a real modal box whose exec blocks connectMeter; this timer, polled
    // every 10 ms inside that box's event loop, finds the box and presses Return, and stops at the
    // first box so later ones are left alone.
    auto* watcher = new QTimer(window.get());
    QObject::connect(watcher, &QTimer::timeout, watcher, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        watcher->stop();
        text = box->text();
        okIsDefault = box->defaultButton() == box->button(QMessageBox::Ok);
        QTest::keyClick(box, Qt::Key_Return);
    });
    watcher->start(10);
    // Only the next message bypasses the automatic answer, so the test sees the real default
    // button.
    test::showNextMessageForReal();
    window->connectMeter();
    EXPECT_EQ(text, QStringLiteral("Не открыт канал связи! Открыть?"));
    EXPECT_TRUE(okIsDefault);
    EXPECT_TRUE(window->isPortOpen());
    EXPECT_TRUE(window->isMeterConnected());
}

TEST_F(MainWindowTest, SearchConnectsAndBuildsThePageMenu) {
    auto window = makeWindow();
    // The existing comment already explains the port offer; after it, the search runs with the
    // port the OK just opened.
    window->connectMeter();  // the port is closed: the offer to open it is answered OK
    ASSERT_GE(test::shownMessages().size(), 1u);
    EXPECT_EQ(test::shownMessages()[0].text, "Не открыт канал связи! Открыть?");
    EXPECT_EQ(test::shownMessages()[0].caption, "Внимание!");
    ASSERT_TRUE(window->isMeterConnected());
    PageMenu* menu = window->pageMenu();
    // Two panels, one for each group the fake plug-in fills.
    ASSERT_EQ(menu->panelCount(), 2);
    EXPECT_EQ(menu->itemText(0), QStringLiteral("Group A"));
    EXPECT_EQ(menu->itemText(1), QStringLiteral("Group B"));
    EXPECT_TRUE(menu->isVisibleTo(window.get()));
    // The first page opens at once, and only once: the rebuild the menu load
    // asked for (whether a tick came during the search or only now) keeps it.
    window->tick();
    EXPECT_EQ(folder_.logLines("FakeVisual:OpenMenuPage"),
              (std::vector<std::string>{"FakeVisual:OpenMenuPage A1"}));
    // The page caption label shows the item text after four blanks.
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("    A1"));
    EXPECT_EQ(statusText(*window, "StatusDevice"), QStringLiteral("Quiet"));
    EXPECT_FALSE(window->action("ConnectMeter")->isEnabled());
    EXPECT_TRUE(window->action("DisconnectMeter")->isEnabled());
    EXPECT_TRUE(window->action("ReportMeter")->isEnabled());
    EXPECT_TRUE(window->action("GetHelpFiles")->isEnabled());

    menu->clickItem("B2");
    EXPECT_EQ(folder_.logLines("FakeVisual:OpenMenuPage").back(), "FakeVisual:OpenMenuPage B2");

    // Disconnecting empties the page menu and unloads both the visual plug-in and the device
    // library, and turns the search and report actions back to their idle states.
    window->disconnectMeter();
    EXPECT_EQ(menu->panelCount(), 0);
    EXPECT_FALSE(window->isMeterConnected());
    EXPECT_FALSE(test::isLoaded(folder_.file("Visual", "FakeVisual.so")));
    EXPECT_FALSE(test::isLoaded(folder_.file("Device", "QuietDev.so")));
    EXPECT_TRUE(window->action("ConnectMeter")->isEnabled());
    EXPECT_FALSE(window->action("ReportMeter")->isEnabled());
}

// Builds a menu group as a plug-in delivers it: captions converted to CP1251 bytes, each item with
// image index -1.
PageMenuGroup menuGroup(const QString& caption, const std::vector<QString>& items) {
    PageMenuGroup group;
    group.caption = platform::toCp1251(caption).toStdString();
    for (const QString& item : items) group.items.push_back({platform::toCp1251(item).toStdString(), -1});
    return group;
}

TEST(PageMenuTest, IsAsWideAsItsLongestCaptionWithinReason) {
    test::ensureApplication();
    const QString longest = QStringLiteral("Профиль мощности нагрузки");
    PageMenu menu;
    menu.addPanels({menuGroup(QStringLiteral("Энергия"), {QStringLiteral("Показания"), longest}),
                    menuGroup(QStringLiteral("Журналы"), {QStringLiteral("Журнал событий")})},
                   {});
    // The pixel width of the longest item caption in the menu's own font is the lower bound for
    // the preferred width.
    const int needed = menu.fontMetrics().horizontalAdvance(longest);
    EXPECT_GE(menu.preferredWidth(), needed);
    EXPECT_LE(menu.preferredWidth(), PageMenu::kMaximumWidth);

    // A caption no reasonable menu shows whole: the widest menu, and the
    // caption whole in its tooltip.
    const QString huge = QString(80, QChar(u'Ж'));
    // addPanels appends to the panels already there, so this group is panel 2.
    menu.addPanels({menuGroup(QStringLiteral("Прочее"), {huge})}, {});
    // An 80-letter caption needs more than the maximum, so the width stops at kMaximumWidth; the
    // full text goes to the tooltip and the list shows no horizontal scroll bar.
    EXPECT_EQ(menu.preferredWidth(), PageMenu::kMaximumWidth);
    menu.resize(menu.preferredWidth(), 400);
    menu.show();
    menu.setCurrentIndex(2);
    auto* list = qobject_cast<QListWidget*>(menu.widget(2));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->item(0)->toolTip(), huge);
    EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    menu.removeAllPanels();
    // With no panels left the width falls back to kMinimumWidth.
    EXPECT_EQ(menu.preferredWidth(), PageMenu::kMinimumWidth);
}

// The user drags the splitter between the page menu and the pages `by` px
// to the right.
void dragSplitter(QSplitter* splitter, int by) {
    // Handle 1 lies between the menu, widget 0, and the pages, widget 1.
    QSplitterHandle* handle = splitter->handle(1);
    const QPointF start(handle->width() / 2.0, 10);
    const QPointF end = start + QPointF(by, 0);
    // Press, move and release are sent straight to the handle, so no real pointer or window focus
    // is needed; the points are in handle coordinates, halfway across it and 10 px down, with
    // global positions mapped from them.
    QMouseEvent press(QEvent::MouseButtonPress, start, handle->mapToGlobal(start), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, end, handle->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, end, handle->mapToGlobal(end), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &press);
    QCoreApplication::sendEvent(handle, &move);
    QCoreApplication::sendEvent(handle, &release);
}

TEST_F(MainWindowTest, ThePageMenuKeepsTheWidthTheUserGaveIt) {
    auto window = makeWindow();
    window->resize(1280, 800);
    window->openPort();
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());
    auto* splitter = window->findChild<QSplitter*>(QStringLiteral("Splitter1"));
    // Before any drag the menu gets exactly its preferred width.
    EXPECT_EQ(splitter->sizes().value(0), window->pageMenu()->preferredWidth());

    // The user drags the splitter 100 px to the right.
    dragSplitter(splitter, 100);
    const int chosen = splitter->sizes().value(0);
    EXPECT_GT(chosen, window->pageMenu()->preferredWidth());

    window->disconnectMeter();
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());
    // A reconnect builds a new menu, yet the width the user dragged to is kept.
    EXPECT_EQ(splitter->sizes().value(0), chosen);
}

// "По умолчанию" gives the page menu its own width again, also after the
// user made it wider, and in the 640 x 480 window the pages keep two thirds.
TEST_F(MainWindowTest, TheDefaultViewGivesThePageMenuItsOwnWidth) {
    auto window = makeWindow();
    window->resize(1280, 800);
    window->openPort();
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());
    auto* splitter = window->findChild<QSplitter*>(QStringLiteral("Splitter1"));
    const int own1280 = splitter->sizes().value(0);
    dragSplitter(splitter, 150);
    // The drag must clearly exceed the menu's own width, so that the default view has something to
    // undo.
    ASSERT_GT(splitter->sizes().value(0), own1280 + 100);

    window->action("DefaultView")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(window->size(), QSize(640, 480));
    // The menu's own width is its preferred width capped at a third of the splitter, but never
    // below kMinimumWidth: with a splitter 630 px wide the cap is 210, so a preferred 180 stays
    // 180 and a preferred 260 becomes 210, if kMinimumWidth is under 210.
    const int own = std::min(window->pageMenu()->preferredWidth(),
                             std::max(PageMenu::kMinimumWidth, splitter->width() / 3));
    EXPECT_EQ(splitter->sizes().value(0), own);
    EXPECT_LE(splitter->sizes().value(0), std::max(PageMenu::kMinimumWidth, window->width() / 3));

    // The window grows and shrinks again: the menu of its own width follows.
    window->resize(1280, 800);
    QApplication::processEvents();
    // At 1280 px the third exceeds the preferred width, so the menu returns to exactly that width
    // rather than keeping the narrow one.
    EXPECT_EQ(splitter->sizes().value(0), window->pageMenu()->preferredWidth());
    window->resize(400, 480);
    QApplication::processEvents();
    // At 400 px the third-of-the-splitter cap rules again.
    EXPECT_LE(splitter->sizes().value(0), std::max(PageMenu::kMinimumWidth, splitter->width() / 3));
}

// Up and Down in the page menu: the page follows the highlight.
TEST_F(MainWindowTest, ThePageFollowsTheHighlightOfTheArrowKeys) {
    auto window = makeWindow();
    window->openPort();
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());
    // The tick carries out the rebuild the menu load asked for, after which row 0 is current.
    window->tick();
    auto* list = qobject_cast<QListWidget*>(window->pageMenu()->widget(0));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->currentRow(), 0);
    // Key clicks reach the focused list only in the active window.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(folder_.logLines("FakeVisual:OpenMenuPage").back(), "FakeVisual:OpenMenuPage A2");
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("    A2"));
    // End jumps to the last row, A3, and opens it.
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(folder_.logLines("FakeVisual:OpenMenuPage").back(), "FakeVisual:OpenMenuPage A3");
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(folder_.logLines("FakeVisual:OpenMenuPage").back(), "FakeVisual:OpenMenuPage A2");
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("    A2"));
    // A rebuild the plug-in asks for replaces the lists: the keys still move
    // through the new one from the page shown.
    window->cells().menuChangedFlag = kMenuRebuild;
    window->tick();
    list = qobject_cast<QListWidget*>(window->pageMenu()->widget(0));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_EQ(list->currentRow(), 1);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(folder_.logLines("FakeVisual:OpenMenuPage").back(), "FakeVisual:OpenMenuPage A3");
    QTest::keyClick(list, Qt::Key_Up);
    // At the top of the list Up moves nothing, and opens nothing again.
    QTest::keyClick(list, Qt::Key_Home);
    const std::size_t opened = folder_.logLines("FakeVisual:OpenMenuPage").size();
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(folder_.logLines("FakeVisual:OpenMenuPage").size(), opened);
    EXPECT_EQ(folder_.logLines("FakeVisual:OpenMenuPage").back(), "FakeVisual:OpenMenuPage A1");
}

TEST_F(MainWindowTest, TheStatusBarShowsWhatIsThere) {
    auto window = makeWindow();
    window->resize(1280, 800);
    auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    auto* port = window->findChild<QLabel*>(QStringLiteral("StatusPort"));
    auto* time = window->findChild<QLabel*>(QStringLiteral("StatusTime"));
    // Before a port is open, the port and time labels are disabled and the tooltip says why.
    EXPECT_FALSE(port->isEnabled());
    EXPECT_EQ(port->toolTip(), QStringLiteral("Порт не открыт"));
    EXPECT_FALSE(time->isEnabled());

    window->openPort();
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());
    window->tick();
    EXPECT_TRUE(port->isEnabled());
    EXPECT_TRUE(time->isEnabled());
    // A finished search leaves the bar at 100%.
    EXPECT_EQ(bar->text(), QStringLiteral("100%"));

    window->closePort();  // disconnects the meter first
    EXPECT_EQ(bar->text(), QStringLiteral("0%"));
    EXPECT_EQ(port->text(), QStringLiteral("Порт:"));
    EXPECT_FALSE(port->isEnabled());
    EXPECT_FALSE(time->isEnabled());

    // Something the plug-in or a broadcast left on the bar ends with the line.
    window->openPort();
    // A percentage written straight into the shared cells, as a plug-in would, must still be reset
    // to 0% when the port closes.
    window->cells().progressPercent = 100;
    window->tick();
    window->closePort();
    EXPECT_EQ(bar->text(), QStringLiteral("0%"));

    // Narrow: the bar gives way to the panels' texts.
    window->openPort();
    window->resize(500, 400);
    QApplication::processEvents();
    // In a narrow window the bar must shrink so it and the port label's wanted width fit together.
    EXPECT_LE(bar->width() + port->sizeHint().width(), window->width());
}

TEST_F(MainWindowTest, BothToolBarsFitA1280PixelWindowWithIcons) {
    auto window = makeWindow();
    window->resize(1280, 800);
    QApplication::processEvents();
    for (const char* name : {"ToolBar1", "ToolBar2"}) {
        auto* bar = window->findChild<QToolBar*>(QString::fromLatin1(name));
        ASSERT_NE(bar, nullptr) << name;
        for (QAction* act : bar->actions()) {
            // Skips actions with no visible button and the caption label's action, which has no
            // object name; each other command needs an icon and a button in view, not behind the
            // overflow arrow.
            if (act->text().isEmpty() || act->isSeparator() || !bar->widgetForAction(act)) continue;
            if (act->objectName().isEmpty()) continue;  // the bar's caption label
            EXPECT_FALSE(act->icon().isNull()) << act->objectName().toStdString();
            EXPECT_TRUE(bar->widgetForAction(act)->isVisible())
                << act->objectName().toStdString() << " is behind the overflow arrow";
        }
    }
    EXPECT_TRUE(window->action("ConnectMeter")->toolTip().contains(QStringLiteral("Подключиться")));
}

TEST_F(MainWindowTest, TheFirstStartWindowShowsEveryToolBarCommand) {
    auto window = makeWindow();
    window->action("DefaultView")->trigger();  // the 640 x 480 window of the first start
    QApplication::processEvents();
    ASSERT_EQ(window->size(), QSize(640, 480));
    for (const char* name : {"ToolBar1", "ToolBar2"}) {
        auto* bar = window->findChild<QToolBar*>(QString::fromLatin1(name));
        ASSERT_NE(bar, nullptr) << name;
        // Qt names the tool bar's overflow button qt_toolbar_ext_button; it must be absent or
        // hidden, and each button's right edge must lie within the window.
        auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(overflow == nullptr || !overflow->isVisible()) << name << " hides commands";
        for (QAction* act : bar->actions()) {
            QWidget* button = bar->widgetForAction(act);
            if (act->objectName().isEmpty() || button == nullptr) continue;
            EXPECT_TRUE(button->isVisible()) << act->objectName().toStdString();
            EXPECT_LE(button->mapTo(window.get(), QPoint(button->width(), 0)).x(), window->width())
                << act->objectName().toStdString();
        }
    }
}

TEST_F(MainWindowTest, TheBarsContextMenuIsTheViewMenu) {
    auto window = makeWindow();
    std::unique_ptr<QMenu> menu(window->createPopupMenu());
    ASSERT_NE(menu, nullptr);
    // The bars' context menu holds exactly the two view actions, in this order, and triggering one
    // acts on the bar.
    EXPECT_EQ(menu->actions(),
              (QList<QAction*>{window->action("ViewBar1"), window->action("ViewBar2")}));
    menu->actions()[0]->trigger();  // hides tool bar 1 and clears the saved mark
    EXPECT_FALSE(window->findChild<QToolBar*>(QStringLiteral("ToolBar1"))->isVisible());
    EXPECT_FALSE(window->action("ViewBar1")->isChecked());
}

TEST_F(MainWindowTest, DialogsShowTheirWholeTexts) {
    auto window = makeWindow();
    QDialog* connect = window->connectDialog();
    // The connect dialog's minimum width must exceed its title's text width, so the title is not
    // cut off.
    EXPECT_GT(connect->minimumWidth(), connect->fontMetrics().horizontalAdvance(connect->windowTitle()));

    const QString caption = QStringLiteral("НР210, НР4410 (ядро второго типа, все исполнения)");
    // A long device caption, stored in CP1251 as the libraries give it; after refreshRows the
    // first column must be at least as wide as the caption's text.
    window->deviceRows()[0].caption = platform::toCp1251(caption).toStdString();
    window->programSettingsDialog()->refreshRows();
    auto* list = window->programSettingsDialog()->findChild<QTreeWidget*>(QStringLiteral("RzListView1"));
    EXPECT_GE(list->columnWidth(0), list->fontMetrics().horizontalAdvance(caption));
}

TEST_F(MainWindowTest, TheMenuChangedFlagGivesExactlyOneRebuild) {
    auto window = makeWindow();
    window->openPort();
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());
    window->tick();  // clear whatever the search left
    window->pageMenu()->clickItem("B2");
    // Cleared after the click, so the counts below start with the forced rebuild.
    folder_.clearLog();
    window->cells().menuChangedFlag = kMenuRebuild;
    window->tick();
    window->tick();
    window->tick();
    // Three ticks after one request still give one menu load, and the flag ends at 0.
    EXPECT_EQ(folder_.logLines("FakeVisual:LoadVisualMenu").size(), 1u);
    // The open page stays: opened again, since the plug-in may have gone
    // back to its first page while it packed its menu.
    EXPECT_EQ(folder_.logLines("FakeVisual:OpenMenuPage"),
              std::vector<std::string>{"FakeVisual:OpenMenuPage B2"});
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("    B2"));
    EXPECT_EQ(window->cells().menuChangedFlag, 0);
    EXPECT_EQ(window->pageMenu()->panelCount(), 2);

    // Bit 0 is clear in 2, so no rebuild is made, but the flag is still reset to 0.
    window->cells().menuChangedFlag = 2;  // only bit 0 asks
    window->tick();
    EXPECT_EQ(folder_.logLines("FakeVisual:LoadVisualMenu").size(), 1u);
    EXPECT_EQ(window->cells().menuChangedFlag, 0);

    window->disconnectMeter();
    // With no plug-in connected, the request is dropped without a load.
    window->cells().menuChangedFlag = kMenuRebuild;  // no plug-in: nothing to ask
    window->tick();
    EXPECT_EQ(folder_.logLines("FakeVisual:LoadVisualMenu").size(), 1u);
}

TEST_F(MainWindowTest, EveryRebuildEntersThePageOnce) {
    // Every menu load of the plug-in asks for one more rebuild at the next
    // tick; that one keeps the page the rebuild before it has just entered.
    auto window = makeWindow();
    window->openPort();
    // Cleared after openPort, so only the search and the ticks are counted.
    folder_.clearLog();
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());
    for (int i = 0; i < 3; ++i) window->tick();
    // Two loads: the search's own and the rebuild it asked for; A1 is entered only once across
    // both.
    EXPECT_EQ(folder_.logLines("FakeVisual:LoadVisualMenu").size(), 2u);
    EXPECT_EQ(folder_.logLines("FakeVisual:OpenMenuPage"),
              std::vector<std::string>{"FakeVisual:OpenMenuPage A1"});

    window->pageMenu()->clickItem("B2");
    folder_.clearLog();
    // A change of user rebuilds the menu for the new level and starts again at A1, not at the B2
    // clicked before.
    window->changeUser();
    for (int i = 0; i < 3; ++i) window->tick();
    EXPECT_EQ(folder_.logLines("FakeVisual:LoadVisualMenu").size(), 2u);
    EXPECT_EQ(folder_.logLines("FakeVisual:OpenMenuPage"),
              std::vector<std::string>{"FakeVisual:OpenMenuPage A1"});
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("    A1"));
    // The highlight must agree with the page shown: the current item of the current list is A1.
    auto* list = qobject_cast<QListWidget*>(window->pageMenu()->currentWidget());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("A1"));

    // A rebuild the plug-in asks for enters the open page once as well.
    window->pageMenu()->clickItem("B3");
    folder_.clearLog();
    // A rebuild the plug-in asks for keeps B3 and enters it exactly once over the three ticks.
    window->cells().menuChangedFlag = kMenuRebuild;
    for (int i = 0; i < 3; ++i) window->tick();
    EXPECT_EQ(folder_.logLines("FakeVisual:OpenMenuPage"),
              std::vector<std::string>{"FakeVisual:OpenMenuPage B3"});
    window->disconnectMeter();
}

TEST_F(MainWindowTest, NothingCutsIntoARunningSearch) {
    auto window = makeWindow();
    window->openPort();
    bool triedDuringSearch = false;
    // Runs while the search waits for the timer tick, as a user's clicks would.
    QTimer::singleShot(0, window.get(), [&] {
        triedDuringSearch = window->isSearching();
        window->closePort();
        window->disconnectMeter();
        window->connectMeter();
        window->showChannelDialog(TFormConfig::PortPage);
        window->action("Exit")->trigger();
        window->close();
    });
    window->connectMeter();
    EXPECT_TRUE(triedDuringSearch);
    EXPECT_EQ(folder_.logLines("QuietDev:ConnectToDevice").size(), 1u);
    EXPECT_TRUE(folder_.logLines("Comm:DeActivate").size() == 1u);  // only by the deferred close
    EXPECT_FALSE(window->isVisible());  // closed once the search had ended
    EXPECT_FALSE(window->isPortOpen());
    EXPECT_FALSE(test::isLoaded(folder_.file("Visual", "FakeVisual.so")));
}

TEST_F(MainWindowTest, TickShowsProgressAndMeterClock) {
    auto window = makeWindow();
    auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    // 110 is clamped to 100 by the tick, both in the cells and on the bar.
    window->cells().progressPercent = 110;
    window->tick();
    EXPECT_EQ(window->cells().progressPercent, 100);
    EXPECT_EQ(bar->text(), QStringLiteral("100%"));
    // While searching, the bar shows a text instead of a percentage.
    window->cells().searchState = SearchState::Searching;
    window->tick();
    EXPECT_EQ(bar->text(), QStringLiteral("Поиск..."));
    window->cells().searchState = SearchState::Idle;
    EXPECT_TRUE(window->cells().tickFlag);
    EXPECT_EQ(statusText(*window, "StatusTime"), QStringLiteral("Время:"));

    window->openPort();
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());
    // A zero meter time leaves the clock as it was: after 12:00:00 has been shown, zero keeps it.
    window->cells().meterDateTime = 0.0;
    window->tick();
    const QString before = statusText(*window, "StatusTime");
    window->cells().meterDateTime = 45000.5;  // 2023-03-15 12:00:00
    window->tick();
    EXPECT_TRUE(statusText(*window, "StatusTime").startsWith(QStringLiteral("Время: 12")));
    // In Russian, as the pages write dates.
    EXPECT_EQ(statusText(*window, "StatusDate"), QStringLiteral("Дата: 15.03.2023"));
    EXPECT_EQ(statusText(*window, "StatusTime"), QStringLiteral("Время: 12:00:00"));
    window->cells().meterDateTime = 0.0;
    window->tick();
    EXPECT_TRUE(statusText(*window, "StatusTime").startsWith(QStringLiteral("Время: 12")));
}

TEST_F(MainWindowTest, DeviceHelpAndReport) {
    auto window = makeWindow();
    window->openPort();
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());
    // The fake's report call exists only when built with FAKE_REPORT; one call is expected.
    window->reportMeter();
    EXPECT_EQ(folder_.logLines("FakeVisual:FillOtchetMeter").size(), 1u);
    test::shownMessages().clear();
    // With no help file for the device, the user is told the device has no description.
    window->deviceHelp();  // no help/HELP FAKE.html in the folder
    ASSERT_EQ(test::shownMessages().size(), 1u);
    EXPECT_EQ(test::shownMessages()[0].text, "Устройство не имеет описания.");

    // The program's own pages, missing from this folder, are named, not their paths.
    test::shownMessages().clear();
    window->action("HelpManual")->trigger();
    window->action("HelpFaq")->trigger();
    // The two help actions each name the missing page in their message, one per action.
    ASSERT_EQ(test::shownMessages().size(), 2u);
    EXPECT_EQ(test::shownMessages()[0].text, "Описание программы не установлено.");
    EXPECT_EQ(test::shownMessages()[1].text, "Ответы на частые вопросы не установлены.");
}

TEST_F(MainWindowTest, HelpTheDesktopCannotShowOpensInTheProgramsOwnWindow) {
    visual::testing::HelpFolder help(folder_.path() + "help");
    // Exit code 3 from the fake opener means no application was found, so the program must fall
    // back to its own HelpWindow.
    help.setOpenerExit(3);  // the opener finds no application for web pages
    auto window = makeWindow();
    test::shownMessages().clear();
    window->action("HelpManual")->trigger();
    QWidget* own = nullptr;
    // Help opens asynchronously, so the test waits until the window exists.
    visual::testing::waitUntil(
        [&] { return (own = window->findChild<QWidget*>(QStringLiteral("HelpWindow"))) != nullptr; });
    ASSERT_NE(own, nullptr) << "nothing shown, nothing said";
    EXPECT_EQ(help.lastOpened(), folder_.path() + "help/help.html");
    EXPECT_TRUE(own->isVisible());
    auto* browser = own->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
    ASSERT_NE(browser, nullptr);
    own->resize(600, 400);
    QApplication::processEvents();
    // Clicking "Вопросы" in the page moves the browser to faq.html.
    visual::testing::clickLink(browser, QStringLiteral("Вопросы"));
    EXPECT_TRUE(browser->source().toLocalFile().endsWith(QStringLiteral("/faq.html")));

    // The manual once more: the same window shows it again.
    window->action("HelpManual")->trigger();
    visual::testing::waitUntil([&] { return browser->source().toLocalFile().endsWith(QStringLiteral("/help.html")); });
    EXPECT_TRUE(browser->source().toLocalFile().endsWith(QStringLiteral("/help.html")));
    // A second request reuses the one HelpWindow rather than opening another.
    EXPECT_EQ(window->findChildren<QWidget*>(QStringLiteral("HelpWindow")).size(), 1);
    EXPECT_TRUE(test::shownMessages().empty());
}

// A guide another user replaced is not shown as the program's own: neither
// in the desktop's browser nor in the program's window; the user learns why.
TEST_F(MainWindowTest, AGuideOthersMayChangeIsNotShown) {
    visual::testing::HelpFolder help(folder_.path() + "help");
    const std::string guide = folder_.path() + "help/help.html";
    std::ofstream(guide) << "<html><body><a href=\"https://example.org/\">Срочно обновите программу</a></body></html>";
    // Mode 0666 makes the guide writable by every user; the program must then neither call the
    // opener nor show its own window.
    ASSERT_EQ(chmod(guide.c_str(), 0666), 0);
    auto window = makeWindow();
    // Both opener outcomes, 0 and 3, are tried, since the refusal must come before the opener is
    // chosen.
    for (const int openerExit : {0, 3}) {
        help.setOpenerExit(openerExit);
        test::shownMessages().clear();
        window->action("HelpManual")->trigger();
        QApplication::processEvents();
        EXPECT_EQ(help.openerCalls(), 0);
        EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("HelpWindow")), nullptr);
        ASSERT_EQ(test::shownMessages().size(), 1u);
        EXPECT_EQ(test::shownMessages()[0].text,
                  "Эта страница справки не показана: ее могли подменить другие пользователи.\n" + guide +
                      ": запись разрешена всем пользователям. Исправьте: chmod o-w '" + guide + "'.");
    }
    // The questions page of the same folder still opens.
    test::shownMessages().clear();
    // faq.html in the same folder is not writable by others, so it still opens.
    window->action("HelpFaq")->trigger();
    visual::testing::waitUntil([&] { return help.openerCalls() > 0; });
    EXPECT_EQ(help.lastOpened(), folder_.path() + "help/faq.html");
    EXPECT_TRUE(test::shownMessages().empty());
}

TEST_F(MainWindowTest, WithoutAMailProgramTheUserLearnsWhereToWrite) {
    visual::testing::HelpFolder desktop;
    auto window = makeWindow();
    struct Case {
        int openerExit;
        bool said;
    };
    // Exit 0 means the mail program opened, so nothing is said; exits 3 and 4 must produce one
    // message naming where to write.
    for (const Case c : {Case{0, false}, Case{3, true}, Case{4, true}}) {
        desktop.setOpenerExit(c.openerExit);
        desktop.clearOpened();
        test::shownMessages().clear();
        window->action("MailDevelopers")->trigger();
        visual::testing::waitUntil([&] { return desktop.openerCalls() > 0; });
        EXPECT_EQ(desktop.lastOpened().rfind("mailto:support@varkell.example?subject=", 0), 0u)
            << desktop.lastOpened();
        // When no message is due, the wait is short, 300 ms, since it can only run out.
        visual::testing::waitUntil([&] { return !test::shownMessages().empty(); }, c.said ? 5000 : 300);
        ASSERT_EQ(test::shownMessages().size(), c.said ? 1u : 0u) << c.openerExit;
        if (!c.said) continue;
        EXPECT_EQ(test::shownMessages()[0].text,
                  "Почтовая программа не найдена. Напишите разработчикам по адресу "
                  "support@varkell.example, тема письма: Вопрос(Varkell_Professional).");
    }
}

TEST_F(MainWindowTest, WithoutABrowserTheUserLearnsWhereNewVersionsAre) {
    visual::testing::HelpFolder desktop;
    auto window = makeWindow();
    // Exit 0 opens the downloads page silently; exit 3 must tell the user where new versions are.
    for (const int openerExit : {0, 3}) {
        desktop.setOpenerExit(openerExit);
        desktop.clearOpened();
        test::shownMessages().clear();
        window->action("NewVersions")->trigger();
        visual::testing::waitUntil([&] { return desktop.openerCalls() > 0; });
        EXPECT_EQ(desktop.lastOpened(), "https://varkell.example/downloads");
        const bool said = openerExit != 0;
        visual::testing::waitUntil([&] { return !test::shownMessages().empty(); }, said ? 5000 : 300);
        ASSERT_EQ(test::shownMessages().size(), said ? 1u : 0u) << openerExit;
        if (!said) continue;
        EXPECT_EQ(test::shownMessages()[0].text,
                  "Программа просмотра веб-страниц не найдена. Новые версии программы находятся по "
                  "адресу https://varkell.example/downloads.");
    }
}

TEST_F(MainWindowTest, TariffEditorToggle) {
    auto window = makeWindow();
    QAction* tariff = window->action("TarifProgram");
    // Without Burnlet.so the action stays unchecked and the message names the missing file.
    tariff->trigger();  // no Visual/Burnlet.so yet
    EXPECT_FALSE(tariff->isChecked());
    ASSERT_EQ(test::shownMessages().size(), 1u);
    EXPECT_NE(test::shownMessages()[0].text.find("Burnlet.so"), std::string::npos);

    // The fake plug-in is installed under the tariff editor's file name, so its two groups fill
    // the menu when the action is checked.
    folder_.addFake("FakeVisual", "Visual", "Burnlet.so");
    tariff->trigger();
    EXPECT_TRUE(tariff->isChecked());
    EXPECT_EQ(window->pageMenu()->panelCount(), 2);
    EXPECT_TRUE(test::isLoaded(folder_.file("Visual", "Burnlet.so")));
    // Unchecking unloads the tariff library again.
    tariff->trigger();
    EXPECT_FALSE(tariff->isChecked());
    EXPECT_FALSE(test::isLoaded(folder_.file("Visual", "Burnlet.so")));

    window->openPort();
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());
    test::shownMessages().clear();
    // With a device connected the editor is refused and the action stays unchecked.
    tariff->trigger();
    EXPECT_FALSE(tariff->isChecked());
    ASSERT_EQ(test::shownMessages().size(), 1u);
    EXPECT_EQ(test::shownMessages()[0].text, "Только при отключенном устройстве!");
}

TEST_F(MainWindowTest, ChannelDialogPresetAndOk) {
    auto window = makeWindow();
    window->openPort();
    TFormConfig* dialog = window->formConfig();
    // singleShot(0) runs inside the dialog's exec: it picks kind 6, applies that kind's presets to
    // the port controls, types COM12 and a number, and presses Button1.
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->setKind(6);
        PortControlValues values = dialog->portControls();
        applyKindPreset(6, values);
        dialog->setPortControls(values);
        dialog->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("COM12"));
        dialog->findChild<QComboBox*>(QStringLiteral("ComboBox6"))->setEditText(QStringLiteral("8495"));
        dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    window->showChannelDialog(TFormConfig::PortPage);
    const ConnectionSettings& s = window->settings();
    EXPECT_EQ(s.exchange.connectTip, 6);
    // The wait time and port fields come from kind 6's presets; the port number 12 is parsed from
    // "COM12".
    EXPECT_EQ(s.exchange.waitTime, 6000);
    EXPECT_EQ(s.port.PortNumber, 12);
    EXPECT_EQ(s.port.BaudRate, 2400u);
    EXPECT_EQ(s.port.StopBits, 2);
    EXPECT_EQ(s.modem.numbers[0], "8495");
    EXPECT_EQ(s.modem.numberIndex, 0);
    EXPECT_EQ(s.addParameters, "0|");
    EXPECT_FALSE(window->isPortOpen());  // OK closes the port for the new settings
}

TEST_F(MainWindowTest, ARefusedNumberKeepsTheDialogOpen) {
    auto window = makeWindow();
    TFormConfig* dialog = window->formConfig();
    QTimer::singleShot(0, dialog, [dialog] {
        // The letters and punctuation leave nothing to dial, so Button1 is refused with a message
        // and the dialog stays open until Button2 closes it.
        typeInto(dialog->findChild<QComboBox*>(QStringLiteral("ComboBox6"))->lineEdit(),
                 QStringLiteral("доб. (---)"));
        dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    });
    window->showChannelDialog(TFormConfig::DiallingPage);
    // The refused number is not stored: the list stays empty and no number is chosen.
    EXPECT_EQ(window->settings().modem.numberIndex, -1);
    EXPECT_TRUE(window->settings().modem.numbers[0].empty());
    ASSERT_EQ(test::shownMessages().size(), 1u);
    EXPECT_EQ(test::shownMessages()[0].text, kNothingToDialText);
}

// A number typed the way people write it is stored as typed, to the last
// blank, and becomes the number to dial.
TEST_F(MainWindowTest, ATypedNumberIsKeptAsTyped) {
    const QString typed[] = {
        QStringLiteral("+7 495 123-45-67"),
        QStringLiteral("8 (495) 123-45-67 доб. 2"),
        QStringLiteral(" 8495 "),
        QStringLiteral("555,W,T12#"),
    };
    for (const QString& number : typed) {
        SCOPED_TRACE(number.toStdString());
        // A new window per number, so each starts with an empty number list.
        auto window = makeWindow();
        TFormConfig* dialog = window->formConfig();
        QTimer::singleShot(0, dialog, [dialog, number] {
            typeInto(dialog->findChild<QComboBox*>(QStringLiteral("ComboBox6"))->lineEdit(), number);
            dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
        window->showChannelDialog(TFormConfig::DiallingPage);
        EXPECT_TRUE(test::shownMessages().empty());
        EXPECT_EQ(window->settings().modem.numberIndex, 0);
        // The stored bytes, converted back from CP1251, equal the typed text with its leading and
        // trailing blanks.
        EXPECT_EQ(platform::fromCp1251(window->settings().modem.numbers[0]), number);

        // Shown again as it was typed, and chosen as it is.
        QTimer::singleShot(0, dialog, [dialog, number] {
            EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("ComboBox6"))->currentText(), number);
            dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
        window->showChannelDialog(TFormConfig::DiallingPage);
        EXPECT_EQ(window->settings().modem.numberIndex, 0);
        // Choosing the same number again reuses entry 0 and adds no second entry.
        EXPECT_TRUE(window->settings().modem.numbers[1].empty());
    }
}

TEST_F(MainWindowTest, ProgramSettingsMarksAreLiveAndWrittenOnOk) {
    folder_.addFake("AlphaDev", "Device", "AlphaDev.so");
    auto window = makeWindow();
    ASSERT_EQ(window->deviceRows().size(), 2u);
    // Row 0 is AlphaDev, which asks for an address, so it starts checked.
    ASSERT_TRUE(window->deviceRows()[0].checked);  // AlphaDev: asks for the address
    QDialog* dialog = window->programSettingsDialog();
    QTimer::singleShot(0, dialog, [dialog] {
        auto* pages = dialog->findChild<QTabWidget*>();
        auto* markAll = dialog->findChild<QPushButton*>(QStringLiteral("Button3"));
        // The mark-all button is visible only on the dialog's second page.
        EXPECT_FALSE(markAll->isVisibleTo(dialog));
        pages->setCurrentIndex(1);
        EXPECT_TRUE(markAll->isVisibleTo(dialog));
        // Row 0 is checked, so every row ends up unchecked.
        markAll->click();  // the opposite of row 0 for every row
        dialog->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
        dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    window->showProgramSettings();
    EXPECT_FALSE(window->deviceRows()[0].checked);
    EXPECT_FALSE(window->deviceRows()[1].checked);
    platform::IniFile ini;
    ASSERT_TRUE(ini.load(folder_.file("", "config.ini")));
    // The unchecked rows are written to [DllCheck] as 0 as soon as OK is pressed, before the
    // window closes.
    EXPECT_EQ(ini.readInteger("DllCheck", "AlphaDev.so", 2), 0);
    EXPECT_EQ(ini.readInteger("DllCheck", "QuietDev.so", 2), 0);
    window->close();
    ASSERT_TRUE(ini.load(folder_.file("", "config.ini")));
    // Splash is checked only after the window has closed.
    EXPECT_TRUE(ini.readBool("Programm", "Splash", false));
}

// A Linux library has no version block: the column tells when the file was
// last changed, never nothing.
TEST_F(MainWindowTest, TheVersionColumnSaysWhenEachLibraryFileWasChanged) {
    folder_.addFake("AlphaDev", "Device", "AlphaDev.so");
    struct Case {
        const char* file;
        int year, month, day, hour, minute;
        const char* shown;
    };
    const Case cases[] = {
        {"AlphaDev.so", 2026, 3, 5, 7, 8, "файл от 05.03.2026 07:08"},
        {"QuietDev.so", 2025, 12, 31, 23, 59, "файл от 31.12.2025 23:59"},
    };
    for (const Case& c : cases) {
        // tm_isdst = -1 lets mktime decide daylight saving, so the local time set on the file is
        // the local time the column shows.
        struct tm local {};
        local.tm_year = c.year - 1900;
        local.tm_mon = c.month - 1;
        local.tm_mday = c.day;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_isdst = -1;
        const time_t when = mktime(&local);
        const struct timespec times[2] = {{when, 0}, {when, 0}};
        // Sets both access and modification time to the case's local time.
        ASSERT_EQ(utimensat(AT_FDCWD, folder_.file("Device", c.file).c_str(), times, 0), 0);
    }
    auto window = makeWindow();
    QDialog* dialog = window->programSettingsDialog();
    std::vector<std::pair<QString, QString>> shown;
    QString header;
    QTimer::singleShot(0, dialog, [&] {
        // Switches to the libraries page; rows are read in the order of the cases, AlphaDev then
        // QuietDev.
        dialog->findChild<QTabWidget*>()->setCurrentIndex(1);
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("RzListView1"));
        header = list->headerItem()->text(2);
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            shown.emplace_back(list->topLevelItem(row)->text(1), list->topLevelItem(row)->text(2));
        dialog->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    });
    window->showProgramSettings();
    EXPECT_EQ(header, QStringLiteral("Версия"));
    ASSERT_EQ(shown.size(), std::size(cases));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].first, QString::fromUtf8(cases[i].file));
        EXPECT_EQ(shown[i].second, QString::fromUtf8(cases[i].shown));
    }
    // A missing file gives "нет данных" in CP1251 rather than an empty text.
    EXPECT_EQ(platform::cp1251ToUtf8(getFileVersion(folder_.file("Device", "Gone.so"))), "нет данных");
}

// A field that takes Ctrl+E as "end of line", as the desktop's key scheme
// has its text fields do.
class EndOfLineField : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Accepting the ShortcutOverride for Ctrl+E claims the key before the window's shortcuts, so
    // Qt delivers it to keyPressEvent instead.
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride && isEndOfLine(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        // Ctrl+E moves the cursor to the end and is counted, so a test can tell whether the field
        // got the key.
        if (isEndOfLine(*event)) {
            end(false);
            ++endOfLineKeys;
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

public:
    // The number of Ctrl+E presses the field has handled.
    int endOfLineKeys = 0;

private:
    static bool isEndOfLine(const QKeyEvent& key) {
        return key.key() == Qt::Key_E && key.modifiers() == Qt::ControlModifier;
    }
};

// A text field on the page area of `window`, the window active and "12345"
// typed into the field; nothing when the window does not become active.
template <typename Field>
Field* typedFieldOnThePage(TForm1& window) {
    // The field is a child of the page area "PanelVIsual"; null is returned if the window does not
    // become active in time, and the callers assert on it.
    auto* field = new Field(window.findChild<QWidget*>(QStringLiteral("PanelVIsual")));
    field->show();
    QApplication::setActiveWindow(&window);
    field->setFocus();
    if (!QTest::qWaitForWindowActive(&window)) return nullptr;
    QTest::keyClicks(field, QStringLiteral("12345"));
    return field;
}

// With the cursor in a text field of a page, the program's shortcuts win
// over the field's own keys; a dialog's fields keep theirs.
TEST_F(MainWindowTest, TheProgramsShortcutsWinOverAPagesTextField) {
    struct Case {
        const char* keys;
        bool connected;  // what the shortcut finds
        std::function<bool(TForm1&)> done;
    };
    // Each case names a shortcut and how to tell it ran: Ctrl+E closes the window, Ctrl+D
    // disconnects the connected meter and F6 closes the port.
    const Case cases[] = {
        {"Ctrl+E", false, [](TForm1& w) { return !w.isVisible(); }},
        {"Ctrl+D", true, [](TForm1& w) { return !w.isMeterConnected(); }},
        {"F6", false, [](TForm1& w) { return !w.isPortOpen(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        auto window = makeWindow();
        window->openPort();
        if (c.connected) {
            window->connectMeter();
            ASSERT_TRUE(window->isMeterConnected());
        }
        auto* field = typedFieldOnThePage<EndOfLineField>(*window);
        ASSERT_NE(field, nullptr);
        field->setCursorPosition(1);
        const QKeySequence keys(QString::fromLatin1(c.keys));
        QTest::keySequence(field, keys);
        EXPECT_TRUE(c.done(*window));
        // The field saw nothing: no Ctrl+E counted, cursor still at 1, text unchanged.
        EXPECT_EQ(field->endOfLineKeys, 0);
        EXPECT_EQ(field->cursorPosition(), 1);
        EXPECT_EQ(field->text(), QStringLiteral("12345"));
    }

    // Copying stays the field's: Ctrl+C copies rather than starts a search.
    {
        auto window = makeWindow();
        window->openPort();
        ASSERT_TRUE(window->action("ConnectMeter")->isEnabled());
        auto* field = typedFieldOnThePage<QLineEdit>(*window);
        ASSERT_NE(field, nullptr);
        // Selects characters 1 to 3 of "12345", "234"; Ctrl+C must copy them and must not start a
        // search.
        field->setSelection(1, 3);
        QApplication::clipboard()->clear();
        QTest::keySequence(field, QKeySequence(QKeySequence::Copy));
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("234"));
        EXPECT_FALSE(window->isMeterConnected());
        EXPECT_TRUE(folder_.logLines("QuietDev:ConnectToDevice").empty());
    }

    // In a dialog over the window, the field keeps the key.
    auto window = makeWindow();
    // In a dialog the field keeps Ctrl+E: the cursor moves to the end, 5, and the window stays
    // open.
    QDialog dialog(window.get());
    auto* field = new EndOfLineField(&dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClicks(field, QStringLiteral("12345"));
    field->setCursorPosition(1);
    QTest::keySequence(field, QKeySequence(QStringLiteral("Ctrl+E")));
    EXPECT_EQ(field->endOfLineKeys, 1);
    EXPECT_EQ(field->cursorPosition(), 5);
    EXPECT_TRUE(window->isVisible());
}

// "Выход" during a search is not forgotten: like the close button, it closes
// the window once the search has ended, whether chosen by its key or its menu.
TEST_F(MainWindowTest, ExitDuringASearchClosesOnceTheSearchEnds) {
    struct Case {
        const char* how;
        std::function<void(TForm1&)> exit;
    };
    const Case cases[] = {
        {"Ctrl+E", [](TForm1& w) { QTest::keySequence(&w, QKeySequence(QStringLiteral("Ctrl+E"))); }},
        {"menu", [](TForm1& w) { w.action("Exit")->trigger(); }},
        {"close button", [](TForm1& w) { w.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto window = makeWindow();
        window->openPort();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        bool exitEnabledDuringSearch = false;
        bool visibleRightAfter = false;
        // Runs while the search waits for the timer tick, as the user's key would.
        QTimer::singleShot(0, window.get(), [&] {
            // An ASSERT inside the lambda returns only from the lambda; the checks after
            // connectMeter still run.
            ASSERT_TRUE(window->isSearching());
            exitEnabledDuringSearch = window->action("Exit")->isEnabled();
            c.exit(*window);
            visibleRightAfter = window->isVisible();
        });
        window->connectMeter();
        EXPECT_TRUE(exitEnabledDuringSearch);
        EXPECT_TRUE(visibleRightAfter);  // the search still ran
        EXPECT_EQ(folder_.logLines("QuietDev:ConnectToDevice").size(), 1u);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(window->isPortOpen());
        // The folder and its log are shared across the cases, so each case starts with an empty
        // log.
        folder_.clearLog();
    }
}

// A change of user rebuilds the menu for the new level and leaves its width
// and the page area where they were, though the new level's pages have
// other captions.
TEST_F(MainWindowTest, AChangeOfUserKeepsTheMenuWidth) {
    // From level 3 up, group B gets the wider B4 caption, so a level change can alter the captions
    // the menu width would follow.
    setenv("VARKELL_FAKE_WIDE_ITEM_LEVEL", "3", 1);
    const std::pair<int, int> sizes[] = {{640, 480}, {1280, 800}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width));
        auto window = makeWindow();
        window->resize(width, height);
        QApplication::processEvents();
        window->openPort();
        window->connectMeter();
        ASSERT_TRUE(window->isMeterConnected());
        QApplication::processEvents();
        auto* splitter = window->findChild<QSplitter*>(QStringLiteral("Splitter1"));
        auto* pageArea = window->findChild<QWidget*>(QStringLiteral("Panel1"));
        const int menuWidth = splitter->sizes().value(0);
        const int pageLeft = pageArea->mapTo(window.get(), QPoint(0, 0)).x();
        // Each change of user must leave both the splitter width and the page area's left edge
        // where they were.
        for (uint8_t level : {kLevelUser, kLevelSupervisor}) {
            gate_->level = level;
            window->action("ChangeUser")->trigger();
            QApplication::processEvents();
            EXPECT_EQ(splitter->sizes().value(0), menuWidth) << int(level);
            EXPECT_EQ(pageArea->mapTo(window.get(), QPoint(0, 0)).x(), pageLeft) << int(level);
        }
        // After the changes of user the page shown is A1.
        EXPECT_EQ(folder_.logLines("FakeVisual:OpenMenuPage").back(), "FakeVisual:OpenMenuPage A1");
        window->disconnectMeter();
    }
    unsetenv("VARKELL_FAKE_WIDE_ITEM_LEVEL");
}

// The check marks are saved into config.ini; when it cannot be read or
// written the user hears why, and the file stays as it was.
TEST_F(MainWindowTest, ProgramSettingsMarksThatCannotBeSavedAreReported) {
    const std::string config = folder_.file("", "config.ini");
    const std::string elsewhere = folder_.file("", "elsewhere.ini");
    struct Case {
        const char* name;
        const char* reason;
        std::function<void()> spoil;
        std::string watched;
    };
    // A comment line of 1 << 20, that is 1048576, 'x' characters makes the file too large to be
    // read.
    const std::string tooLarge = "[DllCheck]\r\n;" + std::string(1 << 20, 'x') + "\r\n";
    const Case cases[] = {
        {"link", "ссылка",
         [&] {
             std::filesystem::rename(config, elsewhere);
             std::filesystem::create_symlink(elsewhere, config);
         },
         elsewhere},
        {"too large", "слишком велик",
         [&] { std::ofstream(config, std::ios::binary | std::ios::trunc) << tooLarge; }, config},
    };
    for (const Case& c : cases) {
        auto window = makeWindow();
        c.spoil();
        const std::string before = contentOf(c.watched);
        test::shownMessages().clear();
        QDialog* dialog = window->programSettingsDialog();
        QTimer::singleShot(0, dialog, [dialog] {
            dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        });
        window->showProgramSettings();
        ASSERT_EQ(test::shownMessages().size(), 1u) << c.name;
        const std::string text = test::shownMessages()[0].text;
        EXPECT_EQ(test::shownMessages()[0].caption, "Ошибка!");
        // The message names config.ini and the reason, and the caption is "Ошибка!".
        EXPECT_NE(text.find(config), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_EQ(contentOf(c.watched), before) << c.name;
        // The window goes first, then config.ini, link or oversized file, is removed and
        // elsewhere.ini moved back, so the next case starts from a plain file.
        window.reset();
        std::filesystem::remove(config);
        if (std::filesystem::exists(elsewhere)) std::filesystem::rename(elsewhere, config);
    }
}

TEST_F(MainWindowTest, ClosingSavesIntoTheExistingFile) {
    {
        platform::IniFile ini;
        // A file with a section the program does not know, [Mine], which must survive the save on
        // close.
        ini.loadFromText("[DllCheck]\r\nQuietDev.so=0\r\n[Mine]\r\nKey=Value\r\n[FileIni]\r\nVersion=1\r\n"
                         "[Programm]\r\nSplash=1\r\n");
        ASSERT_TRUE(ini.save(folder_.file("", "config.ini")));
    }
    auto window = makeWindow();
    EXPECT_FALSE(window->deviceRows()[0].checked);  // [DllCheck] applied
    window->settings().exchange.waitTime = 777;
    window->openPort();
    // Closing closes the open port and writes the settings into the existing file, keeping every
    // other section and key.
    window->close();
    EXPECT_FALSE(window->isPortOpen());
    platform::IniFile saved;
    ASSERT_TRUE(saved.load(folder_.file("", "config.ini")));
    EXPECT_EQ(saved.readInteger("Settings", "WaitTime", 0), 777);
    EXPECT_EQ(saved.readInteger("DllCheck", "QuietDev.so", 2), 0);
    EXPECT_EQ(saved.readString("Mine", "Key", ""), "Value");
    EXPECT_EQ(saved.readInteger("FileIni", "Version", 0), 1);
}

TEST_F(MainWindowTest, ThePasswordNeverReachesTheSettingsFile) {
    // AlphaDev asks for an address and a password in the connect dialog.
    folder_.addFake("AlphaDev", "Device", "AlphaDev.so");  // asks for address and password
    auto window = makeWindow();
    window->openPort();
    TForm2* dialog = window->connectDialog();
    // singleShot(0) fills the dialog inside its exec; the password field must hide what is typed.
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->findChild<QLineEdit*>(QStringLiteral("EAdress"))->setText(QStringLiteral("300"));
        auto* password = dialog->findChild<QLineEdit*>(QStringLiteral("EPassword"));
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        password->setText(QStringLiteral("918273"));
        dialog->accept();
    });
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());
    // Cell 5 carries the logged-in supervisor's level.
    EXPECT_EQ(folder_.logLines("AlphaDev:ConnectToDevice"),
              std::vector<std::string>{"AlphaDev:ConnectToDevice 0,0,1,300,0,3,0,918273,0"});
    window->close();
    std::ifstream in(folder_.file("", "config.ini"));
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The password the device received must not appear in config.ini, while [Settings] shows the
    // file was written on close.
    EXPECT_EQ(text.find("918273"), std::string::npos);
    EXPECT_NE(text.find("[Settings]"), std::string::npos);
}

}  // namespace
}  // namespace varkell::host
