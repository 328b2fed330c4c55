// The program itself, started from a copy of the staged program folder with
// a stand-in users.so beside it that answers the login: the splash shows and
// closes before the login, the window has its saved size, and the settings
// are saved on close only after an accepted login.

#include <gtest/gtest.h>

#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/tests/test_support.h"
#include "platform/ini_file.h"

namespace varkell::host {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() {
        test::ensureApplication();
        folder_.addFile(std::string(VARKELL_STAGE) + "/Varkell_Professional", "",
                        "Varkell_Professional");
        folder_.addFile(std::string(HOST_FAKES_DIR) + "/users/users.so", "", "users.so");
        std::filesystem::permissions(folder_.file("", "Varkell_Professional"),
                                     std::filesystem::perms::owner_all);
    }

    void writeConfig(const std::string& text) {
        platform::IniFile ini;
        ini.loadFromText(text);
        ASSERT_TRUE(ini.save(folder_.file("", "config.ini")));
    }

    // Runs the program to its end; its exit code, or -1 when it had to be killed.
    // `asUser`: the program runs as that other user (through setpriv).
    int run(const std::map<QString, QString>& environment = {}, int asUser = -1) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VARKELL_FAKE_LOG"),
                   QString::fromStdString(folder_.path() + "calls.log"));
        env.insert(QStringLiteral("VARKELL_PORT_MAP"), QString::fromStdString(folder_.path() + "ports"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(folder_.path() + "config"));
        for (const auto& [name, value] : environment) env.insert(name, value);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString file = QString::fromStdString(folder_.file("", "Varkell_Professional"));
        if (asUser < 0) {
            program.start(file, {});
        } else {
            const QString id = QString::number(asUser);
            program.start(QStringLiteral("setpriv"),
                          {QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                           QStringLiteral("--clear-groups"), file});
        }
        if (!program.waitForStarted(10000)) return -2;
        if (!program.waitForFinished(120000)) {
            program.kill();
            program.waitForFinished();
            return -1;
        }
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -3;
    }

    test::ProgramFolder folder_;
};

TEST_F(ProgramTest, StartsWithTheSplashThenTheLoginInItsSavedSize) {
    // A size the 800 x 600 offscreen screen has room for.
    writeConfig("[Programm]\r\nSplash=0\r\nMainStyle=1\r\nMainWidth=712\r\nMainHeight=534\r\n");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(folder_.log(), (std::vector<std::string>{
                                 "Users:SplashShown",
                                 "Users:SplashClosed",
                                 "Users:AccessDialogBox Varkell Professional level=0 size=712x534 maximized=0",
                                 "Users:Closing Varkell Professional - (Администратор)",
                             }));
    platform::IniFile saved;
    ASSERT_TRUE(saved.load(folder_.file("", "config.ini")));
    EXPECT_EQ(saved.readInteger("Programm", "MainWidth", 0), 712);
    EXPECT_EQ(saved.readInteger("Programm", "MainHeight", 0), 534);
    EXPECT_EQ(saved.readInteger("FileIni", "Version", 0), 1);
}

TEST_F(ProgramTest, WithoutTheSplashAndMaximized) {
    writeConfig("[Programm]\r\nSplash=1\r\nMainStyle=3\r\n");
    ASSERT_EQ(run({{QStringLiteral("VARKELL_FAKE_USERS_LEVEL"), QStringLiteral("0")}}), 0);
    const std::vector<std::string> log = folder_.log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("Users:AccessDialogBox Varkell Professional level=0 size=", 0), 0u);
    EXPECT_NE(log[0].find("maximized=1"), std::string::npos);
    EXPECT_EQ(log[1], "Users:Closing Varkell Professional - (Пользователь)");
}

TEST_F(ProgramTest, ARefusedLoginEndsTheProgramWithoutSaving) {
    writeConfig("[Programm]\r\nSplash=1\r\nMainWidth=700\r\n[Mine]\r\nKey=Value\r\n");
    const std::string before = contentOf(folder_.file("", "config.ini"));
    ASSERT_EQ(run({{QStringLiteral("VARKELL_FAKE_USERS_RESULT"), QStringLiteral("0")}}), 0);
    EXPECT_EQ(folder_.log().size(), 1u);
    EXPECT_EQ(contentOf(folder_.file("", "config.ini")), before);
}

