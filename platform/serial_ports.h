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
//
// A COM link decides where the meter's password goes, so the map is the
// user's alone (platform::privateFolderRefusal, privateLinkRefusal): a map
// folder that is a link, another user's or writable by group or others is
// not read at all, and then no COM number is given (the numbers are the
// map's: a machine device must not take over the number of a line the user
// mapped); a COM link of another user's is no port, and its number is given
// to no device either.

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
// Every port, by COM number. `problem` receives what the user is told about
// a map that is not read or links in it that are not used, with the reason
// and the remedy (Russian, UTF-8); empty when there is none.
std::vector<SerialPort> listSerialPorts(std::string* problem = nullptr);
// Why COM<n> has no line (Russian, UTF-8): the number, where its line is
// looked up (the port map and the machine's serial devices), why it was not
// found there and what to do.
std::string missingSerialPortText(int comNumber);
// The device path of COM<n>; nullopt when n is outside 1..255 or no port has it.
std::optional<std::string> serialDevicePath(int comNumber);
// Creates or replaces the link COM<n> -> devicePath in the map folder
// (created 0700 when missing).
bool mapSerialPort(int comNumber, const std::string& devicePath, std::string* error = nullptr);

}  // namespace varkell::platform
