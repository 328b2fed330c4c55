// Start-up of the main window: the login through the user gate and through
// the real users.so, the caption per level, the change of user, the window
// state from config.ini, and the "about" box.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <functional>
#include <sstream>
#include <tuple>

#include "host/exe_info.h"
#include "host/form_about.h"
#include "host/form_config.h"
#include "host/main_window.h"
#include "host/page_menu.h"
#include "host/plugin_places.h"
#include "host/tests/test_support.h"
#include "outside/users/account_file.h"
#include "outside/users/password_hash.h"
#include "platform/chosen_folders.h"
#include "platform/ini_file.h"
#include "platform/user_dialogs.h"
#include "tests/support/russian_text.h"

namespace varkell::host {
namespace {

using test::ProgramFolder;

std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// Runs `act` on the next modal dialog once it shows.
void whenModalShows(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(QApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start(10);
}

class StartUpTest : public ::testing::Test {
protected:
    StartUpTest() {
        test::ensureApplication();
        test::shownMessages().clear();
        test::setMessageAnswer(VarkellAnswerOk);
        folder_.addQuietLibraries();
        writeConfig("");
    }

    void writeConfig(const std::string& programSection) {
        platform::IniFile ini;
        ini.loadFromText("[FileIni]\r\nVersion=1\r\n[DllCheck]\r\nQuietDev.so=1\r\n[Programm]\r\nSplash=1\r\n" +
                         programSection);
        ASSERT_TRUE(ini.save(configPath()));
    }
    std::string configPath() const { return folder_.file("", "config.ini"); }

    std::unique_ptr<TForm1> startWindow(int32_t result = kAccessAccepted,
                                        uint8_t level = kLevelSupervisor) {
        auto window = std::make_unique<TForm1>(folder_.path());
        gate_ = test::installUserGate(*window, result, level);
        window->show();
        started_ = window->startUp();
        return window;
    }

    ProgramFolder folder_;
    test::FakeUserGate* gate_ = nullptr;
    bool started_ = false;
};

TEST_F(StartUpTest, TheCaptionNamesTheLevelOfTheUser) {
    const std::pair<uint8_t, const char*> cases[] = {
        {0, "Varkell Professional - (Пользователь)"},
        {1, "Varkell Professional - (Оператор)"},
        {2, "Varkell Professional - (Администратор)"},
        {3, "Varkell Professional - (Супервизор)"},
    };
    for (const auto& [level, caption] : cases) {
        auto window = startWindow(kAccessAccepted, level);
        ASSERT_TRUE(started_) << int(level);
        EXPECT_EQ(window->windowTitle().toStdString(), caption);
        EXPECT_EQ(window->cells().userLevel, level);
        EXPECT_TRUE(window->cells().startupFinished);
        // What the host hands the library.
        EXPECT_EQ(gate_->lastTitle, "Varkell Professional");
        EXPECT_EQ(gate_->lastAccess.Level, 0);
        ASSERT_NE(gate_->lastAccess.Text1, nullptr);
        ASSERT_NE(gate_->lastAccess.Text2, nullptr);
        EXPECT_STREQ(gate_->lastAccess.Text1, "");
        EXPECT_STREQ(gate_->lastAccess.Text2, "");
        for (uint8_t byte : gate_->lastAccess.Reserved) EXPECT_EQ(byte, 0);
    }
}

TEST_F(StartUpTest, ARefusedLoginEndsWithoutSavingAnything) {
    const std::pair<int32_t, uint8_t> refusals[] = {
        {0, kLevelSupervisor},  // refused
        {2, kLevelSupervisor},  // any answer but 1
        {kAccessAccepted, 7},   // "accepted" with no user level
        {kAccessAccepted, 4},
    };
    for (const auto& [result, level] : refusals) {
        const std::string before = contentOf(configPath());
        auto window = startWindow(result, level);
        EXPECT_FALSE(started_) << result << "/" << int(level);
        EXPECT_TRUE(window->loginRefused());
        EXPECT_FALSE(window->cells().startupFinished);
        EXPECT_EQ(window->cells().userLevel, 0);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Varkell Professional"));
        window->resize(900, 700);
        window->close();
        EXPECT_EQ(contentOf(configPath()), before);
    }
}

TEST_F(StartUpTest, AChangeOfUserTakesTheNewLevelOnlyWhenAccepted) {
    auto window = startWindow(kAccessAccepted, kLevelAdministrator);
    gate_->level = kLevelOperator;
    window->action("ChangeUser")->trigger();
    EXPECT_EQ(gate_->lastAccess.Level, kLevelAdministrator);  // the current level goes in
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Varkell Professional - (Оператор)"));
    EXPECT_EQ(window->cells().userLevel, kLevelOperator);

    gate_->result = 0;
    window->action("ChangeUser")->trigger();
    gate_->result = kAccessAccepted;
    gate_->level = 9;
    window->action("ChangeUser")->trigger();
    EXPECT_EQ(gate_->logins, 4);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Varkell Professional - (Оператор)"));
    EXPECT_EQ(window->cells().userLevel, kLevelOperator);
    EXPECT_TRUE(folder_.logLines("FakeVisual:LoadVisualMenu").empty());  // no meter: caption only

    window->action("UserSettings")->trigger();
    EXPECT_EQ(gate_->settingsShown, 1);
}

TEST_F(StartUpTest, AChangeOfUserWithAMeterRebuildsThePagesFromTheFirst) {
    auto window = startWindow(kAccessAccepted, kLevelSupervisor);
    window->openPort();
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());
    window->pageMenu()->clickItem("B2");
    folder_.clearLog();
    gate_->level = kLevelUser;
    window->changeUser();
    EXPECT_EQ(folder_.logLines("FakeVisual:LoadVisualMenu"),
              std::vector<std::string>{"FakeVisual:LoadVisualMenu 0"});
    EXPECT_EQ(folder_.logLines("FakeVisual:OpenMenuPage"),
              std::vector<std::string>{"FakeVisual:OpenMenuPage A1"});
    EXPECT_EQ(window->pageMenu()->panelCount(), 2);
    window->disconnectMeter();
}

// Behind the splash and the login the window shows its bars only: the page
// title strip, the page menu and the splitter appear with the first plug-in.
TEST_F(StartUpTest, ThePageAreaWaitsForThePlugIn) {
    platform::IniFile ini;
    ini.loadFromText("[FileIni]\r\nVersion=1\r\n[DllCheck]\r\nQuietDev.so=1\r\n[Programm]\r\nSplash=0\r\n");
    ASSERT_TRUE(ini.save(configPath()));
    auto window = std::make_unique<TForm1>(folder_.path());
    gate_ = test::installUserGate(*window);
    const char* const parts[] = {"Splitter1", "InspectorBar1", "Label3", "Panel1"};
    auto shownParts = [&window, &parts] {
        std::vector<std::string> shown;
        for (const char* name : parts)
            if (window->findChild<QWidget*>(QString::fromLatin1(name))->isVisible()) shown.push_back(name);
        return shown;
    };
    std::vector<std::string> behindSplash{"not shown"};
    std::vector<std::string> behindLogin{"not shown"};
    whenModalShows([&](QWidget* splash) {
        behindSplash = shownParts();
        QTest::mouseClick(splash, Qt::LeftButton);
    });
    gate_->onLogin = [&] { behindLogin = shownParts(); };
    window->show();
    ASSERT_TRUE(window->startUp());
    EXPECT_EQ(behindSplash, std::vector<std::string>{});
    EXPECT_EQ(behindLogin, std::vector<std::string>{});
    EXPECT_EQ(shownParts(), std::vector<std::string>{});

    window->openPort();
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());
    EXPECT_EQ(shownParts(), (std::vector<std::string>{std::begin(parts), std::end(parts)}));
    window->disconnectMeter();
}

// The device libraries get the level of the start-up login with every
// search; a change of user changes the pages, not that level.
TEST_F(StartUpTest, TheSearchPassesTheLevelOfTheStartUpLogin) {
    auto window = startWindow(kAccessAccepted, kLevelSupervisor);
    gate_->level = kLevelUser;
    window->changeUser();
    ASSERT_EQ(window->cells().userLevel, kLevelUser);
    window->openPort();
    window->connectMeter();
    ASSERT_TRUE(window->isMeterConnected());
    const auto searches = folder_.logLines("QuietDev:ConnectToDevice");
    ASSERT_EQ(searches.size(), 1u);
    // The cells after the name: 0,0,high,address,0,level,...
    const QStringList cells = QString::fromStdString(searches[0]).section(' ', 1).split(',');
    ASSERT_GE(cells.size(), 6) << searches[0];
    EXPECT_EQ(cells[5].toInt(), kLevelSupervisor) << searches[0];
    EXPECT_EQ(folder_.logLines("FakeVisual:LoadVisualMenu"),
              std::vector<std::string>{"FakeVisual:LoadVisualMenu 0"});
    window->disconnectMeter();
}

TEST_F(StartUpTest, TheWindowTakesItsStateAndSizeFromTheSettings) {
    // A size the 800 x 600 offscreen screen has room for.
    writeConfig("MainStyle=1\r\nMainWidth=712\r\nMainHeight=534\r\n");
    {
        auto window = startWindow();
        EXPECT_EQ(window->size(), QSize(712, 534));
        EXPECT_FALSE(window->action("FullScreen")->isChecked());
        window->resize(700, 500);
        window->close();
        platform::IniFile saved;
        ASSERT_TRUE(saved.load(configPath()));
        EXPECT_EQ(saved.readInteger("Programm", "MainWidth", 0), 700);
        EXPECT_EQ(saved.readInteger("Programm", "MainHeight", 0), 500);
        EXPECT_EQ(saved.readInteger("Programm", "MainStyle", 0), 1);
    }
    auto again = startWindow();
    EXPECT_EQ(again->size(), QSize(700, 500));
    again->close();

    writeConfig("MainStyle=3\r\nMainWidth=300\r\nMainHeight=200\r\n");
    auto maximized = startWindow();
    EXPECT_TRUE(maximized->isMaximized());
    EXPECT_TRUE(maximized->action("FullScreen")->isChecked());
}

TEST_F(StartUpTest, AMaximisedSessionKeepsTheNormalSize) {
    writeConfig("MainStyle=3\r\nMainWidth=700\r\nMainHeight=500\r\n");
    const auto savedWindow = [&] {
        platform::IniFile saved;
        EXPECT_TRUE(saved.load(configPath()));
        return std::tuple(saved.readInteger("Programm", "MainStyle", 0),
                          saved.readInteger("Programm", "MainWidth", 0),
                          saved.readInteger("Programm", "MainHeight", 0));
    };
    {
        auto window = startWindow();
        ASSERT_TRUE(window->isMaximized());
        window->close();  // saved while maximised: the normal size stays
        EXPECT_EQ(savedWindow(), std::tuple(3, 700, 500));
    }
    auto window = startWindow();
    ASSERT_TRUE(window->isMaximized());
    window->action("FullScreen")->trigger();  // F12: back to the normal window
    QApplication::processEvents();
    EXPECT_FALSE(window->isMaximized());
    EXPECT_EQ(window->size(), QSize(700, 500));
    window->close();
    EXPECT_EQ(savedWindow(), std::tuple(1, 700, 500));
}

TEST_F(StartUpTest, ADamagedOrMissingSettingsFileGivesTheDefaults) {
    {
        const char junk[] = "\x00\xff[Programm\r\nMainWidth=abc\r\n\x01\x02=\r\n[Port]\r\nPortNumber=999\r\n";
        std::ofstream(configPath(), std::ios::binary | std::ios::trunc)
            << std::string(junk, sizeof junk - 1);
    }
    // Without a readable switch the splash shows: a click ends it.
    whenModalShows([](QWidget* splash) { QTest::mouseClick(splash, Qt::LeftButton); });
    auto window = startWindow();
    ASSERT_TRUE(started_);
    EXPECT_EQ(window->size(), QSize(640, 480));
    EXPECT_EQ(window->settings().port.PortNumber, 1);
    EXPECT_EQ(window->settings().exchange.waitTime, 500);
    window->close();

    std::filesystem::remove(configPath());
    whenModalShows([](QWidget* splash) { QTest::mouseClick(splash, Qt::LeftButton); });
    auto fresh = startWindow();
    ASSERT_TRUE(started_);
    EXPECT_EQ(fresh->size(), QSize(640, 480));
    fresh->close();
    platform::IniFile saved;
    ASSERT_TRUE(saved.load(configPath()));
    EXPECT_EQ(saved.readInteger("Programm", "MainWidth", 0), 640);
    EXPECT_EQ(saved.readInteger("FileIni", "Version", 0), 1);
}

TEST_F(StartUpTest, ASettingsFileThatIsALinkIsRefusedAtStartAndNothingIsSaidAtExit) {
    // config.ini planted as a link by another user of the folder: it is
    // neither read nor written through. The user hears so at start, with the
    // reason and that the session's settings are not kept, and nothing more
    // at exit.
    writeConfig("MainStyle=1\r\nMainWidth=900\r\nMainHeight=700\r\n");
    const std::string real = folder_.file("", "elsewhere.ini");
    std::filesystem::rename(configPath(), real);
    std::filesystem::create_symlink(real, configPath());
    const std::string before = contentOf(real);
    auto window = startWindow();
    ASSERT_TRUE(started_);
    ASSERT_EQ(test::shownMessages().size(), 1u);
    const std::string told = test::shownMessages()[0].text;
    EXPECT_EQ(test::shownMessages()[0].caption, "Внимание!");
    EXPECT_NE(told.find(configPath()), std::string::npos) << told;
    // The advice fits the reason: a link, not a folder without write rights.
    EXPECT_NE(told.find("ссылка"), std::string::npos) << told;
    EXPECT_NE(told.find("не будут сохранены"), std::string::npos) << told;
    EXPECT_EQ(varkell::test::latinWordsIn(told, {configPath(), "config.ini"}), "");
    EXPECT_NE(window->size(), QSize(900, 700));  // the linked file was not read
    EXPECT_EQ(window->configPath(), "");
    test::shownMessages().clear();
    window->resize(700, 500);
    window->close();
    EXPECT_TRUE(test::shownMessages().empty()) << test::shownMessages()[0].text;
    EXPECT_EQ(contentOf(real), before);
    EXPECT_TRUE(std::filesystem::is_symlink(configPath()));
}

// Nothing of the user's is written before the start is decided: a refused
// login leaves the user's settings folder without a copy of the program
// folder's settings.
TEST_F(StartUpTest, NoSettingsAreCopiedBeforeTheLogin) {
    char pattern[] = "/tmp/varkell-host-config-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string configHome = pattern;
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::string previousValue = previous ? previous : "";
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    writeConfig("MainWidth=700\r\nMainHeight=500\r\n");
    ASSERT_EQ(chown(folder_.path().c_str(), 65534, 65534), 0);

    auto window = startWindow(0);
    EXPECT_FALSE(started_);
    window->close();
    EXPECT_FALSE(std::filesystem::exists(configHome + "/Varkell/config.ini"));
    window.reset();
    window = startWindow();
    ASSERT_TRUE(started_);
    EXPECT_TRUE(std::filesystem::exists(configHome + "/Varkell/config.ini"));
    window->close();

    ASSERT_EQ(chown(folder_.path().c_str(), 0, 0), 0);
    if (previous) setenv("XDG_CONFIG_HOME", previousValue.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(configHome);
}

// A config.ini that is there but cannot be read holds the user's settings:
// the user hears so at start, and at exit it is replaced only on a "yes".
TEST_F(StartUpTest, ASettingsFileThatCannotBeReadIsToldAtStartAndKeptUnlessTheUserSays) {
    const std::string unreadable = "[Programm]\r\nMainWidth=900\r\n;" + std::string(1 << 20, 'x') + "\r\n";
    for (const int answer : {VarkellAnswerNo, VarkellAnswerYes}) {
        std::ofstream(configPath(), std::ios::binary | std::ios::trunc) << unreadable;
        test::shownMessages().clear();
        test::setMessageAnswer(answer);
        whenModalShows([](QWidget* splash) { QTest::mouseClick(splash, Qt::LeftButton); });
        auto window = startWindow();
        ASSERT_TRUE(started_);
        ASSERT_EQ(test::shownMessages().size(), 1u);
        const test::ShownMessage atStart = test::shownMessages()[0];
        EXPECT_NE(atStart.text.find(configPath()), std::string::npos) << atStart.text;
        EXPECT_NE(atStart.text.find("слишком велик"), std::string::npos) << atStart.text;
        EXPECT_EQ(varkell::test::latinWordsIn(atStart.text, {configPath()}), "") << atStart.text;
        EXPECT_EQ(contentOf(configPath()), unreadable);  // nothing replaced it meanwhile

        test::shownMessages().clear();
        window->close();
        ASSERT_EQ(test::shownMessages().size(), 1u);  // the question, and nothing else
        EXPECT_NE(test::shownMessages()[0].text.find(configPath()), std::string::npos);
        if (answer == VarkellAnswerNo) {
            EXPECT_EQ(contentOf(configPath()), unreadable);
        } else {
            platform::IniFile saved;
            ASSERT_TRUE(saved.load(configPath()));
            EXPECT_EQ(saved.readInteger("Programm", "MainWidth", 0), 640);
        }
    }
}

// A config.ini that could not be read and that the user agreed to replace
// gets the mode of a new settings file, not the one that made it unreadable.
TEST_F(StartUpTest, AnUnreadableSettingsFileTheUserReplacesGetsASettingsFileMode) {
    std::ofstream(configPath(), std::ios::binary | std::ios::trunc) << std::string((1 << 20) + 1, ';');
    ASSERT_EQ(chmod(configPath().c_str(), 0), 0);
    test::setMessageAnswer(VarkellAnswerYes);
    whenModalShows([](QWidget* splash) { QTest::mouseClick(splash, Qt::LeftButton); });
    auto window = startWindow();
    ASSERT_TRUE(started_);
    window->close();
    struct stat info {};
    ASSERT_EQ(stat(configPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    platform::IniFile saved;
    ASSERT_TRUE(saved.load(configPath()));
    EXPECT_EQ(saved.readInteger("FileIni", "Version", 0), 1);
}

// A private install keeps config.ini beside the program, in a folder others
// may read: the modem numbers and folders in it are the user's alone, as
// the journals are, whether the file is new or was written readable before.
TEST_F(StartUpTest, APrivateInstallWritesItsSettingsForTheUserAlone) {
    ASSERT_EQ(chmod(folder_.path().c_str(), 0755), 0);
    for (const bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "a new settings file" : "a settings file others could read");
        if (fresh) {
            std::filesystem::remove(configPath());
        } else {
            writeConfig("");
            ASSERT_EQ(chmod(configPath().c_str(), 0644), 0);
        }
        // Without a settings file the splash shows: a click ends it.
        if (fresh) whenModalShows([](QWidget* splash) { QTest::mouseClick(splash, Qt::LeftButton); });
        auto window = startWindow();
        ASSERT_TRUE(started_);
        window->settings().modem.numbers[0] = "89990001122";
        window->close();
        struct stat info {};
        ASSERT_EQ(stat(configPath().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        platform::IniFile saved;
        ASSERT_TRUE(saved.loadPrivate(configPath()));
        EXPECT_EQ(saved.readString("Modem", "ModemNumber0", ""), "89990001122");
    }
}

// A second user of a shared group: the user's settings folder was left
// writable by the group, and the other user put a port map of theirs in it
// (or the map folder is a link into a folder of theirs). Its COM links
// would send the meter's password to their line: no port of it is offered,
// and the user hears why and what to do, after the settings folder was
// made private again.
TEST_F(StartUpTest, APortMapSomeoneElseMayHaveMadeIsToldAtStartAndItsPortsAreNotOffered) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's folder needs chown";
    constexpr uid_t kNobody = 65534;
    char pattern[] = "/tmp/varkell-host-ports-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string configHome = pattern;
    const auto keep = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto previousConfigHome = keep("XDG_CONFIG_HOME");
    const auto previousMap = keep("VARKELL_PORT_MAP");
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    unsetenv("VARKELL_PORT_MAP");
    const std::string varkell = configHome + "/Varkell";
    const std::string ports = varkell + "/ports";
    const std::string theirs = configHome + "/theirs";
    const auto offered = [](TForm1& window) {
        QStringList names;
        auto* box = window.formConfig()->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        for (int i = 0; i < box->count(); ++i) names << box->itemText(i);
        return names;
    };
    const std::string closing =
        "\n\nЭто папка карты COM-портов: ссылка COM<номер> в ней указывает линию, по которой программа "
        "связывается со счетчиком и передает ему пароль, а чужая ссылка направила бы их на чужую линию. Пока "
        "папка не исправлена, программа не предлагает ни одного COM-порта.";

    std::filesystem::create_directory(varkell);
    ASSERT_EQ(chmod(varkell.c_str(), 0770), 0);
    std::filesystem::create_directory(ports);
    ASSERT_EQ(symlink("/dev/null", (ports + "/COM1").c_str()), 0);
    ASSERT_EQ(lchown((ports + "/COM1").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chown(ports.c_str(), kNobody, kNobody), 0);
    {
        auto window = startWindow();
        ASSERT_TRUE(started_);
        ASSERT_EQ(test::shownMessages().size(), 2u);
        EXPECT_EQ(test::shownMessages()[0].text.rfind("Папка " + varkell + "/ была доступна для записи группе", 0),
                  0u)
            << test::shownMessages()[0].text;
        EXPECT_EQ(test::shownMessages()[1].caption, "Внимание!");
        EXPECT_EQ(test::shownMessages()[1].text,
                  "Папка " + ports +
                      " не используется: папка принадлежит другому пользователю. Переименуйте или удалите ее "
                      "средствами системы и при необходимости создайте свою." + closing);
        EXPECT_TRUE(offered(*window).isEmpty()) << offered(*window).join(QLatin1Char(' ')).toStdString();
        window->close();
    }

    // The map folder as a link into a folder of theirs.
    std::filesystem::rename(ports, theirs);
    ASSERT_EQ(symlink(theirs.c_str(), ports.c_str()), 0);
    test::shownMessages().clear();
    {
        auto window = startWindow();
        ASSERT_TRUE(started_);
        ASSERT_EQ(test::shownMessages().size(), 1u);
        EXPECT_EQ(test::shownMessages()[0].text,
                  "Папка " + ports +
                      " не используется: на ее месте стоит символическая ссылка. Ссылка может вести в папку "
                      "другого пользователя: удалите ее (rm '" + ports +
                      "') и при необходимости создайте на ее месте свою папку." + closing);
        EXPECT_TRUE(offered(*window).isEmpty());
        window->close();
    }

    // The user's own map: its port is offered, and nothing is said.
    ASSERT_EQ(unlink(ports.c_str()), 0);
    ASSERT_EQ(mkdir(ports.c_str(), 0700), 0);
    ASSERT_EQ(symlink("/dev/null", (ports + "/COM1").c_str()), 0);
    test::shownMessages().clear();
    {
        auto window = startWindow();
        ASSERT_TRUE(started_);
        EXPECT_TRUE(test::shownMessages().empty()) << test::shownMessages()[0].text;
        EXPECT_TRUE(offered(*window).contains(QStringLiteral("COM1")));
        window->close();
    }

    if (previousConfigHome) setenv("XDG_CONFIG_HOME", previousConfigHome->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    if (previousMap) setenv("VARKELL_PORT_MAP", previousMap->c_str(), 1);
    std::filesystem::remove_all(configHome);
}

// Values the program cannot use (out of range, not a number, beyond 32
// bits): the user hears of each once at start with its value and the
// default used, and the file keeps the value until the user changes that
// setting.
TEST_F(StartUpTest, OutOfRangeSettingsAreToldAndKeptAsTheyWere) {
    platform::IniFile ini;
    ASSERT_TRUE(ini.load(configPath()));
    ini.writeString("Settings", "ConnectTip", "300");
    ini.writeString("Settings", "WaitTime", "70000");
    ini.writeString("Port", "PortNumber", "0");
    ini.writeString("Port", "BaudRate", "abc");
    ini.writeString("Modem", "WaitTimeNoCall", "99999999999");
    ASSERT_TRUE(ini.save(configPath()));
    auto window = startWindow();
    ASSERT_TRUE(started_);
    ASSERT_EQ(test::shownMessages().size(), 1u);
    const std::string text = test::shownMessages()[0].text;
    for (const char* line : {"[Settings] ConnectTip=300 (допустимо от 0 до 7) - используется 1",
                             "[Settings] WaitTime=70000 (допустимо от 0 до 65535) - используется 500",
                             "[Port] PortNumber=0 (допустимо от 1 до 255) - используется 1",
                             "[Port] BaudRate=abc (допустимо от 1 до 4000000) - используется 2400",
                             "[Modem] WaitTimeNoCall=99999999999 (допустимо от 0 до 3600) - используется 60"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    EXPECT_NE(text.find(configPath()), std::string::npos) << text;
    EXPECT_NE(text.find("останутся как были"), std::string::npos) << text;
    EXPECT_EQ(window->settings().exchange.connectTip, 1);
    EXPECT_EQ(window->settings().exchange.waitTime, 500);
    EXPECT_EQ(window->settings().port.BaudRate, 2400u);
    window->close();
    platform::IniFile saved;
    ASSERT_TRUE(saved.load(configPath()));
    EXPECT_EQ(saved.readString("Settings", "ConnectTip", ""), "300");
    EXPECT_EQ(saved.readString("Settings", "WaitTime", ""), "70000");
    EXPECT_EQ(saved.readString("Port", "PortNumber", ""), "0");
    EXPECT_EQ(saved.readString("Port", "BaudRate", ""), "abc");
    EXPECT_EQ(saved.readString("Modem", "WaitTimeNoCall", ""), "99999999999");

    // A setting the user changes is saved; the others stay as they were.
    test::shownMessages().clear();
    auto again = startWindow();
    EXPECT_EQ(test::shownMessages().size(), 1u);  // told again: the file still holds them
    again->settings().exchange.waitTime = 1500;
    again->close();
    ASSERT_TRUE(saved.load(configPath()));
    EXPECT_EQ(saved.readString("Settings", "WaitTime", ""), "1500");
    EXPECT_EQ(saved.readString("Settings", "ConnectTip", ""), "300");
}

// Two copies of the program on the same settings: the one that ends last
// does not undo what the other changed, and the window size one of them
// left alone stays as the other saved it.
TEST_F(StartUpTest, TwoCopiesAtOnceKeepEachOthersSettings) {
    writeConfig("MainStyle=1\r\nMainWidth=700\r\nMainHeight=500\r\n");
    auto first = startWindow();
    ASSERT_TRUE(started_);
    auto second = startWindow();
    ASSERT_TRUE(started_);
    first->settings().port.BaudRate = 9600;
    first->resize(720, 520);
    second->settings().exchange.waitTime = 1500;
    first->close();
    second->close();
    platform::IniFile saved;
    ASSERT_TRUE(saved.load(configPath()));
    EXPECT_EQ(saved.readInteger("Port", "BaudRate", 0), 9600);
    EXPECT_EQ(saved.readInteger("Settings", "WaitTime", 0), 1500);
    EXPECT_EQ(saved.readInteger("Programm", "MainWidth", 0), 720);
    EXPECT_EQ(saved.readInteger("Programm", "MainHeight", 0), 520);
    EXPECT_EQ(saved.readInteger("DllCheck", "QuietDev.so", 0), 1);
}

// The channel dialog's OK stores what the user chose there, even the very
// default that stood in for an unusable value; what they did not touch, or
// chose and then cancelled, keeps the file's value.
TEST_F(StartUpTest, ASettingTheUserChoosesInTheChannelDialogReplacesAnUnusableOne) {
    struct Case {
        const char* name;
        TFormConfig::Page page;
        std::function<void(TFormConfig*)> act;
        const char* connectTip;  // saved at exit
        const char* waitTime;
        bool toldAgain;
    };
    const auto clickKind = [](TFormConfig* dialog, const char* text) {
        for (QRadioButton* button : dialog->findChildren<QRadioButton*>())
            if (button->text() == QString::fromUtf8(text)) button->click();
    };
    const auto press = [](TFormConfig* dialog, const char* name) {
        dialog->findChild<QPushButton*>(QString::fromLatin1(name))->click();
    };
    const Case cases[] = {
        {"the default kind chosen", TFormConfig::KindPage,
         [&](TFormConfig* d) { clickKind(d, "Оптическая головка"); press(d, "Button1"); }, "1", "500", false},
        {"another page changed", TFormConfig::TimingPage,
         [&](TFormConfig* d) {
             auto* edit = d->findChild<QLineEdit*>(QStringLiteral("TEdit1"));
             edit->selectAll();
             QTest::keyClicks(edit, "700");
             press(d, "Button1");
         },
         "300", "700", true},
        {"OK alone", TFormConfig::KindPage, [&](TFormConfig* d) { press(d, "Button1"); }, "300", "70000",
         true},
        {"chosen, then cancelled", TFormConfig::KindPage,
         [&](TFormConfig* d) { clickKind(d, "Оптическая головка"); press(d, "Button2"); }, "300", "70000",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeConfig("");
        platform::IniFile ini;
        ASSERT_TRUE(ini.load(configPath()));
        ini.writeString("Settings", "ConnectTip", "300");
        ini.writeString("Settings", "WaitTime", "70000");
        ASSERT_TRUE(ini.save(configPath()));
        test::shownMessages().clear();
        auto window = startWindow();
        ASSERT_TRUE(started_);
        ASSERT_EQ(test::shownMessages().size(), 1u);
        TFormConfig* dialog = window->formConfig();
        QTimer::singleShot(0, dialog, [dialog, &c] { c.act(dialog); });
        window->showChannelDialog(c.page);
        window->close();
        platform::IniFile saved;
        ASSERT_TRUE(saved.load(configPath()));
        EXPECT_EQ(saved.readString("Settings", "ConnectTip", ""), c.connectTip);
        EXPECT_EQ(saved.readString("Settings", "WaitTime", ""), c.waitTime);

        test::shownMessages().clear();
        auto again = startWindow();
        EXPECT_EQ(test::shownMessages().size(), c.toldAgain ? 1u : 0u);
        again->close();
    }
}

// Settings written with old Mac line ends (a bare CR) are read like any other.
TEST_F(StartUpTest, ASettingsFileWithBareCarriageReturnsIsRead) {
    std::ofstream(configPath(), std::ios::binary | std::ios::trunc)
        << "[FileIni]\rVersion=1\r[DllCheck]\rQuietDev.so=1\r[Programm]\rSplash=1\r"
           "[Settings]\rConnectTip=4\rWaitTime=1234\r";
    auto window = startWindow();
    ASSERT_TRUE(started_);
    EXPECT_TRUE(test::shownMessages().empty());
    EXPECT_EQ(window->settings().exchange.connectTip, 4);
    EXPECT_EQ(window->settings().exchange.waitTime, 1234);
    EXPECT_EQ(window->formConfig()->kind(), 4);
    window->close();
    platform::IniFile saved;
    ASSERT_TRUE(saved.load(configPath()));
    EXPECT_EQ(saved.readInteger("Settings", "WaitTime", 0), 1234);
    EXPECT_EQ(saved.readInteger("DllCheck", "QuietDev.so", 0), 1);
}

// A program folder that is not the user's own (here another user's) holds
// nothing of the user's: config.ini is read and written in the user's own
// settings folder, the program folder's file only giving the first settings,
// without the folders chosen by whoever wrote it.
TEST_F(StartUpTest, AProgramFolderNotTheUsersOwnKeepsTheSettingsInTheUsersFolder) {
    char pattern[] = "/tmp/varkell-host-config-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string configHome = pattern;
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    const std::string previousValue = previous ? previous : "";
    setenv("XDG_CONFIG_HOME", configHome.c_str(), 1);
    writeConfig("MainWidth=700\r\nMainHeight=500\r\n[Folders]\r\n*.tp=/home/other/secret\r\n");
    const std::string shared = contentOf(configPath());
    ASSERT_EQ(chown(folder_.path().c_str(), 65534, 65534), 0);

    auto window = startWindow();
    ASSERT_TRUE(started_);
    const std::string own = configHome + "/Varkell/config.ini";
    EXPECT_EQ(window->configPath(), own);
    EXPECT_EQ(window->size(), QSize(700, 500));  // the program folder's settings, as defaults
    window->settings().exchange.waitTime = 1234;
    // A file dialog may write the user's file first: the first settings stay in it.
    platform::rememberChosenFolder("*.htm", configHome);
    window->close();

    EXPECT_EQ(contentOf(configPath()), shared);  // the shared file is never written
    platform::IniFile saved;
    ASSERT_TRUE(saved.load(own));
    EXPECT_EQ(saved.readInteger("Settings", "WaitTime", 0), 1234);
    EXPECT_EQ(saved.readInteger("Programm", "MainWidth", 0), 700);
    EXPECT_EQ(saved.readString("Folders", "*.tp", ""), "");
    EXPECT_EQ(saved.readString("Folders", "*.htm", ""), configHome);
    struct stat info {};
    ASSERT_EQ(stat((configHome + "/Varkell").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    ASSERT_EQ(chown(folder_.path().c_str(), 0, 0), 0);
    if (previous) setenv("XDG_CONFIG_HOME", previousValue.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(configHome);
}

// Whoever may change a plug-in folder, a library in it, users.so or the
// program folder runs code as the user: none of them is loaded, and the user
// hears of each place once at start, with the command that mends it.
TEST_F(StartUpTest, PlacesOthersMayChangeAreRefusedAndToldOnceAtStart) {
    const uid_t nobody = 65534;
    const gid_t nogroup = 65534;  // the group of the user nobody: shared
    folder_.addFake("QuietDev", "Device", "AlphaDev.so");
    folder_.addFake("AlphaProto", "Protocol", "BetaProto.so");
    const std::string device = folder_.file("", "Device");
    const std::string planted = folder_.file("Device", "AlphaDev.so");
    const std::string protocol = folder_.file("", "Protocol");
    const std::string groupLibrary = folder_.file("Protocol", "BetaProto.so");
    ASSERT_EQ(chown(device.c_str(), 0, nogroup), 0);
    ASSERT_EQ(chmod(device.c_str(), 0775), 0);
    ASSERT_EQ(chmod(planted.c_str(), 0666), 0);
    ASSERT_EQ(chown(groupLibrary.c_str(), 0, nogroup), 0);
    ASSERT_EQ(chmod(groupLibrary.c_str(), 0664), 0);
    // A folder another user renamed into place.
    ASSERT_EQ(chown(protocol.c_str(), nobody, nogroup), 0);
    auto window = startWindow();
    ASSERT_TRUE(started_);
    ASSERT_EQ(test::shownMessages().size(), 1u);
    const std::string text = test::shownMessages()[0].text;
    const std::pair<std::string, std::string> told[] = {
        {device, "запись разрешена группе nogroup. Исправьте: chmod g-w '" + device + "'"},
        {planted, "запись разрешена всем пользователям. Исправьте: chmod o-w '" + planted + "'"},
        {protocol, "владелец - другой пользователь (nobody). Попросите администратора сделать владельцем '" +
                        protocol + "' root или вас"},
        {groupLibrary, "запись разрешена группе nogroup. Исправьте: chmod g-w '" + groupLibrary + "'"},
    };
    for (const auto& [named, reason] : told) {
        EXPECT_NE(text.find(named + ": " + reason), std::string::npos) << named << "\n" << text;
        // Each place once, not with every library in it.
        EXPECT_EQ(text.find(named + ": ", text.find(named + ": ") + 1), std::string::npos) << text;
    }
    EXPECT_NE(text.find("не загружаются"), std::string::npos) << text;
    EXPECT_EQ(window->deviceRows().size(), 0u);  // Device/ itself is refused

    // Put right, nothing is said and everything loads.
    ASSERT_EQ(chmod(device.c_str(), 0755), 0);
    ASSERT_EQ(chmod(planted.c_str(), 0644), 0);
    ASSERT_EQ(chown(protocol.c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(groupLibrary.c_str(), 0644), 0);
    window->close();
    test::shownMessages().clear();
    auto again = startWindow();
    EXPECT_TRUE(test::shownMessages().empty());
    EXPECT_EQ(again->deviceRows().size(), 2u);
}

// The help pages are shown as the program's own: a help folder or a page
// another user may change, or a link out of the folder, is named at start
// like the plug-in folders (and such pages are never shown).
TEST_F(StartUpTest, HelpPlacesOthersMayChangeAreToldOnceAtStart) {
    const gid_t nogroup = 65534;  // the group of the user nobody: shared
    const std::string help = folder_.file("", "help");
    const std::string guide = folder_.file("help", "help.html");
    const std::string faq = folder_.file("help", "faq.html");
    const std::string linked = folder_.file("help", "HELP FAKE.html");
    const std::string outside = folder_.file("", "outside.html");
    for (const std::string& page : {guide, faq, outside}) std::ofstream(page) << "<html><body>Справка</body></html>";
    ASSERT_EQ(symlink(outside.c_str(), linked.c_str()), 0);
    ASSERT_EQ(chown(help.c_str(), 0, nogroup), 0);
    ASSERT_EQ(chmod(help.c_str(), 0775), 0);
    ASSERT_EQ(chmod(guide.c_str(), 0666), 0);
    auto window = startWindow();
    ASSERT_TRUE(started_);
    ASSERT_EQ(test::shownMessages().size(), 1u);
    const std::string text = test::shownMessages()[0].text;
    EXPECT_EQ(text.rfind("Папку справки или ее страницы могут изменить другие пользователи:\n", 0), 0u) << text;
    const std::pair<std::string, std::string> told[] = {
        {help, "запись разрешена группе nogroup. Исправьте: chmod g-w '" + help + "'"},
        {guide, "запись разрешена всем пользователям. Исправьте: chmod o-w '" + guide + "'"},
        {linked, "ссылка на " + outside + " вне папки справки"},
    };
    for (const auto& [named, reason] : told) {
        EXPECT_NE(text.find(named + ": " + reason), std::string::npos) << named << "\n" << text;
        EXPECT_EQ(text.find(named + ": ", text.find(named + ": ") + 1), std::string::npos) << text;
    }
    EXPECT_EQ(text.find(faq + ": "), std::string::npos) << text;  // named with its folder only
    EXPECT_NE(text.find("страницы из этих мест не показываются"), std::string::npos) << text;
    EXPECT_EQ(text.find("модули"), std::string::npos) << text;
    window->close();

    // Put right, nothing is said.
    ASSERT_EQ(chmod(help.c_str(), 0755), 0);
    ASSERT_EQ(chmod(guide.c_str(), 0644), 0);
    ASSERT_EQ(unlink(linked.c_str()), 0);
    test::shownMessages().clear();
    auto again = startWindow();
    EXPECT_TRUE(test::shownMessages().empty());
}

// users.so and the program folder are checked like the plug-ins: a users.so
// another may change is never loaded, and without it the program does not
// start (no login that someone else's code could answer).
TEST_F(StartUpTest, AUsersLibraryOthersMayChangeIsRefusedAndTheProgramEnds) {
    const std::string users = folder_.file("", "users.so");
    folder_.addFile(USERS_LIBRARY, "", "users.so");
    struct Case {
        const char* name;
        std::string path;  // what is made changeable
        uid_t owner;
        gid_t group;
        mode_t mode;
        std::string told;
    };
    const std::string program = folder_.path().substr(0, folder_.path().size() - 1);
    const Case cases[] = {
        {"group-writable users.so", users, 0, 65534, 0664,
         users + ": запись разрешена группе nogroup. Исправьте: chmod g-w '" + users + "'"},
        {"another user's users.so", users, 65534, 65534, 0644,
         users + ": владелец - другой пользователь (nobody). Попросите администратора сделать владельцем '" +
             users + "' root или вас"},
        {"group-writable program folder", program, 0, 65534, 0775,
         program + ": запись разрешена группе nogroup. Исправьте: chmod g-w '" + program + "'"},
    };
    EXPECT_EQ(programPlaceRefusal(folder_.path()), "");
    for (const Case& c : cases) {
        struct stat before {};
        ASSERT_EQ(stat(c.path.c_str(), &before), 0);
        ASSERT_EQ(chown(c.path.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(chmod(c.path.c_str(), c.mode), 0);
        test::shownMessages().clear();
        auto window = std::make_unique<TForm1>(folder_.path());
        window->show();
        EXPECT_FALSE(window->startUp()) << c.name;
        ASSERT_EQ(test::shownMessages().size(), 2u) << c.name;
        EXPECT_NE(test::shownMessages()[0].text.find(c.told), std::string::npos)
            << c.name << "\n" << test::shownMessages()[0].text;
        EXPECT_NE(test::shownMessages()[1].text.find("Не удалось загрузить библиотеку пользователей " + users),
                  std::string::npos) << test::shownMessages()[1].text;
        EXPECT_FALSE(test::isLoaded(users)) << c.name;
        // The program itself decides this before Qt is up and does not start.
        const std::string refusal = programPlaceRefusal(folder_.path());
        EXPECT_NE(refusal.find(c.told), std::string::npos) << c.name << "\n" << refusal;
        EXPECT_NE(refusal.find("Без библиотеки пользователей users.so программа не запускается."),
                  std::string::npos) << refusal;
        window->close();
        ASSERT_EQ(chown(c.path.c_str(), before.st_uid, before.st_gid), 0);
        ASSERT_EQ(chmod(c.path.c_str(), before.st_mode & 07777), 0);
    }
}

TEST(OsReleaseTest, TheSystemIsNamedByItsPrettyName) {
    const std::pair<const char*, const char*> cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"ID=alpine\r\nPRETTY_NAME='Alpine Linux v3.19'\r\n", "Alpine Linux v3.19"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "Say \"hi\""},
        {"NAME=Plain\n", "Plain"},
        {"", "Unknown"},
        {"garbage without keys", "Unknown"},
    };
    for (const auto& [text, name] : cases) EXPECT_EQ(osNameFromOsReleaseText(text), name) << text;
    EXPECT_EQ(osNameFromOsRelease("/nonexistent/os-release"), "Unknown");
}

TEST_F(StartUpTest, TheAboutBoxShowsTheVersionTexts) {
    auto window = startWindow();
    QString label;
    QString memo;
    whenModalShows([&](QWidget* dialog) {
        label = dialog->findChild<QLabel*>(QStringLiteral("Label1"))->text();
        memo = dialog->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
        dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    });
    window->action("About")->trigger();
    const TExeInfo info = programInfo();
    EXPECT_EQ(label, QStringLiteral("Varkell Professional\nВерсия ") +
                         QString::fromStdString(info.ProductVersion));
    const QStringList lines = memo.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Varkell_Professional (C) Varkell"));
    EXPECT_EQ(lines[1], QStringLiteral("Версия exe-файла: ") + QString::fromStdString(info.FileVersion));
    EXPECT_EQ(lines[4], QStringLiteral("Текущая операционная система: ") +
                            QString::fromStdString(osNameFromOsRelease("/etc/os-release")));
}

// The real users.so behind the host, with the account store in a temporary file.
class RealUsersTest : public StartUpTest {
protected:
    RealUsersTest() {
        store_ = folder_.path() + "users";
        folder_.addFile(USERS_LIBRARY, "", "users.so");
        setenv("VARKELL_USERS_FILE", store_.c_str(), 1);
    }
    ~RealUsersTest() override { setenv("VARKELL_USERS_FILE", test::safeUsersFile().c_str(), 1); }

    void writeTeam() {
        const std::string hash = users::hashPassword(kPassword).value();
        std::ofstream(store_, std::ios::binary)
            << users::formatAccounts({{"boss", kLevelSupervisor, hash},
                                      {"admin", kLevelAdministrator, hash}});
    }

    std::unique_ptr<TForm1> startWithTheLibrary() {
        auto window = std::make_unique<TForm1>(folder_.path());
        window->show();
        started_ = window->startUp();
        return window;
    }

    static void typeInto(QWidget* dialog, const char* edit, const QString& text) {
        auto* line = dialog->findChild<QLineEdit*>(QString::fromLatin1(edit));
        ASSERT_NE(line, nullptr) << edit;
        line->clear();
        QTest::keyClicks(line, text);
    }
    static void logIn(QWidget* dialog, const QString& name, const QString& password) {
        typeInto(dialog, "editUserName", name);
        typeInto(dialog, "editPassword", password);
        dialog->findChild<QPushButton*>(QStringLiteral("buttonOk"))->click();
    }

    static constexpr const char* kPassword = "correct horse battery";
    std::string store_;
};

TEST_F(RealUsersTest, AnAdministratorLogsIn) {
    writeTeam();
    whenModalShows([](QWidget* dialog) {
        logIn(dialog, QStringLiteral("admin"), QString::fromLatin1(kPassword));
    });
    auto window = startWithTheLibrary();
    EXPECT_TRUE(started_);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Varkell Professional - (Администратор)"));
    EXPECT_EQ(window->cells().userLevel, kLevelAdministrator);
    // Nothing of the password is in the store, only its hash.
    EXPECT_EQ(contentOf(store_).find(kPassword), std::string::npos);
}

TEST_F(RealUsersTest, ThreeWrongPasswordsEndTheProgram) {
    writeTeam();
    const std::string storeBefore = contentOf(store_);
    const std::string configBefore = contentOf(configPath());
    int tries = 0;
    std::function<void(QWidget*)> wrong = [&](QWidget* dialog) {
        ++tries;
        logIn(dialog, QStringLiteral("boss"), QStringLiteral("not the password"));
        if (tries < 3) whenModalShows(wrong);
    };
    whenModalShows(wrong);
    auto window = startWithTheLibrary();
    EXPECT_EQ(tries, 3);
    EXPECT_FALSE(started_);
    // The user is told why before the program ends.
    ASSERT_EQ(test::shownMessages().size(), 1u);
    EXPECT_NE(test::shownMessages()[0].text.find("введены три раза. Вход не выполнен."), std::string::npos);
    window->close();
    EXPECT_EQ(contentOf(configPath()), configBefore);
    EXPECT_EQ(contentOf(store_), storeBefore);
}

TEST_F(RealUsersTest, ADamagedStoreIsRefusedAndKept) {
    const std::string damaged = "this is no account store\n";
    std::ofstream(store_, std::ios::binary) << damaged;
    test::setMessageAnswer(VarkellAnswerNo);  // keep the damaged file where it is
    auto window = startWithTheLibrary();
    EXPECT_FALSE(started_);
    ASSERT_EQ(test::shownMessages().size(), 1u);
    EXPECT_EQ(test::shownMessages()[0].caption, "Ошибка!");
    EXPECT_NE(test::shownMessages()[0].text.find("поврежден"), std::string::npos);
    EXPECT_NE(test::shownMessages()[0].text.find(store_), std::string::npos);
    EXPECT_EQ(contentOf(store_), damaged);
    int storeFiles = 0;  // no copy set aside without consent
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
        storeFiles += entry.path().filename().string().rfind("users", 0) == 0 &&
                              entry.path().filename() != "users.so"
                          ? 1
                          : 0;
    EXPECT_EQ(storeFiles, 1);
}

}  // namespace
}  // namespace varkell::host