// A copy of the program folder that belongs to root, run by a normal user:
// the user's settings go to the user's own folder, starting from the
// program folder's settings without its chosen folders, and the program
// folder is left as it was.
TEST_F(ProgramTest, ARootOwnedCopyKeepsTheUsersSettingsInTheUsersFolder) {
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root and setpriv to run as another user";
    const uid_t nobody = 65534;
    writeConfig("[Programm]\r\nSplash=1\r\nMainStyle=1\r\nMainWidth=812\r\nMainHeight=604\r\n"
                "[Folders]\r\n*.tp=/root\r\n");
    // The administrator makes the first settings readable for every user.
    ASSERT_EQ(::chmod(folder_.file("", "config.ini").c_str(), 0644), 0);
    const std::string shared = contentOf(folder_.file("", "config.ini"));
    ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder_.file("", "Varkell_Professional").c_str(), 0755), 0);
    const std::string home = folder_.path() + "home";
    std::filesystem::create_directory(home);
    ASSERT_EQ(::chown(home.c_str(), nobody, nobody), 0);
    const std::string log = home + "/calls.log";
    ASSERT_EQ(run({{QStringLiteral("HOME"), QString::fromStdString(home)},
                   {QStringLiteral("XDG_CONFIG_HOME"), QString()},
                   {QStringLiteral("XDG_STATE_HOME"), QString()},
                   {QStringLiteral("VARKELL_FAKE_LOG"), QString::fromStdString(log)}},
                  nobody),
              0);
    EXPECT_NE(contentOf(log).find("Users:Closing Varkell Professional - (Администратор)"), std::string::npos)
        << contentOf(log);
    EXPECT_EQ(contentOf(folder_.file("", "config.ini")), shared);
    const std::string own = home + "/.config/Varkell/config.ini";
    platform::IniFile saved;
    ASSERT_TRUE(saved.load(own));
    EXPECT_EQ(saved.readInteger("Programm", "MainWidth", 0), 812);
    EXPECT_EQ(saved.readInteger("FileIni", "Version", 0), 1);
    EXPECT_EQ(saved.readString("Folders", "*.tp", ""), "");
    struct stat info {};
    ASSERT_EQ(::stat((home + "/.config/Varkell").c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, nobody);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, nobody);
    EXPECT_EQ(info.st_mode & 0777, 0600u);  // the user's alone

    // First settings the user may not read are told, not silently lost.
    std::filesystem::remove(own);
    ASSERT_EQ(::chmod(folder_.file("", "config.ini").c_str(), 0600), 0);
    std::filesystem::remove(log);
    ASSERT_EQ(run({{QStringLiteral("HOME"), QString::fromStdString(home)},
                   {QStringLiteral("XDG_CONFIG_HOME"), QString()},
                   {QStringLiteral("XDG_STATE_HOME"), QString()},
                   {QStringLiteral("VARKELL_FAKE_LOG"), QString::fromStdString(log)}},
                  nobody),
              0);
    const std::string path = folder_.file("", "config.ini");
    EXPECT_NE(contentOf(log).find("Users:Message Внимание!: Не удается прочитать файл " + path +
                                      ": нет прав на чтение. Это первые настройки программы для всех "
                                      "пользователей: попросите администратора разрешить их чтение: chmod go+r '" +
                                      path + "'. |  | Первые настройки программы взяты по умолчанию.\n"),
              std::string::npos)
        << contentOf(log);
}

