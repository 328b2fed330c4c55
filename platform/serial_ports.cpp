/*
 * Gives each serial line of a Linux machine a COM number. The user's port map folder holds COM<n>
 * symbolic links, and each one is judged by privateFolderRefusal and privateLinkRefusal before it
 * is read. Devices found in /dev then take the lowest numbers the map leaves free. listSerialPorts
 * joins the two sources, serialDevicePath looks a number up in that list, missingSerialPortText
 * explains why a number has no line, and mapSerialPort writes a link. Every call reads the map and
 * /dev again; no listing is kept between calls.
 */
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

#include "platform/file_descriptor.h"
#include "platform/file_problem.h"

namespace varkell::platform {
namespace {

// COM numbers run from 1 to 255. The same range bounds the link names, the numbers handed out
// automatically and every public call.
constexpr int kFirstComNumber = 1;
constexpr int kLastComNumber = 255;

bool isComNumber(int n) { return n >= kFirstComNumber && n <= kLastComNumber; }

// A null `error` means the caller does not want the text.
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string homeFolder() {
    // HOME is used only when it is absolute. Otherwise the password entry of the effective user is
    // used, and an empty result makes portMapFolder fall back to "/.config".
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    const passwd* user = ::getpwuid(::geteuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

// "COM7" -> 7; nullopt for any other name (leading zeros, out of range, ...).
std::optional<int> comNumberOfLinkName(const std::string& name) {
    // A length of 4 to 6 allows one to three digits, which also keeps `n` small. A '0' in the
    // first digit place rejects both "COM0" and "COM07", so no two names can give the same number.
    // "COM256" passes this test but fails the range check below.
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

// The names in an open folder; the descriptor stays open.
std::vector<std::string> folderEntries(int folder) {
    std::vector<std::string> names;
    // closedir closes the descriptor that fdopendir took, so a duplicate is handed over and the
    // caller's descriptor stays open for the *at calls. If the duplication fails, fdopendir gets
    // -1 and the list is empty.
    DIR* dir = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

bool isCharacterDevice(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link that leads to a character device counts as one.
    return ::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

std::string canonical(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    // A path that cannot be resolved is returned unchanged, so comparisons fall back to the path
    // as written.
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
    // A node with no device entry in sysfs is counted as absent, without opening it.
    if (::stat((sysfs + "/device").c_str(), &info) != 0) return false;

    std::ifstream typeFile(sysfs + "/type");
    int type = PORT_UNKNOWN;
    if (typeFile >> type) return type != PORT_UNKNOWN;

    // O_NONBLOCK keeps the open from waiting for the line. O_NOCTTY keeps the port from becoming
    // this process's controlling terminal.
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
    // The order of this array does not set the result's order. The sort below compares the
    // prefixes as strings, so ttyACM comes before ttyS, and ttyS before ttyUSB.
    static const char* const kPrefixes[] = {"ttyUSB", "ttyACM", "ttyS"};
    std::vector<FoundDevice> devices;
    for (const std::string& name : folderEntries("/dev")) {
        for (const char* prefix : kPrefixes) {
            const std::size_t length = std::strlen(prefix);
            if (name.size() <= length || name.compare(0, length, prefix) != 0) continue;
            const std::string digits = name.substr(length);
            // A name must have at least one digit after its prefix and at most six, so stoul
            // cannot overflow.
            if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(),
                                                  [](char c) { return c >= '0' && c <= '9'; })) {
                continue;
            }
            const std::string path = "/dev/" + name;
            if (!isCharacterDevice(path)) continue;
            // Only ttyS nodes are probed for hardware. A ttyUSB or ttyACM node counts as soon as
            // it is a character device.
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
        // Each pass creates one more leading part of the path. "/a/b" tries "/a" and then, when
        // find returns npos, the whole "/a/b". Parts that already exist are left as they are; new
        // ones get mode 0700.
        slash = folder.find('/', slash + 1);
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat info {};
    // EEXIST is also returned for a file, so the last step checks that the result really is a
    // folder.
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

struct MapLink {
    int number = 0;
    std::string path;     // <folder>/COM3
    std::string target;   // where it leads, absolute; empty when refused
    std::string refusal;  // why it is not used (UTF-8); empty when it is
};

struct PortMap {
    std::string folder;
    std::string refusal;  // why the folder is not read at all (UTF-8)
    std::vector<MapLink> links;
};

// The map as the user's own: the folder opened without following a link and
// judged as opened, each COM link judged as it lies, read from that folder.
PortMap readPortMap() {
    PortMap map;
    map.folder = portMapFolder();
    // O_NOFOLLOW makes the open fail when the folder itself is a link, and O_DIRECTORY makes it
    // fail on anything that is not a folder.
    const FileDescriptor folder(::open(map.folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!folder.valid() || ::fstat(folder.get(), &info) != 0) {
        // errno is saved before lstat can change it.
        const int code = errno;
        if (code == ENOENT) return map;  // no map: the machine's devices alone
        // A link or a file in the folder's place is judged by privateFolderRefusal using its own
        // lstat. Any other failure reports the error from the open.
        if (::lstat(map.folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
            map.refusal = privateFolderRefusal(info, map.folder);
        } else {
            map.refusal = "Папка " + map.folder + " не читается: " + fileProblemReason(code) +
                          ". Проверьте права доступа к ней.";
        }
        return map;
    }
    // fstat on the open descriptor judges the very folder that is read below, not whatever the
    // name leads to later.
    map.refusal = privateFolderRefusal(info, map.folder);
    if (!map.refusal.empty()) return map;

    for (const std::string& name : folderEntries(folder.get())) {
        const auto number = comNumberOfLinkName(name);
        struct stat link {};
        // Only links named COM<n> count, and fstatat with AT_SYMLINK_NOFOLLOW examines the link,
        // not its target.
        if (!number || ::fstatat(folder.get(), name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(link.st_mode)) {
            continue;
        }
        MapLink entry{*number, map.folder + "/" + name, {}, privateLinkRefusal(link, map.folder + "/" + name)};
        if (entry.refusal.empty()) {
            std::vector<char> target(PATH_MAX);
            const ssize_t length = ::readlinkat(folder.get(), name.c_str(), target.data(), target.size());
            // readlinkat does not add a terminating zero. A length that fills the buffer may have
            // been cut short, so such a link is skipped, like an empty or unreadable one. A
            // skipped link does not reserve its number.
            if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) continue;
            entry.target.assign(target.data(), static_cast<std::size_t>(length));
            // A relative target is read against the folder: "ttyUSB0" becomes "<folder>/ttyUSB0".
            if (entry.target.front() != '/') entry.target = map.folder + "/" + entry.target;
        }
        // A refused link is kept with an empty target, so its number stays taken and the user is
        // told about it.
        map.links.push_back(std::move(entry));
    }
    std::sort(map.links.begin(), map.links.end(),
              [](const MapLink& a, const MapLink& b) { return a.number < b.number; });
    return map;
}

std::string comName(int number) { return "COM" + std::to_string(number); }

// What the user is told at start about a map that is not read, or links in it
// that are not used; empty when there is nothing to tell.
std::string mapProblemText(const PortMap& map) {
    if (!map.refusal.empty()) {
        return map.refusal +
               "\n\nЭто папка карты COM-портов: ссылка COM<номер> в ней указывает линию, по которой программа "
               "связывается со счетчиком и передает ему пароль, а чужая ссылка направила бы их на чужую "
               "линию. Пока папка не исправлена, программа не предлагает ни одного COM-порта.";
    }
    std::string lines;
    std::string numbers;
    for (const MapLink& link : map.links) {
        if (link.refusal.empty()) continue;
        lines += link.refusal + "\n";
        // The names are joined with ", ", so a comma means more than one port, and the plural
        // sentence below is chosen. A single refused COM3 gives "порт COM3 не предлагается".
        numbers += (numbers.empty() ? "" : ", ") + comName(link.number);
    }
    if (lines.empty()) return {};
    return "Ссылки карты COM-портов " + map.folder + ", сделанные другими пользователями, не используются:\n" +
           lines + "\nЧужая ссылка направила бы обмен со счетчиком и его пароль на чужую линию, поэтому " +
           (numbers.find(',') == std::string::npos ? "порт " + numbers + " не предлагается."
                                                  : "порты " + numbers + " не предлагаются.");
}

}  // namespace

std::string portMapFolder() {
    std::string folder;
    // A non-empty VARKELL_PORT_MAP wins. Otherwise XDG_CONFIG_HOME is used if it is absolute, and
    // the home folder's .config if not.
    if (const char* map = std::getenv("VARKELL_PORT_MAP"); map != nullptr && map[0] != '\0') {
        folder = map;
    } else {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        const std::string base = config != nullptr && config[0] == '/'
                                     ? std::string(config)
                                     : homeFolder() + "/.config";
        folder = base + "/Varkell/ports";
    }
    // A trailing '/' would make the folder's open follow a link in its place.
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::vector<SerialPort> listSerialPorts(std::string* problem) {
    const PortMap map = readPortMap();
    // The problem text is always written, even when it is empty, so any earlier text is cleared.
    if (problem) *problem = mapProblemText(map);
    // The numbers are the map's: without it none is given.
    if (!map.refusal.empty()) return {};

    std::vector<SerialPort> ports;
    std::set<int> takenNumbers;
    std::set<std::string> mappedDevices;
    for (const MapLink& link : map.links) {
        // The number stays the user's even while the device is unplugged (or
        // the link is another user's), so it is not handed to another device
        // in the meantime.
        takenNumbers.insert(link.number);
        // A link to a missing device is skipped, but its number stays reserved.
        if (!link.refusal.empty() || !isCharacterDevice(link.target)) continue;
        // Paths are compared in canonical form, so a device reached through some other link is not
        // numbered a second time.
        mappedDevices.insert(canonical(link.target));
        ports.push_back({link.number, comName(link.number), link.target});
    }

    // `next` only grows. With COM1 and COM3 in the map, the machine's devices get 2, 4, 5 and so
    // on, in the order of machineSerialDevices.
    int next = kFirstComNumber;
    for (const FoundDevice& device : machineSerialDevices()) {
        if (mappedDevices.count(canonical(device.path)) != 0) continue;
        while (next <= kLastComNumber && takenNumbers.count(next) != 0) ++next;
        // Once all 255 numbers are in use, the remaining devices are left out.
        if (next > kLastComNumber) break;
        takenNumbers.insert(next);
        ports.push_back({next, comName(next), device.path});
    }

    // The final sort interleaves mapped and found ports by number.
    std::sort(ports.begin(), ports.end(),
              [](const SerialPort& a, const SerialPort& b) { return a.comNumber < b.comNumber; });
    return ports;
}

// The checks come in order: the range, a refused map, a link for this number, then a number handed
// out automatically, and last the case where nothing gives this number.
std::string missingSerialPortText(int comNumber) {
    const std::string name = comName(comNumber);
    const std::string notFound = "Порт " + name + " не найден: ";
    if (!isComNumber(comNumber)) {
        return notFound + "номер COM-порта должен быть от 1 до 255. Выберите порт в настройках порта.";
    }
    const PortMap map = readPortMap();
    if (!map.refusal.empty()) {
        return notFound + "его линия ищется в карте COM-портов " + map.folder +
               ", а карта не используется.\n" + map.refusal;
    }
    const std::string linkPath = map.folder + "/" + name;
    for (const MapLink& link : map.links) {
        if (link.number != comNumber) continue;
        if (!link.refusal.empty()) return notFound + "его линия ищется в карте COM-портов.\n" + link.refusal;
        if (!isCharacterDevice(link.target)) {
            return notFound + "ссылка " + link.path + " карты COM-портов ведет к " + link.target +
                   ", а там нет последовательного устройства (оно отключено?). Подключите устройство или "
                   "направьте ссылку на другое: ln -sfn /dev/ttyUSB0 '" + link.path + "'.";
        }
        // When the link's target is a character device, the text says the device is not a serial
        // port.
        return notFound + "ссылка " + link.path + " карты COM-портов ведет к " + link.target +
               ", а это устройство не последовательный порт. Направьте ссылку на порт: ln -sfn /dev/ttyUSB0 '" +
               link.path + "'.";
    }
    // With no link, the number can only have come from the automatic numbering, so the listing is
    // consulted.
    for (const SerialPort& port : listSerialPorts()) {
        if (port.comNumber != comNumber) continue;
        return notFound + "устройство " + port.devicePath + ", которое получило этот номер, не последовательный "
               "порт или отключено. Выберите другой порт в настройках порта.";
    }
    return notFound + "его линия ищется в карте COM-портов " + map.folder + " (ссылка " + name +
           " на устройство), но такой ссылки нет, и ни одно последовательное устройство компьютера "
           "(/dev/ttyUSB*, /dev/ttyACM*, /dev/ttyS*) не получило этот номер. Выберите порт в настройках порта "
           "или создайте ссылку: ln -s /dev/ttyUSB0 '" + linkPath + "'.";
}

std::optional<std::string> serialDevicePath(int comNumber) {
    // A number out of range returns nullopt without reading anything.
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
    // A NUL would cut the C string passed to symlink short, so such a path is refused.
    if (devicePath.empty() || devicePath.front() != '/' ||
        devicePath.find('\0') != std::string::npos) {
        setError(error, "device path must be absolute: \"" + devicePath + "\"");
        return false;
    }
    const std::string folder = portMapFolder();
    // Missing parent folders are created too, each with mode 0700.
    if (!makeFolders(folder)) {
        setError(error, "cannot create " + folder + ": " + std::strerror(errno));
        return false;
    }
    // A new link under a temporary name, then renamed over the old one: a
    // reader sees the old mapping or the new one, never none.
    static std::atomic<unsigned> counter{0};
    const std::string name = "COM" + std::to_string(comNumber);
    // The process id and the counter make the name unique across processes and threads. The
    // leading dot means the name does not begin with "COM", so readers of the map skip it.
    const std::string temporary = folder + "/." + name + ".tmp" + std::to_string(::getpid()) +
                                  "-" + std::to_string(counter.fetch_add(1));
    // The target is not checked here. A link to a device that is not plugged in is kept by
    // listSerialPorts, which reserves its number.
    if (::symlink(devicePath.c_str(), temporary.c_str()) != 0) {
        setError(error, "cannot create a link in " + folder + ": " + std::strerror(errno));
        return false;
    }
    // The error from rename is saved before unlink, which could overwrite errno. The temporary
    // link is removed, so a failed call leaves the map as it was.
    if (::rename(temporary.c_str(), (folder + "/" + name).c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        setError(error, "cannot replace " + folder + "/" + name + ": " + std::strerror(code));
        return false;
    }
    return true;
}

}  // namespace varkell::platform
