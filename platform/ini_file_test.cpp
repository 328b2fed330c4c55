/*
 * Tests IniFile through its public methods. Text-level tests build a file with loadFromText and
 * compare toText byte for byte. The IniFileTest fixture gives each file-level test its own folder
 * under /tmp, made in SetUp and removed in TearDown. kSample gathers the awkward cases one file
 * may hold, and readFile and writeFile move raw bytes, so CR LF and Windows-1251 bytes reach the
 * comparisons as they are. Many tests change the text through writeString, writeInteger, writeBool
 * or removeKey, then check both the values read and the exact text saved. File tests check modes,
 * inodes, links and leftover temporary files with POSIX calls.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace varkell::platform {
namespace {

namespace fs = std::filesystem;

// A config file as users keep them: Windows-1251 text ("Порт"/"Описание
// счетчика"), comments, keys before any section, unknown keys, a duplicate
// key and section, broken lines and odd spacing.
const std::string kSample =
    "; \xCA\xEE\xED\xF4\xE8\xE3\xF3\xF0\xE0\xF6\xE8\xFF\r\n"
    "orphan=before any section\r\n"
    "\r\n"
    "[Settings]\r\n"
    "Port = COM3 \r\n"
    "\xCF\xEE\xF0\xF2=\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5\r\n"
    "Unknown.Key=kept\r\n"
    "port=second occurrence\r\n"
    "this line has no equals sign\r\n"
    "[Broken\r\n"
    "  ; indented comment\r\n"
    "Caption=\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5 \xF1\xF7\xE5\xF2\xF7\xE8\xEA\xE0\r\n"
    "=no key\r\n"
    "\r\n"
    "[ View ]\r\n"
    "Left=10\r\n"
    "\r\n"
    "[settings]\r\n"
    "Hidden=in the second copy of the section\r\n";

// Binary mode keeps CR LF pairs as two bytes, so comparisons see exactly what save wrote.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The unnamed stream is flushed and closed at the end of the statement, before the test goes on to
// use the file.
void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

class IniFileTest : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX of the pattern in place, so after the call the array holds the
    // new folder's name. Each test gets a fresh, empty folder.
    void SetUp() override {
        char pattern[] = "/tmp/ini-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }
    fs::path folder_;
};

// Comments, broken lines, the duplicate section and the odd spacing all come back unchanged when
// nothing was written.
TEST(IniFile, TextRoundTripsByteForByte) {
    IniFile ini;
    ini.loadFromText(kSample);
    EXPECT_EQ(ini.toText(), kSample);
}

TEST(IniFile, ReadsLikeWindowsProfiles) {
    IniFile ini;
    ini.loadFromText(kSample);
    // Both the section and the key match without regard to case. The first "Port" line wins over
    // the later "port=second occurrence", and the value " COM3 " loses its surrounding blanks.
    EXPECT_EQ(ini.value("settings", "PORT"), "COM3");  // case, first occurrence, trimmed
    EXPECT_EQ(ini.value("Settings", "\xCF\xEE\xF0\xF2"), "\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5");
    EXPECT_EQ(ini.value("Settings", "Caption"),
              "\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5 \xF1\xF7\xE5\xF2\xF7\xE8\xEA\xE0");
    EXPECT_EQ(ini.value("View", "Left"), "10");
    // A key above the first header belongs to no section, so not even the empty section name
    // reaches it.
    EXPECT_FALSE(ini.value("", "orphan").has_value());
    EXPECT_FALSE(ini.value("Settings", "Hidden").has_value());  // only the first section counts
    // "[Broken" has no closing bracket, so it is a broken line and not a header. Caption therefore
    // still belongs to Settings.
    EXPECT_FALSE(ini.value("Broken", "Caption").has_value());
    EXPECT_FALSE(ini.value("Settings", "; indented comment").has_value());
    // "=no key" has an empty name and is not taken as a key line.
    EXPECT_FALSE(ini.value("Settings", "").has_value());
    // "[ View ]" is found as "VIEW": blanks inside the brackets are dropped, and case does not
    // matter.
    EXPECT_TRUE(ini.hasSection("VIEW"));
    EXPECT_FALSE(ini.hasSection("Broken"));
    // Only the first Settings section is listed. The later "port" is left out as a duplicate of
    // "Port", and comments and broken lines are not keys.
    EXPECT_EQ(ini.keys("Settings"),
              (std::vector<std::string>{"Port", "\xCF\xEE\xF0\xF2", "Unknown.Key", "Caption"}));
    EXPECT_EQ(ini.readString("Nowhere", "Key", "fallback"), "fallback");
}

TEST(IniFile, ReadsFilesWithBareLineFeeds) {
    IniFile ini;
    ini.loadFromText("[A]\nx=1\ny=2");
    EXPECT_EQ(ini.value("A", "x"), "1");
    EXPECT_EQ(ini.value("A", "y"), "2");
    // Lines ending in a bare LF are written back with CR LF. The last line had no line end when
    // read, so it still has none.
    EXPECT_EQ(ini.toText(), "[A]\r\nx=1\r\ny=2");  // CR LF, last line still without one
    ASSERT_TRUE(ini.writeString("A", "z", "3"));
    // Appending a key gives the old last line its CR LF, and the new line ends with one too.
    EXPECT_EQ(ini.toText(), "[A]\r\nx=1\r\ny=2\r\nz=3\r\n");
}

// Windows, Unix and old Mac files read alike: CR LF, a bare LF and a bare
// CR each end a line.
TEST(IniFile, ReadsEveryKindOfLineEnd) {
    // Each case gives the text to load and the exact text toText must give back afterwards.
    struct Case {
        const char* name;
        std::string text;
        std::string saved;
    };
    // A CR directly followed by LF is one line end. LF followed by CR is two, so it leaves a blank
    // line between them. Every saved form uses CR LF throughout.
    const Case cases[] = {
        {"CR LF", "[A]\r\nx=1\r\ny=2\r\n", "[A]\r\nx=1\r\ny=2\r\n"},
        {"LF", "[A]\nx=1\ny=2\n", "[A]\r\nx=1\r\ny=2\r\n"},
        {"CR", "[A]\rx=1\ry=2\r", "[A]\r\nx=1\r\ny=2\r\n"},
        {"CR, no last", "[A]\rx=1\ry=2", "[A]\r\nx=1\r\ny=2"},
        {"mixed", "[A]\rx=1\ny=2\r\n", "[A]\r\nx=1\r\ny=2\r\n"},
        {"CR blank lines", "[A]\r\rx=1\r\r\ry=2\r", "[A]\r\n\r\nx=1\r\n\r\n\r\ny=2\r\n"},
        {"LF CR is two ends", "[A]\n\rx=1\ny=2", "[A]\r\n\r\nx=1\r\ny=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini;
        ini.loadFromText(c.text);
        EXPECT_EQ(ini.value("A", "x"), "1");
        EXPECT_EQ(ini.value("A", "y"), "2");
        EXPECT_EQ(ini.keys("A"), (std::vector<std::string>{"x", "y"}));
        const std::string saved = ini.toText();
        EXPECT_EQ(saved, c.saved);
        // Saving gives back a file that loads as the same text and values.
        IniFile again;
        again.loadFromText(saved);
        // Loading saved text and saving it again changes nothing.
        EXPECT_EQ(again.toText(), saved);
        EXPECT_EQ(again.value("A", "y"), "2");
    }
}

TEST(IniFile, UpdatesInPlaceAndTouchesNothingElse) {
    IniFile ini;
    ini.loadFromText(kSample);
    ASSERT_TRUE(ini.writeString("SETTINGS", "port", "COM4"));
    std::string expected = kSample;
    // "Port = COM3 " is 12 bytes. The name and '=' stay exactly as written, but the blank after
    // '=' and the trailing blank are replaced together with the value. The second "port" line is
    // left as it was.
    expected.replace(expected.find("Port = COM3 "), 12, "Port =COM4");
    EXPECT_EQ(ini.toText(), expected);
    EXPECT_EQ(ini.value("Settings", "Port"), "COM4");
}

TEST(IniFile, AppendsNewKeysToTheirSection) {
    IniFile ini;
    // The comment and the blank line above [B] count as part of what precedes B.
    ini.loadFromText("[A]\r\nx=1\r\n; about B\r\n\r\n[B]\r\ny=2\r\n");
    ASSERT_TRUE(ini.writeString("a", "New", "v"));
    ASSERT_TRUE(ini.writeInteger("Fresh", "Number", -5));
    ASSERT_TRUE(ini.writeBool("B", "Flag", true));
    // New is inserted straight after A's last key, so it lands above the comment and blank line
    // before [B]. Flag goes after y=2. The new section Fresh goes at the end, after a blank line.
    // Section "a" reuses the existing "[A]" header.
    EXPECT_EQ(ini.toText(),
              "[A]\r\nx=1\r\nNew=v\r\n; about B\r\n\r\n[B]\r\ny=2\r\nFlag=1\r\n"
              "\r\n[Fresh]\r\nNumber=-5\r\n");
}

// Each refusal must leave the text exactly as it was, as the final comparison checks.
TEST(IniFile, RefusesWhatWouldChangeTheFileStructure) {
    IniFile ini;
    ini.loadFromText("[A]\r\nx=1\r\n");
    const std::string before = ini.toText();
    EXPECT_FALSE(ini.writeString("A", "x", "line\r\nbreak"));
    EXPECT_FALSE(ini.writeString("A", "x", "cr\r"));
    EXPECT_FALSE(ini.writeString("A", "x", "lf\n"));
    EXPECT_FALSE(ini.writeString("A", "x", std::string("nul\0", 4)));
    // Key names are refused if they contain '=', are empty, start with ';' or start with a blank.
    // Section names are refused if they are empty or contain ']' or a line break. Any of these
    // would read back as something else.
    EXPECT_FALSE(ini.writeString("A", "k=v", "1"));
    EXPECT_FALSE(ini.writeString("A", "", "1"));
    EXPECT_FALSE(ini.writeString("A", ";comment", "1"));
    EXPECT_FALSE(ini.writeString("A", " padded", "1"));
    EXPECT_FALSE(ini.writeString("", "x", "1"));
    EXPECT_FALSE(ini.writeString("A]", "x", "1"));
    EXPECT_FALSE(ini.writeString("A\n[B", "x", "1"));
    EXPECT_EQ(ini.toText(), before);
}

TEST(IniFile, IntegerEdgeCases) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    // -99 is the result of none of the valid cases, so getting it back can only mean the value was
    // refused.
    const int32_t fallback = -99;
    // Values that leave the int32 range are refused, not wrapped. For example, 2^32 + 42 =
    // 4294967338 is refused where 32-bit arithmetic would give 42. Signs, zeros and blanks at the
    // ends are accepted, but anything else in the text is refused.
    const Case cases[] = {
        {"42", 42},
        {"  -7 ", -7},
        {"+5", 5},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", fallback},
        {"-2147483649", fallback},
        {"4294967338", fallback},  // would wrap to 42 in 32 bits
        {"18446744073709551658", fallback},
        {"99999999999999999999999", fallback},
        {"", fallback},
        {"   ", fallback},
        {"+", fallback},
        {"-", fallback},
        {"--1", fallback},
        {"+-1", fallback},
        {"1 2", fallback},
        {"12abc", fallback},
        {"0x10", fallback},
        {"$10", fallback},
        {"1.5", fallback},
        {"\xB3", fallback},
    };
    for (const Case& c : cases) {
        IniFile ini;
        ini.loadFromText(std::string("[S]\r\nn=") + c.text + "\r\n");
        EXPECT_EQ(ini.readInteger("S", "n", fallback), c.expected) << '"' << c.text << '"';
        // toInteger must agree with readInteger: nullopt exactly where readInteger falls back.
        EXPECT_EQ(IniFile::toInteger(c.text),
                  c.expected == fallback ? std::nullopt : std::optional<int32_t>(c.expected))
            << '"' << c.text << '"';
    }
    IniFile ini;
    // A default-constructed IniFile has no sections, so every read falls back.
    EXPECT_EQ(ini.readInteger("S", "missing", 17), 17);
}

TEST(IniFile, BooleansAreIntegers) {
    IniFile ini;
    ini.loadFromText("[S]\r\none=1\r\nzero=0\r\ntwo=2\r\nword=yes\r\nminus=-1\r\n");
    EXPECT_TRUE(ini.readBool("S", "one", false));
    EXPECT_FALSE(ini.readBool("S", "zero", true));
    EXPECT_TRUE(ini.readBool("S", "two", false));
    EXPECT_TRUE(ini.readBool("S", "minus", false));
    // "yes" is not an integer, so the fallback is returned whichever it is.
    EXPECT_TRUE(ini.readBool("S", "word", true));
    EXPECT_FALSE(ini.readBool("S", "word", false));
    EXPECT_FALSE(ini.readBool("S", "missing", false));
}

TEST(IniFile, WritesWholeInt64Range) {
    IniFile ini;
    // Writing into an empty IniFile creates section S. The whole int64 range is written out in
    // decimal.
    ASSERT_TRUE(ini.writeInteger("S", "min", INT64_MIN));
    ASSERT_TRUE(ini.writeInteger("S", "max", INT64_MAX));
    EXPECT_EQ(ini.value("S", "min"), "-9223372036854775808");
    EXPECT_EQ(ini.value("S", "max"), "9223372036854775807");
    // The stored text holds a number, but one beyond int32 reads as the fallback.
    EXPECT_EQ(ini.readInteger("S", "max", 3), 3);  // beyond int32
}

TEST(IniFile, RemovesEveryCopyOfAKey) {
    IniFile ini;
    ini.loadFromText("[S]\r\na=1\r\nb=2\r\nA=3\r\n[T]\r\na=4\r\n");
    // Both "a" and "A" in section S go, because keys and sections match without regard to case.
    // The "a" in T is a different key and stays.
    ini.removeKey("s", "a");
    EXPECT_EQ(ini.toText(), "[S]\r\nb=2\r\n[T]\r\na=4\r\n");
}

TEST_F(IniFileTest, FileRoundTripsAndSavesAtomically) {
    const fs::path path = folder_ / "config.ini";
    writeFile(path, kSample);
    // 0640 is set first to show that save does not keep the old mode.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);

    IniFile ini;
    std::string error;
    ASSERT_TRUE(ini.load(path, &error)) << error;
    ASSERT_TRUE(ini.save(path, &error)) << error;
    EXPECT_EQ(readFile(path), kSample);

    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // A changed inode shows the file was replaced by rename, not rewritten in place.
    EXPECT_NE(after.st_ino, before.st_ino);  // a new file was renamed into place
    EXPECT_EQ(after.st_mode & 07777, 0600u);  // the user's alone, whatever it was
    // Only config.ini remains in the folder, so no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
}

TEST_F(IniFileTest, SaveRefusesALinkAndLeavesItsTarget) {
    // Another user of a shared program folder could point config.ini at any
    // file of ours: the save must not write through the link.
    const fs::path real = folder_ / "real.ini";
    const fs::path link = folder_ / "link.ini";
    writeFile(real, "[A]\r\nx=1\r\n");
    fs::create_symlink(real, link);
    IniFile ini;
    // Plain load follows the link. Only save refuses it.
    ASSERT_TRUE(ini.load(link));
    ASSERT_TRUE(ini.writeString("A", "x", "2"));
    std::string error;
    EXPECT_FALSE(ini.save(link, &error));
    EXPECT_NE(error.find("link"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readFile(real), "[A]\r\nx=1\r\n");
}

TEST_F(IniFileTest, LoadRefusesAFileTooLargeForSettings) {
    const fs::path path = folder_ / "huge.ini";
    writeFile(path, "[A]\r\nx=1\r\n");
    // 3ull << 30 is 3 GiB, far above kMaxIniFileSize. The file is sparse, so the test costs no
    // disk space.
    fs::resize_file(path, 3ull << 30);  // sparse: costs no disk
    IniFile ini;
    std::string error;
    EXPECT_FALSE(ini.load(path, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ini.hasSection("A"));

    // A file of exactly kMaxIniFileSize bytes still loads. The zero bytes added after x=1 do not
    // hide section A.
    fs::resize_file(path, kMaxIniFileSize);
    EXPECT_TRUE(ini.load(path, &error)) << error;
    EXPECT_TRUE(ini.hasSection("A"));
}

TEST_F(IniFileTest, LoadRemovesWhatAnInterruptedSaveLeft) {
    const fs::path path = folder_ / "config.ini";
    writeFile(path, "[A]\r\nx=1\r\n");
    // A child that has ended stands for a program killed while saving.
    const pid_t child = fork();
    // The child ends at once, and waitpid reaps it, so its process ID belongs to a process that no
    // longer runs.
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    // Temporary names are the file name, ".tmp", a process ID, '-' and a counter. Only the dead
    // process's file may be removed. A file of the running process, or one whose suffix is not a
    // number, must stay.
    const fs::path leftover = folder_ / ("config.ini.tmp" + std::to_string(child) + "-0");
    const fs::path ours = folder_ / ("config.ini.tmp" + std::to_string(getpid()) + "-7");
    const fs::path other = folder_ / "config.ini.tmpnot-a-number";
    for (const fs::path& file : {leftover, ours, other}) writeFile(file, "partial");

    IniFile ini;
    ASSERT_TRUE(ini.load(path));
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(ours));  // a save of this process may be under way
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(ini.hasSection("A"));
}

TEST_F(IniFileTest, MissingFileIsEmptyAndUnreadableFileFails) {
    IniFile ini;
    std::string error;
    // A missing file is no error: load returns true and leaves error empty.
    EXPECT_TRUE(ini.load(folder_ / "missing.ini", &error));
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(ini.toText(), "");

    ini.loadFromText("[A]\r\nx=1\r\n");
    EXPECT_FALSE(ini.load(folder_, &error));  // a folder
    EXPECT_FALSE(error.empty());
    // The failed load also drops the text loaded just before.
    EXPECT_FALSE(ini.hasSection("A"));

    ASSERT_EQ(mkfifo((folder_ / "pipe.ini").c_str(), 0600), 0);
    // Loading a pipe with no writer must return false at once instead of blocking.
    EXPECT_FALSE(ini.load(folder_ / "pipe.ini", &error));  // refused, not waited on

    EXPECT_FALSE(ini.save(folder_ / "no-such-folder" / "x.ini", &error));
}

// A settings file is read only when no one but the user can have written
// it; anything else is refused with its reason and left as it is.
TEST_F(IniFileTest, LoadPrivateTakesOnlyARegularFileOfTheUsersOwnWithOneName) {
    // Each case plants something at path, expects loadPrivate to succeed or refuse, and gives the
    // exact reason text that must follow the path.
    const fs::path path = folder_ / "config.ini";
    const std::string content = "[Programm]\r\nMainWidth=900\r\n";
    struct Case {
        const char* name;
        std::function<void()> plant;
        bool loaded;
        const char* told;  // the error of a refused file after its path
    };
    const char* const kWritableByOthers =
        "файл доступен для записи группе или другим пользователям. Запретите запись группе и другим "
        "(chmod 600) или удалите файл.";
    const Case cases[] = {
        {"the user's own file", [&] { writeFile(path, content); fs::permissions(path, fs::perms(0600)); }, true,
         nullptr},
        {"readable by others", [&] { writeFile(path, content); fs::permissions(path, fs::perms(0644)); }, true,
         nullptr},
        {"missing", [] {}, true, nullptr},
        {"another user's file",
         [&] {
             writeFile(path, content);
             fs::permissions(path, fs::perms(0600));
             ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
         },
         false,
         "файл принадлежит другому пользователю. Файл должен принадлежать пользователю, запустившему "
         "программу: удалите или переместите его средствами системы."},
        {"writable by the group", [&] { writeFile(path, content); fs::permissions(path, fs::perms(0664)); },
         false, kWritableByOthers},
        {"writable by others", [&] { writeFile(path, content); fs::permissions(path, fs::perms(0602)); },
         false, kWritableByOthers},
        {"a second hard link",
         [&] {
             writeFile(folder_ / "theirs.ini", content);
             fs::permissions(folder_ / "theirs.ini", fs::perms(0600));
             fs::create_hard_link(folder_ / "theirs.ini", path);
         },
         false,
         "у файла есть другие имена (жесткие ссылки), запись изменила бы и их. Удалите этот файл средствами "
         "системы: программа создаст новый."},
        {"a symbolic link",
         [&] {
             writeFile(folder_ / "theirs.ini", content);
             fs::create_symlink(folder_ / "theirs.ini", path);
         },
         false,
         "на месте файла или его папки стоит символическая ссылка. Ссылки здесь не допускаются: замените "
         "ссылку обычным файлом или папкой."},
        // Nobody chose what lies where the settings file belongs: it is to be taken away.
        {"a pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, false,
         "это не обычный файл (устройство, канал или сокет). Удалите или переместите это средствами "
         "системы: на этом месте программа хранит свой файл."},
        {"a folder", [&] { fs::create_directory(path); }, false,
         "на месте файла стоит папка. Удалите или переместите это средствами системы: на этом месте "
         "программа хранит свой файл."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // chown to another user works only for root, so without root this case is skipped.
        if (std::string(c.name) == "another user's file" && ::geteuid() != 0) continue;  // needs chown
        // The folder is rebuilt for every case, so what one case planted never reaches the next.
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        c.plant();
        IniFile ini;
        // Old content is loaded first to check that loadPrivate drops it, whether it succeeds or
        // refuses.
        ini.loadFromText("[Old]\r\nx=1\r\n");
        // Starting with a non-empty error shows that a successful load clears it.
        std::string error = "old";
        bool refused = !c.loaded;
        EXPECT_EQ(ini.loadPrivate(path, &error, &refused), c.loaded) << error;
        EXPECT_FALSE(ini.hasSection("Old"));
        EXPECT_EQ(refused, !c.loaded);
        if (c.loaded) {
            EXPECT_TRUE(error.empty()) << error;
            // A missing file loads as empty, so the fallback 0 is read instead of 900.
            EXPECT_EQ(ini.readInteger("Programm", "MainWidth", 0), fs::exists(path) ? 900 : 0);
        } else {
            // Every refusal message is a fixed prefix, the path, ": " and the reason for that
            // case.
            EXPECT_EQ(error, "Не удается прочитать файл " + path.string() + ": " + c.told);
            EXPECT_EQ(ini.toText(), "");
        }
    }
    // What is refused is left as it is.
    fs::remove_all(folder_);
    fs::create_directory(folder_);
    writeFile(path, content);
    fs::permissions(path, fs::perms(0666));
    IniFile ini;
    // A refused file keeps its content and its 0666 mode: loadPrivate does not repair or remove
    // it.
    EXPECT_FALSE(ini.loadPrivate(path));
    EXPECT_EQ(readFile(path), content);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0666));

    // A file that cannot be read is no refusal: it is the user's own.
    writeFile(path, std::string(kMaxIniFileSize + 1, ';'));
    fs::permissions(path, fs::perms(0600));
    bool refused = true;
    std::string error;
    EXPECT_FALSE(ini.loadPrivate(path, &error, &refused));
    EXPECT_FALSE(refused);
    EXPECT_NE(error.find("слишком велик"), std::string::npos) << error;
}

// Modem numbers and folders are the user's: a settings file is readable by
// the user alone, as the journals are.
TEST_F(IniFileTest, ANewSettingsFileIsTheUsersAlone) {
    // Under umask 022 a mode of 0644 would survive, so getting 0600 shows that save itself chose
    // the mode. The old umask is restored straight after.
    const mode_t old = umask(022);
    IniFile ini;
    ASSERT_TRUE(ini.writeString("A", "x", "1"));
    ASSERT_TRUE(ini.save(folder_ / "new.ini"));
    umask(old);
    struct stat info {};
    ASSERT_EQ(stat((folder_ / "new.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // In an empty file, the new section's header starts the file with no blank line before it.
    EXPECT_EQ(readFile(folder_ / "new.ini"), "[A]\r\nx=1\r\n");
}

}  // namespace
}  // namespace varkell::platform