// A config.ini someone else may have written (one the group may change,
// another user's) is not used: the program starts on the defaults (the
// splash shows, the window has the default size), tells why at start, and
// at exit leaves the file as it found it. A settings folder the group could
// write is made private again, and the user hears so.
TEST_F(ProgramTest, ASettingsFileSomeoneElseMayHaveWrittenIsToldNotUsedAndLeftAsItIs) {
    // What is checked here is what the program says and keeps. Under the
    // leak checker, a program that ends just after a start-up message now
    // and then has one of Qt's own painting threads still taking itself
    // down (a QThreadData Qt allocates): the other tests here keep checking
    // the program's own leaks.
    const std::map<QString, QString> withoutLeakCheck{
        {QStringLiteral("ASAN_OPTIONS"),
         qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=0")}};
    const std::string planted =
        "[Programm]\r\nSplash=1\r\nMainStyle=1\r\nMainWidth=712\r\nMainHeight=534\r\n"
        "[Port]\r\nPortNumber=7\r\n[Folders]\r\n*.tp=/home/other\r\n";
    struct Case {
        const char* name;
        mode_t mode;
        uid_t owner;
        const char* told;
    };
    const Case cases[] = {
        {"writable by the group", 0664, ::geteuid(), "доступен для записи группе или другим"},
        {"another user's", 0644, 65534, "принадлежит другому пользователю"},
    };
    const std::string path = folder_.file("", "config.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.owner != ::geteuid() && ::geteuid() != 0) continue;  // chown needs root
        fs::remove(path);
        std::ofstream(path, std::ios::binary) << planted;
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
        ASSERT_EQ(::chown(path.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
        folder_.clearLog();
        ASSERT_EQ(run(withoutLeakCheck), 0);
        const std::vector<std::string> log = folder_.log();
        ASSERT_GE(log.size(), 4u);
        EXPECT_EQ(log[0].rfind("Users:Message Внимание!: Не удается прочитать файл " + path + ": ", 0), 0u)
            << log[0];
        EXPECT_NE(log[0].find(c.told), std::string::npos) << log[0];
        EXPECT_NE(log[0].find("настройками по умолчанию"), std::string::npos) << log[0];
        EXPECT_NE(log[0].find("файл останется как есть"), std::string::npos) << log[0];
        // Nothing of it is used: the splash it switches off shows, the
        // window has the default size.
        EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.end()),
                  (std::vector<std::string>{
                      "Users:SplashShown",
                      "Users:SplashClosed",
                      "Users:AccessDialogBox Varkell Professional level=0 size=640x480 maximized=0",
                      "Users:Closing Varkell Professional - (Администратор)",
                  }));
        // Nor kept: the file is as it was, and nothing more was said at exit.
        EXPECT_EQ(contentOf(path), planted);
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_EQ(info.st_uid, c.owner);
    }

    fs::remove(path);
    const std::string settingsFolder = folder_.path() + "config/Varkell";
    fs::create_directories(settingsFolder);
    ASSERT_EQ(::chmod(settingsFolder.c_str(), 0775), 0);
    writeConfig("[Programm]\r\nSplash=1\r\n");
    folder_.clearLog();
    ASSERT_EQ(run(withoutLeakCheck), 0);
    const std::vector<std::string> messages = folder_.logLines("Users:Message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Папка " + settingsFolder + "/ была доступна для записи"), std::string::npos)
        << messages[0];
    EXPECT_NE(messages[0].find("могли быть изменены"), std::string::npos) << messages[0];
    struct stat info {};
    ASSERT_EQ(::stat(settingsFolder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Qt looks for its own plug-ins beside the program and reads a qt.conf there
// unless told otherwise: a Qt plug-in planted in the program folder, or a
// qt.conf there naming a folder that holds one, must never run, whatever
// the program folder holds. The stand-in users.so asks Qt for every image
// format it reads, which loads every image-format plug-in Qt takes.
TEST_F(ProgramTest, QtPluginsComeOnlyFromTheSystemsFolder) {
    const std::string marker = folder_.path() + "planted.log";
    const fs::path planted = PLANTED_IMAGE_PLUGIN;
    const fs::path system = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString();
    ASSERT_TRUE(fs::is_directory(system / "platforms")) << system;

    char pattern[] = "/tmp/varkell-planted-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path theirs = fs::path(pattern) / "plugins";
    enum class Plant { BesideTheProgram, ThroughQtConf };
    for (const Plant plant : {Plant::BesideTheProgram, Plant::ThroughQtConf}) {
        const char* name = plant == Plant::BesideTheProgram ? "imageformats/ beside the program" : "qt.conf";
        const fs::path program = folder_.path();
        fs::remove_all(program / "imageformats");
        fs::remove(program / "qt.conf");
        if (plant == Plant::BesideTheProgram) {
            fs::create_directories(program / "imageformats");
            fs::copy_file(planted, program / "imageformats" / planted.filename());
        } else {
            // A plug-in folder of the other user's, outside the program
            // folder, Qt would start with: the system's folders, and image
            // formats with the planted one among them.
            const fs::path plugins = theirs;
            fs::remove_all(plugins);
            fs::create_directories(plugins / "imageformats");
            for (const fs::directory_entry& entry : fs::directory_iterator(system)) {
                if (entry.path().filename() != "imageformats")
                    fs::create_directory_symlink(entry.path(), plugins / entry.path().filename());
            }
            fs::copy_file(planted, plugins / "imageformats" / planted.filename());
            std::ofstream(program / "qt.conf") << "[Paths]\nPlugins=" << plugins.string() << "\n";
        }
        fs::remove(marker);
        folder_.clearLog();
        ASSERT_EQ(run({{QStringLiteral("VARKELL_PLANTED_MARKER"), QString::fromStdString(marker)},
                       {QStringLiteral("VARKELL_FAKE_USERS_PROBE_IMAGES"), QStringLiteral("1")}}),
                  0)
            << name;
        const std::vector<std::string> probed = folder_.logLines("Users:ImageFormats");
        ASSERT_EQ(probed.size(), 1u) << name;
        EXPECT_NE(probed[0].find(" png"), std::string::npos) << name << ": " << probed[0];
        EXPECT_EQ(probed[0].find("varkellplanted"), std::string::npos) << name << ": " << probed[0];
        EXPECT_FALSE(fs::exists(marker)) << name << ": " << contentOf(marker);
    }
    fs::remove_all(pattern);
}

}  // namespace
}  // namespace varkell::host
