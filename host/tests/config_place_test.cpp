// Which config.ini the program reads and writes back: only a file no one
// but the user can have written, in a folder no one else may write; and at
// exit only what this run changed, over the file as it is then.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "host/config_file.h"
#include "platform/ini_file.h"

namespace varkell::host {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class ConfigPlaceTest : public ::testing::Test {
protected:
    ConfigPlaceTest() {
        char pattern[] = "/tmp/config_place_XXXXXX";
        root_ = mkdtemp(pattern);
        program_ = root_ + "/program/";
        home_ = root_ + "/home";
        fs::create_directories(program_);
        fs::create_directories(home_);
        seams_.user = ::geteuid();
        seams_.environment = [this](const char* name) {
            return std::string(name) == "HOME" ? home_ : std::string();
        };
        seams_.canWrite = [this](const std::string&) { return programFolderIsOwn_; };
    }
    ~ConfigPlaceTest() override { fs::remove_all(root_); }

    // The user's config.ini: beside the program in the user's own program
    // folder, else in the user's settings folder.
    std::string userFile() const {
        return programFolderIsOwn_ ? program_ + "config.ini" : home_ + "/.config/Varkell/config.ini";
    }

    static void write(const std::string& path, const std::string& text, mode_t mode) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }

    std::string root_;
    std::string program_;
    std::string home_;
    bool programFolderIsOwn_ = true;
    platform::UserPlaceSeams seams_;
};

const std::string kTheirs =
    "[Settings]\r\nConnectTip=3\r\n[Port]\r\nPortNumber=7\r\nBaudRate=9600\r\n"
    "[Modem]\r\nModemNumber0=89990001122\r\n[Folders]\r\n*.tp=/home/other\r\n";

// A file that someone else may have written is neither read nor kept, in
// the user's own program folder (a private install) as in the user's
// settings folder; the user hears the reason, what to do, and that the run
// has the defaults and keeps nothing. The file stays as it is.
TEST_F(ConfigPlaceTest, ASettingsFileSomeoneElseMayHaveWrittenIsRefusedAndLeftAsItIs) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> plant;
        const char* told;  // after "<path>: "; nullptr: the file is the user's and is read
        bool needsRoot = false;
    };
    const char* const writable =
        "файл доступен для записи группе или другим пользователям. Запретите запись группе и другим (chmod 600) "
        "или удалите файл.";
    const auto plain = [](mode_t mode) {
        return [mode](const std::string& path) { write(path, kTheirs, mode); };
    };
    const std::string elsewhere = root_ + "/elsewhere.ini";
    const Case cases[] = {
        {"the user's own file", plain(0600), nullptr},
        {"the user's own file others may read", plain(0644), nullptr},
        {"another user's file",
         [](const std::string& path) {
             write(path, kTheirs, 0644);
             ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
         },
         "файл принадлежит другому пользователю. Файл должен принадлежать пользователю, запустившему "
         "программу: удалите или переместите его средствами системы.",
         true},
        {"writable by the group", plain(0664), writable},
        {"writable by others", plain(0606), writable},
        {"a second hard link",
         [&](const std::string& path) {
             write(elsewhere, kTheirs, 0600);
             fs::create_hard_link(elsewhere, path);
         },
         "у файла есть другие имена (жесткие ссылки), запись изменила бы и их. Удалите этот файл средствами "
         "системы: программа создаст новый."},
        {"a symbolic link",
         [&](const std::string& path) {
             write(elsewhere, kTheirs, 0600);
             fs::create_symlink(elsewhere, path);
         },
         "на месте файла или его папки стоит символическая ссылка. Ссылки здесь не допускаются: замените "
         "ссылку обычным файлом или папкой."},
        // Nobody chose it: it is to be taken away, not "chosen" again.
        {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "это не обычный файл (устройство, канал или сокет). Удалите или переместите это средствами системы: "
         "на этом месте программа хранит свой файл."},
        {"a folder", [](const std::string& path) { fs::create_directory(path); },
         "на месте файла стоит папка. Удалите или переместите это средствами системы: на этом месте программа "
         "хранит свой файл."},
    };
    for (const bool own : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (own ? " beside the program" : " in the settings folder"));
            if (c.needsRoot && ::geteuid() != 0) continue;  // chown
            programFolderIsOwn_ = own;
            fs::remove_all(program_);
            fs::remove_all(home_);
            fs::remove(elsewhere);
            fs::create_directories(program_);
            fs::create_directories(home_ + "/.config/Varkell");
            ASSERT_EQ(::chmod((home_ + "/.config/Varkell").c_str(), 0700), 0);
            const std::string path = userFile();
            c.plant(path);
            struct stat before {};
            ASSERT_EQ(::lstat(path.c_str(), &before), 0);
            const std::string content = fs::is_regular_file(fs::symlink_status(path)) ? contentOf(path) : "";

            const ConfigPlace place = configPlaceFor(program_, seams_);
            platform::IniFile ini;
            std::string error;
            EXPECT_TRUE(loadConfigFile(ini, place, &error)) << error;
            ConnectionSettings settings;
            loadConnectionSettings(ini, settings);
            if (c.told == nullptr) {
                EXPECT_EQ(place.path, path);
                EXPECT_EQ(place.problem, "");
                EXPECT_EQ(settings.port.PortNumber, 7);
                continue;
            }
            EXPECT_EQ(place.path, "");  // nothing is kept at exit
            EXPECT_EQ(place.defaultsPath, "");
            EXPECT_EQ(place.problem, "Не удается прочитать файл " + path + ": " + c.told +
                                         "\n\nПрограмма работает с настройками по умолчанию; настройки этого "
                                         "сеанса не будут сохранены, а файл останется как есть.");
            EXPECT_EQ(settings.port.PortNumber, 1);
            EXPECT_EQ(settings.exchange.connectTip, 1);
            EXPECT_EQ(settings.modem.numbers[0], "");
            EXPECT_EQ(ini.keys("Folders").size(), 0u);
            struct stat after {};
            ASSERT_EQ(::lstat(path.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_uid, before.st_uid);
            if (!content.empty()) EXPECT_EQ(contentOf(path), content);
        }
    }
}

