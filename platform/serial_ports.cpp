#include "platform/serial_ports.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/serial.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>

namespace varkell::platform {
namespace {

constexpr int kFirstComNumber = 1;
constexpr int kLastComNumber = 255;

bool isComNumber(int n) { return n >= kFirstComNumber && n <= kLastComNumber; }

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    const passwd* user = ::getpwuid(::geteuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

// "COM7" -> 7; nullopt for any other name (leading zeros, out of range, ...).
std::optional<int> comNumberOfLinkName(const std::string& name) {
    if (name.size() < 4 || name.size() > 6 || name.compare(0, 3, "COM") != 0 || name[3] == '0') {
        return std::nullopt;
    }
    int n = 0;
    for (std::size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return std::nullopt;
        n = n * 10 + (name[i] - '0');
    }
    return isComNumber(n) ? std::optional<int>(n) : std::nullopt;
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

bool isCharacterDevice(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

std::string canonical(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return path;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

// The kernel makes a ttyS node for every port its driver could have, present
// or not. The port's UART type tells them apart: PORT_UNKNOWN means nothing
// answered there. It is read from sysfs, which does not touch the line;
// opening the port (which raises DTR) is the fallback.
bool hasSerialHardware(const std::string& name) {
    const std::string sysfs = "/sys/class/tty/" + name;
    struct stat info {};
    if (::stat((sysfs + "/device").c_str(), &info) != 0) return false;

    std::ifstream typeFile(sysfs + "/type");
    int type = PORT_UNKNOWN;
    if (typeFile >> type) return type != PORT_UNKNOWN;

    const int fd = ::open(("/dev/" + name).c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    serial_struct serial{};
    const bool present = ::ioctl(fd, TIOCGSERIAL, &serial) == 0 && serial.type != PORT_UNKNOWN;
    ::close(fd);
    return present;
}

struct FoundDevice {
    std::string prefix;  // "ttyUSB"
    unsigned long index;
    std::string path;
};

// Serial devices of the machine in name order (ttyS2 before ttyS10).
std::vector<FoundDevice> machineSerialDevices() {
    static const char* const kPrefixes[] = {"ttyUSB", "ttyACM", "ttyS"};
    std::vector<FoundDevice> devices;
    for (const std::string& name : folderEntries("/dev")) {
        for (const char* prefix : kPrefixes) {
            const std::size_t length = std::strlen(prefix);
            if (name.size() <= length || name.compare(0, length, prefix) != 0) continue;
            const std::string digits = name.substr(length);
            if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(),
                                                  [](char c) { return c >= '0' && c <= '9'; })) {
                continue;
            }
            const std::string path = "/dev/" + name;
            if (!isCharacterDevice(path)) continue;
            if (std::strcmp(prefix, "ttyS") == 0 && !hasSerialHardware(name)) continue;
            devices.push_back({prefix, std::stoul(digits), path});
        }
    }
    std::sort(devices.begin(), devices.end(), [](const FoundDevice& a, const FoundDevice& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.index < b.index;
    });
    return devices;
}

bool makeFolders(const std::string& folder) {
    std::size_t slash = 0;
    while (slash != std::string::npos) {
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string portMapFolder() {
    if (const char* map = std::getenv("VARKELL_PORT_MAP"); map != nullptr && map[0] != '\0') {
        return map;
    }
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string base = config != nullptr && config[0] == '/'
                                 ? std::string(config)
                                 : homeFolder() + "/.config";
    return base + "/Varkell/ports";
}

std::vector<SerialPort> listSerialPorts() {
    const std::string folder = portMapFolder();
    std::vector<SerialPort> ports;
    std::set<int> takenNumbers;
    std::set<std::string> mappedDevices;

    for (const std::string& name : folderEntries(folder)) {
        const auto number = comNumberOfLinkName(name);
        if (!number) continue;
        const std::string linkPath = folder + "/" + name;
        std::vector<char> target(PATH_MAX);
        const ssize_t length = ::readlink(linkPath.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) continue;
        std::string devicePath(target.data(), static_cast<std::size_t>(length));
        if (devicePath.front() != '/') devicePath = folder + "/" + devicePath;
        // The number stays the user's even while the device is unplugged, so
        // it is not handed to another device in the meantime.
        takenNumbers.insert(*number);
        if (!isCharacterDevice(devicePath)) continue;
        mappedDevices.insert(canonical(devicePath));
        ports.push_back({*number, name, devicePath});
    }

    int next = kFirstComNumber;
    for (const FoundDevice& device : machineSerialDevices()) {
        if (mappedDevices.count(canonical(device.path)) != 0) continue;
        while (next <= kLastComNumber && takenNumbers.count(next) != 0) ++next;
        if (next > kLastComNumber) break;
        takenNumbers.insert(next);
        ports.push_back({next, "COM" + std::to_string(next), device.path});
    }

    std::sort(ports.begin(), ports.end(),
              [](const SerialPort& a, const SerialPort& b) { return a.comNumber < b.comNumber; });
    return ports;
}

std::optional<std::string> serialDevicePath(int comNumber) {
    if (!isComNumber(comNumber)) return std::nullopt;
    for (const SerialPort& port : listSerialPorts()) {
        if (port.comNumber == comNumber) return port.devicePath;
    }
    return std::nullopt;
}

bool mapSerialPort(int comNumber, const std::string& devicePath, std::string* error) {
    if (!isComNumber(comNumber)) {
        setError(error, "COM number out of range 1..255: " + std::to_string(comNumber));
        return false;
    }
    if (devicePath.empty() || devicePath.front() != '/' ||
        devicePath.find('\0') != std::string::npos) {
        setError(error, "device path must be absolute: \"" + devicePath + "\"");
        return false;
    }
    const std::string folder = portMapFolder();
    if (!makeFolders(folder)) {
        setError(error, "cannot create " + folder + ": " + std::strerror(errno));
        return false;
    }
    // A new link under a temporary name, then renamed over the old one: a
    // reader sees the old mapping or the new one, never none.
    static std::atomic<unsigned> counter{0};
    const std::string name = "COM" + std::to_string(comNumber);
    const std::string temporary = folder + "/." + name + ".tmp" + std::to_string(::getpid()) +
                                  "-" + std::to_string(counter.fetch_add(1));
    if (::symlink(devicePath.c_str(), temporary.c_str()) != 0) {
        setError(error, "cannot create a link in " + folder + ": " + std::strerror(errno));
        return false;
    }
    if (::rename(temporary.c_str(), (folder + "/" + name).c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        setError(error, "cannot replace " + folder + "/" + name + ": " + std::strerror(code));
        return false;
    }
    return true;
}

}  // namespace varkell::platform
