/*
 * Tests the serial-port map through its public functions, each test against its own temporary map
 * folder (named by VARKELL_PORT_MAP) and a freshly opened pseudo-terminal used as the mapped
 * device. The fixture creates both before each test and removes them afterwards, so no map state
 * carries from one test to the next. Each test maps numbers with mapSerialPort, then checks what
 * listSerialPorts, serialDevicePath and missingSerialPortText report, including the exact Russian
 * texts for refused folders, foreign links and absent ports. Cases that change ownership need root
 * and are skipped otherwise.
 */
#include "platform/serial_ports.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace varkell::platform {
namespace {

namespace fs = std::filesystem;

class SerialPortsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so pattern holds the created directory's path
        // afterwards; if it fails, SetUp stops before root_ is used.
        char pattern[] = "/tmp/port-map-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // This is only a path: the folder is not created here, so the first mapSerialPort call
        // must create it (0700, checked at the end of the refusal test).
        map_ = root_ / "ports";
        // The overwrite flag 1 makes this test's folder win over any value already in the
        // environment.
        setenv("VARKELL_PORT_MAP", map_.c_str(), 1);

        char name[PATH_MAX] = {};
        // openpty writes the slave side's path into name; both descriptors stay open until
        // TearDown, so the device exists for as long as links point at it.
        ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        ptyPath_ = name;
    }
    void TearDown() override {
        // Environment changes outlive the test, so they are undone before the next test's SetUp.
        unsetenv("VARKELL_PORT_MAP");
        close(master_);
        close(slave_);
        // remove_all deletes symbolic links without following them, so the pseudo-terminal itself
        // is untouched.
        fs::remove_all(root_);
    }

    // Returns a pointer into ports, valid only while that vector lives; nullptr means no entry has
    // the number, which is how tests assert that a COM number is not offered.
    static const SerialPort* find(const std::vector<SerialPort>& ports, int number) {
        const auto it = std::find_if(ports.begin(), ports.end(),
                                     [number](const SerialPort& p) { return p.comNumber == number; });
        return it == ports.end() ? nullptr : &*it;
    }

    fs::path root_, map_;
    int master_ = -1, slave_ = -1;
    std::string ptyPath_;
};

// Lookup order is VARKELL_PORT_MAP, then XDG_CONFIG_HOME, then HOME plus .config; each step unsets
// the variable that would otherwise win.
TEST_F(SerialPortsTest, MapFolderComesFromTheEnvironment) {
    EXPECT_EQ(portMapFolder(), map_.string());
    unsetenv("VARKELL_PORT_MAP");
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(portMapFolder(), "/somewhere/config/Varkell/ports");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/user", 1);
    EXPECT_EQ(portMapFolder(), "/home/user/.config/Varkell/ports");
}

// One link is checked three ways (on disk, by serialDevicePath and in the full list); the loop's
// checks hold for every listed port, including machine devices given free numbers.
TEST_F(SerialPortsTest, MappedNumberReachesThePseudoTerminal) {
    std::string error;
    ASSERT_TRUE(mapSerialPort(7, ptyPath_, &error)) << error;
    EXPECT_EQ(fs::read_symlink(map_ / "COM7"), ptyPath_);
    EXPECT_EQ(serialDevicePath(7), ptyPath_);

    const auto ports = listSerialPorts();
    const SerialPort* port = find(ports, 7);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->name, "COM7");
    EXPECT_EQ(port->devicePath, ptyPath_);
    // is_sorted with a < comparator lets equal neighbours pass, so this checks order, not that
    // numbers are unique.
    EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end(), [](const auto& a, const auto& b) {
        return a.comNumber < b.comNumber;
    }));
    for (const SerialPort& p : ports) {
        EXPECT_GE(p.comNumber, 1);
        EXPECT_LE(p.comNumber, 255);
        EXPECT_EQ(p.name, "COM" + std::to_string(p.comNumber));
    }
}