// A program folder that is not the user's (a system-wide install) gives the
// user's first settings from its config.ini only when others cannot have
// changed that file; the user's own settings are kept either way.
TEST_F(ConfigPlaceTest, AProgramFolderFileOthersMayChangeGivesNoFirstSettings) {
    programFolderIsOwn_ = false;
    for (const mode_t mode : {0644, 0664, 0646}) {
        SCOPED_TRACE(mode);
        write(program_ + "config.ini", kTheirs, mode);
        const ConfigPlace place = configPlaceFor(program_, seams_);
        EXPECT_EQ(place.path, userFile());
        platform::IniFile ini;
        ASSERT_TRUE(loadConfigFile(ini, place));
        if (mode == 0644) {
            EXPECT_EQ(place.defaultsPath, program_ + "config.ini");
            EXPECT_EQ(place.problem, "");
            EXPECT_EQ(ini.readInteger("Port", "PortNumber", 0), 7);
            EXPECT_EQ(ini.keys("Folders").size(), 0u);  // never another user's folders
        } else {
            // The file every user reads: never chmod 600, but no write for others.
            const std::string path = program_ + "config.ini";
            EXPECT_EQ(place.defaultsPath, "");
            EXPECT_EQ(place.problem, "Не удается прочитать файл " + path +
                                         ": файл доступен для записи группе или другим пользователям. " +
                                         "Исправьте: chmod go-w '" + path +
                                         "'.\n\nПервые настройки программы взяты по умолчанию.");
            EXPECT_EQ(ini.readInteger("Port", "PortNumber", 0), 0);
        }
    }
    // Root's file, for a user who is not root: the administrator mends it.
    if (::geteuid() != 0) return;  // chown
    seams_.user = kNobody;
    fs::create_directories(home_ + "/.config/Varkell");
    fs::create_directories(home_ + "/.local/state/Varkell");
    for (const char* folder : {"", "/.config", "/.config/Varkell", "/.local", "/.local/state", "/.local/state/Varkell"}) {
        ASSERT_EQ(::chown((home_ + folder).c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod((home_ + folder).c_str(), 0700), 0);
    }
    write(program_ + "config.ini", kTheirs, 0664);
    const ConfigPlace place = configPlaceFor(program_, seams_);
    EXPECT_EQ(place.problem, "Не удается прочитать файл " + program_ +
                                 "config.ini: файл доступен для записи группе или другим пользователям. Попросите "
                                 "администратора исправить это: chmod go-w '" + program_ +
                                 "config.ini'.\n\nПервые настройки программы взяты по умолчанию.");
}

// A settings folder group or others could write is made private again, and
// the user hears that its files may be someone else's work; each file in it
// then meets the same rule as ever.
TEST_F(ConfigPlaceTest, ASettingsFolderOthersCouldWriteIsMadePrivateAndTold) {
    const std::string folder = home_ + "/.config/Varkell";
    for (const bool own : {false, true}) {
        for (const mode_t fileMode : {0600, 0664}) {
            SCOPED_TRACE(std::string(own ? "own program folder " : "system-wide install ") +
                         std::to_string(fileMode));
            programFolderIsOwn_ = own;
            fs::create_directories(folder);
            ASSERT_EQ(::chmod(folder.c_str(), 0775), 0);
            write(userFile(), kTheirs, fileMode);
            const ConfigPlace place = configPlaceFor(program_, seams_);
            EXPECT_EQ(modeOf(folder), 0700u);
            EXPECT_NE(place.notice.find(folder + "/"), std::string::npos) << place.notice;
            EXPECT_NE(place.notice.find("могли быть изменены"), std::string::npos) << place.notice;
            EXPECT_EQ(place.path.empty(), fileMode != 0600) << place.problem;

            // Once private, nothing more is said.
            EXPECT_EQ(configPlaceFor(program_, seams_).notice, "");
            fs::remove(userFile());
        }
    }
    // No settings folder yet: none is made for the sake of a check.
    fs::remove_all(home_ + "/.config");
    programFolderIsOwn_ = true;
    EXPECT_EQ(configPlaceFor(program_, seams_).notice, "");
    EXPECT_FALSE(fs::exists(home_ + "/.config"));
}

// Two copies of the program run at once: each writes at exit only what it
// changed, over the file as it is then, so neither undoes the other.
TEST_F(ConfigPlaceTest, TwoRunsAtOnceKeepEachOthersChanges) {
    const std::string path = userFile();
    write(path,
          "[Settings]\r\nWaitTime=500\r\nConnectTip=abc\r\n[Port]\r\nBaudRate=2400\r\n"
          "[Programm]\r\nMainWidth=700\r\n[Mine]\r\nKey=kept\r\n",
          0600);
    const ConfigPlace place = configPlaceFor(program_, seams_);
    ASSERT_EQ(place.path, path);
    const auto start = [&] {
        platform::IniFile ini;
        EXPECT_TRUE(loadConfigFile(ini, place));
        SessionSettings settings;
        loadConnectionSettings(ini, settings.connection);
        settings.program = loadProgramSettings(ini);
        settings.connection.bindAddParameters();
        return settings;
    };
    const auto exit = [&](const SessionSettings& atStart, const SessionSettings& now,
                          const std::vector<SettingKey>& setByUser) {
        platform::IniFile ini;
        std::string error;
        bool refused = true;
        ASSERT_TRUE(loadConfigFile(ini, place, &error, &refused)) << error;
        EXPECT_FALSE(refused);
        saveSessionChanges(ini, atStart, now, setByUser);
        ASSERT_TRUE(ini.save(path, &error)) << error;
    };
    const SessionSettings startA = start();
    const SessionSettings startB = start();
    SessionSettings a = startA;
    SessionSettings b = startB;
    a.connection.port.BaudRate = 9600;  // A: the line speed
    a.program.mainWidth = 800;          // A: a wider window
    b.connection.exchange.waitTime = 1500;  // B: the answer time-out
    b.connection.modem.numbers[2] = "112";
    exit(startA, a, {});
    exit(startB, b, {});

    platform::IniFile saved;
    ASSERT_TRUE(saved.load(path));
    EXPECT_EQ(saved.readString("Port", "BaudRate", ""), "9600");
    EXPECT_EQ(saved.readString("Programm", "MainWidth", ""), "800");
    EXPECT_EQ(saved.readString("Settings", "WaitTime", ""), "1500");
    EXPECT_EQ(saved.readString("Modem", "ModemNumber2", ""), "112");
    EXPECT_EQ(saved.readString("Settings", "ConnectTip", ""), "abc");  // unusable, untouched: kept
    EXPECT_EQ(saved.readString("Mine", "Key", ""), "kept");
    EXPECT_EQ(saved.readString("FileIni", "Version", ""), "1");
    // Keys the file lacked are filled in with the run's settings.
    EXPECT_EQ(saved.readString("Modem", "NumPovtor", ""), "3");

    // A third run sets the time-out back to what it had at its start: its
    // choice is saved, though the value did not change for it.
    const SessionSettings startC = start();
    SessionSettings other = startC;
    other.connection.exchange.waitTime = 700;
    exit(startC, other, {});
    exit(startC, startC, {{"Settings", "WaitTime"}, {"Settings", "ConnectTip"}});
    ASSERT_TRUE(saved.load(path));
    EXPECT_EQ(saved.readString("Settings", "WaitTime", ""), "1500");
    EXPECT_EQ(saved.readString("Settings", "ConnectTip", ""), "1");
    EXPECT_EQ(saved.readString("Port", "BaudRate", ""), "9600");
}

// What the file holds at exit decides again: a file that someone else's
// took the place of since the start is not written over.
TEST_F(ConfigPlaceTest, AtExitAFileSomeoneElseMayHaveWrittenIsRefused) {
    const std::string path = userFile();
    write(path, "[Port]\r\nBaudRate=2400\r\n", 0600);
    const ConfigPlace place = configPlaceFor(program_, seams_);
    ASSERT_EQ(place.path, path);
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    platform::IniFile ini;
    std::string error;
    bool refused = false;
    EXPECT_FALSE(loadConfigFile(ini, place, &error, &refused));
    EXPECT_TRUE(refused);
    const std::string told = configNotSavedText(path, configRefusedAtExitText(error));
    EXPECT_NE(told.find(path), std::string::npos) << told;
    EXPECT_NE(told.find("группе или другим"), std::string::npos) << told;
    EXPECT_NE(told.find("не сохранены"), std::string::npos) << told;
}

}  // namespace
}  // namespace varkell::host
