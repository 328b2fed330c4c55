#include "platform/serial_ports.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace varkell::platform {
namespace {

namespace fs = std::filesystem;

class SerialPortsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/port-map-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        map_ = root_ / "ports";
        setenv("VARKELL_PORT_MAP", map_.c_str(), 1);

        char name[PATH_MAX] = {};
        ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        ptyPath_ = name;
    }
    void TearDown() override {
        unsetenv("VARKELL_PORT_MAP");
        close(master_);
        close(slave_);
        fs::remove_all(root_);
    }

    static const SerialPort* find(const std::vector<SerialPort>& ports, int number) {
        const auto it = std::find_if(ports.begin(), ports.end(),
                                     [number](const SerialPort& p) { return p.comNumber == number; });
        return it == ports.end() ? nullptr : &*it;
    }

    fs::path root_, map_;
    int master_ = -1, slave_ = -1;
    std::string ptyPath_;
};

TEST_F(SerialPortsTest, MapFolderComesFromTheEnvironment) {
    EXPECT_EQ(portMapFolder(), map_.string());
    unsetenv("VARKELL_PORT_MAP");
    setenv("XDG_CONFIG_HOME", "/somewhere/config", 1);
    EXPECT_EQ(portMapFolder(), "/somewhere/config/Varkell/ports");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/user", 1);
    EXPECT_EQ(portMapFolder(), "/home/user/.config/Varkell/ports");
}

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
    EXPECT_TRUE(std::is_sorted(ports.begin(), ports.end(), [](const auto& a, const auto& b) {
        return a.comNumber < b.comNumber;
    }));
    for (const SerialPort& p : ports) {
        EXPECT_GE(p.comNumber, 1);
        EXPECT_LE(p.comNumber, 255);
        EXPECT_EQ(p.name, "COM" + std::to_string(p.comNumber));
    }
}

TEST_F(SerialPortsTest, MissingDeviceHasNoPortButKeepsItsNumber) {
    ASSERT_TRUE(mapSerialPort(7, ptyPath_));
    ASSERT_TRUE(mapSerialPort(7, (root_ / "unplugged").string()));  // replaces the link
    EXPECT_EQ(fs::read_symlink(map_ / "COM7"), root_ / "unplugged");
    EXPECT_FALSE(serialDevicePath(7).has_value());
    EXPECT_EQ(find(listSerialPorts(), 7), nullptr);  // not handed to another device either
    // No temporary links are left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(map_), fs::directory_iterator()), 1);
}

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
    EXPECT_TRUE(find(ports, 10) == nullptr);
}

TEST_F(SerialPortsTest, RefusesNumbersAndPathsOutOfRange) {
    for (const int number : {0, -1, 256, 1000, INT_MIN, INT_MAX}) {
        std::string error;
        EXPECT_FALSE(mapSerialPort(number, ptyPath_, &error)) << number;
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(serialDevicePath(number).has_value()) << number;
    }
    EXPECT_FALSE(mapSerialPort(3, "dev/ttyUSB0"));
    EXPECT_FALSE(mapSerialPort(3, ""));
    EXPECT_FALSE(fs::exists(map_ / "COM3"));
    ASSERT_TRUE(mapSerialPort(255, ptyPath_));
    EXPECT_EQ(serialDevicePath(255), ptyPath_);
    ASSERT_TRUE(mapSerialPort(1, ptyPath_));
    EXPECT_EQ(serialDevicePath(1), ptyPath_);
}

}  // namespace
}  // namespace varkell::platform