// A link whose target is gone still reserves COM7: the number belongs to the map, so no machine
// device may take it.
TEST_F(SerialPortsTest, MissingDeviceHasNoPortButKeepsItsNumber) {
    ASSERT_TRUE(mapSerialPort(7, ptyPath_));
    // mapSerialPort accepts a target that does not exist; only the lookups decide whether the
    // target is a serial device.
    ASSERT_TRUE(mapSerialPort(7, (root_ / "unplugged").string()));  // replaces the link
    EXPECT_EQ(fs::read_symlink(map_ / "COM7"), root_ / "unplugged");
    EXPECT_FALSE(serialDevicePath(7).has_value());
    EXPECT_EQ(find(listSerialPorts(), 7), nullptr);  // not handed to another device either
    // No temporary links are left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(map_), fs::directory_iterator()), 1);
}

// Each entry breaks one rule: a symbolic link named COM<n>, n from 1 to 255 with no leading zero,
// leading to a device. None may yield a port at the pseudo-terminal, but 7, 8 and 9 may still go
// to machine devices with another path.
TEST_F(SerialPortsTest, OnlyWellFormedLinksToDevicesCount) {
    fs::create_directories(map_);
    std::ofstream(map_ / "COM8") << ptyPath_;               // a file, not a link
    fs::create_symlink(ptyPath_, map_ / "COM07");           // leading zero
    fs::create_symlink(ptyPath_, map_ / "COM256");          // out of range
    fs::create_symlink(ptyPath_, map_ / "com9");            // other case
    std::ofstream(root_ / "plain") << "x";
    fs::create_symlink(root_ / "plain", map_ / "COM10");    // not a device
    const auto ports = listSerialPorts();
    for (const int number : {7, 8, 9, 10}) {
        const SerialPort* port = find(ports, number);
        EXPECT_TRUE(port == nullptr || port->devicePath != ptyPath_) << number;
    }
    // COM10 is a well-formed link name, so its number stays the map's and no machine device gets
    // it, even though its target is a regular file.
    EXPECT_TRUE(find(ports, 10) == nullptr);
}

// Each refused number must also fill error; 1 and 255, mapped at the end, are the accepted bounds.
TEST_F(SerialPortsTest, RefusesNumbersAndPathsOutOfRange) {
    for (const int number : {0, -1, 256, 1000, INT_MIN, INT_MAX}) {
        std::string error;
        EXPECT_FALSE(mapSerialPort(number, ptyPath_, &error)) << number;
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(serialDevicePath(number).has_value()) << number;
    }
    EXPECT_FALSE(mapSerialPort(3, "dev/ttyUSB0"));
    EXPECT_FALSE(mapSerialPort(3, ""));
    // The relative and the empty path were both refused without leaving a link behind.
    EXPECT_FALSE(fs::exists(map_ / "COM3"));
    ASSERT_TRUE(mapSerialPort(255, ptyPath_));
    EXPECT_EQ(serialDevicePath(255), ptyPath_);
    ASSERT_TRUE(mapSerialPort(1, ptyPath_));
    EXPECT_EQ(serialDevicePath(1), ptyPath_);
}

// What the user hears of a map folder that is not read: its reason and
// remedy, and that no COM number is offered until it is put right.
std::string refusedMapText(const std::string& refusal) {
    // The specific refusal comes first, then a blank line and this explanation, so tests compare
    // the whole problem text at once.
    return refusal +
           "\n\nЭто папка карты COM-портов: ссылка COM<номер> в ней указывает линию, по которой программа "
           "связывается со счетчиком и передает ему пароль, а чужая ссылка направила бы их на чужую линию. Пока "
           "папка не исправлена, программа не предлагает ни одного COM-порта.";
}

