#pragma once
// The machine's serial ports offered as COM numbers.
//
// A port map is a folder of symbolic links named COM<n> pointing at device
// paths (COM3 -> /dev/ttyUSB0), the way a user sees and changes it. The folder
// is $VARKELL_PORT_MAP when set (tests and the demo point a COM number at a
// pseudo-terminal), else ${XDG_CONFIG_HOME:-~/.config}/Varkell/ports.
// Serial devices found on the machine (/dev/ttyUSB*, /dev/ttyACM*, and
// /dev/ttyS* with real hardware behind them) that no link names get the
// lowest free COM numbers, in name order.

#include <optional>
#include <string>
#include <vector>

namespace varkell::platform {

struct SerialPort {
    int comNumber;           // 1..255
    std::string name;        // "COM3"
    std::string devicePath;  // "/dev/ttyUSB0"
};

std::string portMapFolder();
// Every port, by COM number.
std::vector<SerialPort> listSerialPorts();
// The device path of COM<n>; nullopt when n is outside 1..255 or no port has it.
std::optional<std::string> serialDevicePath(int comNumber);
// Creates or replaces the link COM<n> -> devicePath in the map folder.
bool mapSerialPort(int comNumber, const std::string& devicePath, std::string* error = nullptr);

}  // namespace varkell::platform