// A second user who may write the map folder, or who put a folder or a link
// of theirs in its place, would choose the line that gets the meter's
// password: such a map is not read, no COM number is offered, and the user
// hears why and what to do.
TEST_F(SerialPortsTest, AMapFolderSomeoneElseMayHaveMadeIsNotRead) {
    // Used only in the root-only case, where chown gives the folder to a user other than the
    // test's.
    constexpr uid_t kNobody = 65534;
    const std::string map = map_.string();
    const fs::path theirs = root_ / "theirs";
    // Both permission cases expect this one text, so group write and other write are not told
    // apart.
    const std::string writable = "Папка " + map +
                                 " не используется: запись в нее разрешена группе или другим пользователям. "
                                 "Исправьте: chmod go-w '" + map + "' и проверьте, что все в ней сделано вами.";
    struct Case {
        const char* name;
        std::function<void()> plant;  // after COM1 -> the pseudo-terminal was mapped
        std::string refusal;
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"writable by the group", [&] { fs::permissions(map_, fs::perms(0775)); }, writable},
        {"writable by others", [&] { fs::permissions(map_, fs::perms(0703)); }, writable},
        {"a link into another folder",
         [&] {
             // The real folder moves aside and a link takes its place; the target still holds
             // COM1, so only the link itself causes the refusal.
             fs::rename(map_, theirs);
             fs::create_directory_symlink(theirs, map_);
         },
         "Папка " + map +
             " не используется: на ее месте стоит символическая ссылка. Ссылка может вести в папку другого "
             "пользователя: удалите ее (rm '" + map + "') и при необходимости создайте на ее месте свою папку."},
        {"another user's folder",
         [&] { ASSERT_EQ(::chown(map_.c_str(), kNobody, kNobody), 0); },
         "Папка " + map +
             " не используется: папка принадлежит другому пользователю. Переименуйте или удалите ее средствами "
             "системы и при необходимости создайте свою.",
         true},
        {"a file in its place",
         [&] {
             // The folder becomes a regular file whose content is the pty path, so only its type
             // is wrong.
             fs::remove_all(map_);
             std::ofstream(map_) << ptyPath_;
         },
         "Папка " + map + " не используется: на ее месте стоит не папка. Удалите или переместите это средствами "
                          "системы."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The chown case can only be set up as root; the other cases run for any user.
        if (c.needsRoot && ::geteuid() != 0) continue;  // chown
        // Each case starts with no folder, so mapSerialPort recreates it with 0700 and one case's
        // setup does not leak into the next.
        fs::remove_all(map_);
        fs::remove_all(theirs);
        std::string error;
        // Mapping before plant proves COM1 worked; after plant the same number must vanish.
        ASSERT_TRUE(mapSerialPort(1, ptyPath_, &error)) << error;
        ASSERT_EQ(serialDevicePath(1), ptyPath_);
        c.plant();

        std::string problem;
        // A refused folder empties the whole list, machine devices included, because their numbers
        // depend on which numbers the map holds.
        EXPECT_TRUE(listSerialPorts(&problem).empty());
        EXPECT_EQ(problem, refusedMapText(c.refusal));
        EXPECT_FALSE(serialDevicePath(1).has_value());
        EXPECT_EQ(missingSerialPortText(1),
                  "Порт COM1 не найден: его линия ищется в карте COM-портов " + map +
                      ", а карта не используется.\n" + c.refusal);
    }
    // Put right, the map is read again and nothing is said.
    fs::remove_all(map_);
    fs::remove_all(theirs);
    ASSERT_TRUE(mapSerialPort(1, ptyPath_));
    // Starting from a non-empty value shows that listSerialPorts clears problem when there is
    // nothing to tell.
    std::string problem = "old";
    ASSERT_NE(find(listSerialPorts(&problem), 1), nullptr);
    EXPECT_EQ(problem, "");
    struct stat info {};
    // lstat, not stat, so a link standing where the folder should be is seen as a link rather than
    // followed.
    ASSERT_EQ(::lstat(map_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);  // made for the user alone
}

// A COM link another user made (while the folder was open to them) is no
// port; its number is given to no device either, and the user hears of it.
TEST_F(SerialPortsTest, ALinkAnotherUserMadeIsNoPortAndKeepsItsNumber) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
    ASSERT_TRUE(mapSerialPort(1, ptyPath_));
    ASSERT_TRUE(mapSerialPort(2, ptyPath_));
    ASSERT_TRUE(mapSerialPort(3, ptyPath_));
    const std::string com1 = map_.string() + "/COM1";
    const std::string com3 = map_.string() + "/COM3";
    // lchown changes the links themselves; chown would follow them to the pseudo-terminal.
    ASSERT_EQ(::lchown(com1.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::lchown(com3.c_str(), 65534, 65534), 0);

    std::string problem;
    const auto ports = listSerialPorts(&problem);
    EXPECT_EQ(find(ports, 1), nullptr);
    EXPECT_EQ(find(ports, 3), nullptr);
    // COM2, still the user's, must survive beside the two refused links.
    ASSERT_NE(find(ports, 2), nullptr);
    EXPECT_EQ(find(ports, 2)->devicePath, ptyPath_);
    const std::string told1 = "Ссылка " + com1 +
                              " не используется: она принадлежит другому пользователю. Удалите ее (rm '" + com1 +
                              "') и при необходимости создайте заново.";
    const std::string told3 = "Ссылка " + com3 +
                              " не используется: она принадлежит другому пользователю. Удалите ее (rm '" + com3 +
                              "') и при необходимости создайте заново.";
    // Refused links are listed one per line in COM-number order, then a summary names the numbers
    // with the plural verb form.
    EXPECT_EQ(problem, "Ссылки карты COM-портов " + map_.string() +
                           ", сделанные другими пользователями, не используются:\n" + told1 + "\n" + told3 +
                           "\n\nЧужая ссылка направила бы обмен со счетчиком и его пароль на чужую линию, поэтому "
                           "порты COM1, COM3 не предлагаются.");
    EXPECT_FALSE(serialDevicePath(1).has_value());
    // With the folder accepted, the text names no folder path and ends with that one link's
    // refusal.
    EXPECT_EQ(missingSerialPortText(1), "Порт COM1 не найден: его линия ищется в карте COM-портов.\n" + told1);

    // With COM3 gone the summary names only COM1 in the singular form; problem is overwritten, not
    // appended to.
    ASSERT_EQ(::unlink(com3.c_str()), 0);
    listSerialPorts(&problem);
    EXPECT_EQ(problem, "Ссылки карты COM-портов " + map_.string() +
                           ", сделанные другими пользователями, не используются:\n" + told1 +
                           "\n\nЧужая ссылка направила бы обмен со счетчиком и его пароль на чужую линию, поэтому "
                           "порт COM1 не предлагается.");
}

// "Port not found" names the number, where its line is looked up and what
// to do about what was found there.
TEST_F(SerialPortsTest, AMissingPortIsNamedWithWhereItsLineIsLookedUp) {
    const std::string map = map_.string();
    // /dev/null is a device but not a serial one, and the second target does not exist, so the two
    // get different texts below.
    ASSERT_TRUE(mapSerialPort(4, "/dev/null"));
    ASSERT_TRUE(mapSerialPort(5, (root_ / "unplugged").string()));
    // With no link at all the remedy is ln -s to create one; the existing links below get ln -sfn,
    // which replaces them.
    EXPECT_EQ(missingSerialPortText(200),
              "Порт COM200 не найден: его линия ищется в карте COM-портов " + map +
                  " (ссылка COM200 на устройство), но такой ссылки нет, и ни одно последовательное устройство "
                  "компьютера (/dev/ttyUSB*, /dev/ttyACM*, /dev/ttyS*) не получило этот номер. Выберите порт в "
                  "настройках порта или создайте ссылку: ln -s /dev/ttyUSB0 '" + map + "/COM200'.");
    EXPECT_EQ(missingSerialPortText(5),
              "Порт COM5 не найден: ссылка " + map + "/COM5 карты COM-портов ведет к " +
                  (root_ / "unplugged").string() +
                  ", а там нет последовательного устройства (оно отключено?). Подключите устройство или "
                  "направьте ссылку на другое: ln -sfn /dev/ttyUSB0 '" + map + "/COM5'.");
    EXPECT_EQ(missingSerialPortText(4),
              "Порт COM4 не найден: ссылка " + map +
                  "/COM4 карты COM-портов ведет к /dev/null, а это устройство не последовательный порт. Направьте "
                  "ссылку на порт: ln -sfn /dev/ttyUSB0 '" + map + "/COM4'.");
    // Out-of-range numbers get a text that names only the allowed range and the settings.
    for (const int number : {0, 256}) {
        EXPECT_EQ(missingSerialPortText(number),
                  "Порт COM" + std::to_string(number) +
                      " не найден: номер COM-порта должен быть от 1 до 255. Выберите порт в настройках порта.");
    }
}

}  // namespace
}  // namespace varkell::platform
