#include "host/config_file.h"

#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/dynamic_library.h"
#include "platform/file_problem.h"

namespace varkell::host {
namespace {

OutOfRangeKeys* noted = nullptr;  // where readRanged notes what it replaced, during one load

// An integer key within [low, high]; anything else the file holds (a value
// out of range, not a whole number, or beyond 32 bits) gives the fallback and
// is noted, so a damaged file can never put a value into a field that cannot
// hold it, and the user hears of every value the program does not use.
int32_t readRanged(const platform::IniFile& ini, const char* section, const char* key,
                   int32_t fallback, int32_t low, int32_t high) {
    const auto text = ini.value(section, key);
    if (!text) return fallback;
    const auto value = platform::IniFile::toInteger(*text);
    if (value && *value >= low && *value <= high) return *value;
    if (noted) noted->push_back({section, key, *text, low, high, fallback});
    return fallback;
}

// A boolean key: any whole number (non-zero is true); anything else gives the
// fallback and is noted like readRanged.
bool readFlag(const platform::IniFile& ini, const char* section, const char* key, bool fallback) {
    const auto text = ini.value(section, key);
    if (!text) return fallback;
    if (const auto value = platform::IniFile::toBool(*text)) return *value;
    if (noted) noted->push_back({section, key, *text, 0, 1, fallback ? 1 : 0});
    return fallback;
}

// Notes the out-of-range keys of one load (the loads run on one thread).
class NotingOutOfRange {
public:
    explicit NotingOutOfRange(OutOfRangeKeys* keys) { noted = keys; }
    ~NotingOutOfRange() { noted = nullptr; }
};

std::string modemNumberKey(int slot) { return "ModemNumber" + std::to_string(slot); }

}  // namespace

void loadConnectionSettings(const platform::IniFile& ini, ConnectionSettings& s,
                            OutOfRangeKeys* outOfRange) {
    const NotingOutOfRange noting(outOfRange);
    const ConnectionSettings defaults;

    s.exchange.connectTip = static_cast<uint8_t>(
        readRanged(ini, "Settings", "ConnectTip", defaults.exchange.connectTip, 0, 7));
    s.exchange.waitTime = readRanged(ini, "Settings", "WaitTime", defaults.exchange.waitTime, 0, 65535);
    s.exchange.numPovtor = static_cast<uint8_t>(
        readRanged(ini, "Settings", "NumPovtor", defaults.exchange.numPovtor, 0, 9));
    s.exchange.echo = static_cast<uint8_t>(readRanged(ini, "Settings", "Echo", defaults.exchange.echo, 0, 1));

    s.port.PortNumber = static_cast<uint8_t>(
        readRanged(ini, "Port", "PortNumber", defaults.port.PortNumber, 1, 255));
    s.port.BaudRate = static_cast<uint32_t>(
        readRanged(ini, "Port", "BaudRate", static_cast<int32_t>(defaults.port.BaudRate), 1, 4000000));
    s.port.ByteSize = static_cast<uint8_t>(readRanged(ini, "Port", "ByteSize", defaults.port.ByteSize, 0, 4));
    s.port.StopBits = static_cast<uint8_t>(readRanged(ini, "Port", "StopBits", defaults.port.StopBits, 0, 2));
    s.port.Parity = static_cast<uint8_t>(readRanged(ini, "Port", "Parity", defaults.port.Parity, 0, 2));
    s.port.FlowControl = static_cast<uint8_t>(
        readRanged(ini, "Port", "FlowControl", defaults.port.FlowControl, 0, 3));
    s.setAddParameters(ini.readString("Port", "AddParameters", ""));

    for (int slot = 0; slot < kModemNumberSlots; ++slot) {
        std::string number = ini.readString("Modem", modemNumberKey(slot), "");
        if (number.size() > kModemNumberMaxLength) number.resize(kModemNumberMaxLength);
        s.modem.numbers[slot] = std::move(number);
    }
    s.modem.numberIndex = readRanged(ini, "Modem", "NumberIndex", defaults.modem.numberIndex, -1,
                                     kModemNumberSlots - 1);
    s.modem.tipNabora = readRanged(ini, "Modem", "TipNabora", defaults.modem.tipNabora, 0, 1);
    s.modem.numPovtor = readRanged(ini, "Modem", "NumPovtor", defaults.modem.numPovtor, 0, 10);
    s.modem.waitTimeNextCall =
        readRanged(ini, "Modem", "WaitTimeNextCall", defaults.modem.waitTimeNextCall, 0, 3600);
    s.modem.waitTimeNoCall =
        readRanged(ini, "Modem", "WaitTimeNoCall", defaults.modem.waitTimeNoCall, 0, 3600);
    s.modem.lineFree = readFlag(ini, "Modem", "LineFree", defaults.modem.lineFree);
}

ProgramSettings loadProgramSettings(const platform::IniFile& ini, OutOfRangeKeys* outOfRange) {
    const NotingOutOfRange noting(outOfRange);
    const ProgramSettings defaults;
    ProgramSettings p;
    p.splashOff = readFlag(ini, "Programm", "Splash", defaults.splashOff);
    p.mainWidth = readRanged(ini, "Programm", "MainWidth", defaults.mainWidth, 1, 32767);
    p.mainHeight = readRanged(ini, "Programm", "MainHeight", defaults.mainHeight, 1, 32767);
    p.mainStyle = readRanged(ini, "Programm", "MainStyle", defaults.mainStyle, 1, 3);
    p.bar1 = readFlag(ini, "View", "Bar1", defaults.bar1);
    p.bar2 = readFlag(ini, "View", "Bar2", defaults.bar2);
    return p;
}

void saveSettings(platform::IniFile& ini, const ConnectionSettings& s, const ProgramSettings& p) {
    ini.writeInteger("Settings", "ConnectTip", s.exchange.connectTip);
    ini.writeInteger("Settings", "WaitTime", s.exchange.waitTime);
    ini.writeInteger("Settings", "NumPovtor", s.exchange.numPovtor);
    ini.writeInteger("Settings", "Echo", s.exchange.echo);

    ini.writeInteger("Port", "PortNumber", s.port.PortNumber);
    ini.writeInteger("Port", "BaudRate", s.port.BaudRate);
    ini.writeInteger("Port", "ByteSize", s.port.ByteSize);
    ini.writeInteger("Port", "StopBits", s.port.StopBits);
    ini.writeInteger("Port", "Parity", s.port.Parity);
    ini.writeInteger("Port", "FlowControl", s.port.FlowControl);
    ini.writeString("Port", "AddParameters", s.addParameters);

    for (int slot = 0; slot < kModemNumberSlots; ++slot)
        ini.writeString("Modem", modemNumberKey(slot), s.modem.numbers[slot]);
    ini.writeInteger("Modem", "NumberIndex", s.modem.numberIndex);
    ini.writeInteger("Modem", "TipNabora", s.modem.tipNabora);
    ini.writeInteger("Modem", "NumPovtor", s.modem.numPovtor);
    ini.writeInteger("Modem", "WaitTimeNextCall", s.modem.waitTimeNextCall);
    ini.writeInteger("Modem", "WaitTimeNoCall", s.modem.waitTimeNoCall);
    ini.writeBool("Modem", "LineFree", s.modem.lineFree);

    ini.writeBool("Programm", "Splash", p.splashOff);
    ini.writeInteger("Programm", "MainWidth", p.mainWidth);
    ini.writeInteger("Programm", "MainHeight", p.mainHeight);
    ini.writeInteger("Programm", "MainStyle", p.mainStyle);
    ini.writeBool("View", "Bar1", p.bar1);
    ini.writeBool("View", "Bar2", p.bar2);
    ini.writeInteger("FileIni", "Version", 1);
}

void saveSessionChanges(platform::IniFile& ini, const SessionSettings& atStart, const SessionSettings& now,
                        const std::vector<SettingKey>& setByUser) {
    // Both settings as the file would hold them, compared key by key.
    platform::IniFile before;
    platform::IniFile after;
    saveSettings(before, atStart.connection, atStart.program);
    saveSettings(after, now.connection, now.program);
    const auto setByTheUser = [&](const std::string& section, const std::string& key) {
        return std::any_of(setByUser.begin(), setByUser.end(), [&](const SettingKey& set) {
            return set.section == section && set.key == key;
        });
    };
    for (const std::string section : {"Settings", "Port", "Modem", "Programm", "View", "FileIni"}) {
        for (const std::string& key : after.keys(section)) {
            const std::optional<std::string> value = after.value(section, key);
            if (section == "FileIni" || !ini.value(section, key) || before.value(section, key) != value ||
                setByTheUser(section, key)) {
                ini.writeString(section, key, *value);
            }
        }
    }
}

std::string outOfRangeText(const std::string& path, const OutOfRangeKeys& keys) {
    if (keys.empty()) return {};
    std::string text = "В файле настроек " + path + " недопустимые значения:\n";
    for (const OutOfRangeKey& key : keys) {
        text += "[" + key.section + "] " + key.key + "=" + key.value + " (допустимо от " +
                std::to_string(key.low) + " до " + std::to_string(key.high) + ") - используется " +
                std::to_string(key.defaultUsed) + "\n";
    }
    return text + "\nЗначения в файле останутся как были, пока вы не измените эти настройки.";
}

namespace {

constexpr const char* kRunsOnDefaults =
    "\n\nПрограмма работает с настройками по умолчанию; настройки этого сеанса не будут сохранены, "
    "а файл останется как есть.";

// Why the program folder's config.ini, which the user's first settings come
// from, may not serve: it is never written, so a second name does no harm,
// and the administrator's (root's) file is as good as the user's own.
std::string defaultsRefusal(const std::string& path, uid_t user) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return {};
    if (std::string refusal = platform::sharedFileRefusal(info, path, user); !refusal.empty()) return refusal;
    // A settings file is written for its user alone: the administrator's
    // first settings must be made readable for everyone, or no one has them.
    if (::access(path.c_str(), R_OK) != 0) {
        return "Не удается прочитать файл " + path +
               ": нет прав на чтение. Это первые настройки программы для всех пользователей: попросите "
               "администратора разрешить их чтение: chmod go+r '" + path + "'.";
    }
    return {};
}

void addProblem(std::string& problem, const std::string& more) {
    problem += (problem.empty() ? "" : "\n\n") + more;
}

}  // namespace

ConfigPlace configPlaceFor(const std::string& programFolder, const platform::UserPlaceSeams& seams) {
    const platform::UserPlaces places = platform::userPlaces(programFolder, seams);
    ConfigPlace place;
    place.problem = places.problem;
    // The account store's folder is the user's settings folder in any case.
    place.notice = places.programFolderIsOwn ? platform::userConfigFolderNotice(seams) : places.notice;
    if (!places.configFolder.empty()) place.path = platform::joinPath(places.configFolder, "", kConfigFileName);
    if (!places.programFolderIsOwn) place.defaultsPath = platform::joinPath(programFolder, "", kConfigFileName);
    // A file someone else may have written would set the port, the modem
    // numbers and the folders of the file dialogs, and would be written back
    // as the user's own at exit: it is refused now, and the session keeps
    // its settings for itself.
    if (!place.path.empty()) {
        platform::IniFile probe;
        std::string refusal;
        bool refused = false;
        if (!probe.loadPrivate(place.path, &refusal, &refused) && refused) {
            addProblem(place.problem, refusal + kRunsOnDefaults);
            place.path.clear();
            place.defaultsPath.clear();
        }
    }
    if (!place.defaultsPath.empty()) {
        if (const std::string refusal = defaultsRefusal(place.defaultsPath, seams.user); !refusal.empty()) {
            addProblem(place.problem, refusal + "\n\nПервые настройки программы взяты по умолчанию.");
            place.defaultsPath.clear();
        }
    }
    return place;
}

void adoptProgramFolderSettings(const ConfigPlace& place) {
    // The user's file starts as the program folder's settings: whatever
    // writes it first (the host at exit, the program-settings dialog, the
    // file dialogs) then keeps them.
    struct stat info {};
    if (!place.path.empty() && !place.defaultsPath.empty() && ::lstat(place.path.c_str(), &info) != 0 &&
        errno == ENOENT && ::stat(place.defaultsPath.c_str(), &info) == 0) {
        platform::IniFile first;
        loadConfigFile(first, place);
        first.save(place.path);
    }
}

bool loadConfigFile(platform::IniFile& ini, const ConfigPlace& place, std::string* error, bool* refused) {
    struct stat info {};
    if (refused) *refused = false;
    if (place.path.empty() && place.defaultsPath.empty()) {
        // Nowhere to keep settings (the user was told at start): the defaults.
        ini = platform::IniFile();
        if (error) error->clear();
        return true;
    }
    const bool userHasOne = !place.path.empty() && ::lstat(place.path.c_str(), &info) == 0;
    if (userHasOne || place.defaultsPath.empty()) return ini.loadPrivate(place.path, error, refused);
    // Another user's file: only its settings are taken, and never a problem
    // of it is the user's to mend.
    if (!ini.load(place.defaultsPath)) ini = platform::IniFile();
    for (const std::string& key : ini.keys("Folders")) ini.removeKey("Folders", key);
    if (error) error->clear();
    return true;
}

bool dllCheckApplies(const platform::IniFile& ini) {
    return ini.readInteger("FileIni", "Version", 0) == 1;
}

int dllCheckValue(const platform::IniFile& ini, const std::string& deviceFileName) {
    return ini.readInteger("DllCheck", deviceFileName, kDllCheckAbsent);
}

void writeDllCheck(platform::IniFile& ini, const std::string& deviceFileName, bool checked) {
    ini.writeInteger("DllCheck", deviceFileName, checked ? 1 : 0);
}

std::string configRefusedAtExitText(const std::string& refusal) {
    return refusal + "\n\nНастройки этого сеанса не сохранены, а файл остался как есть.";
}

std::string configNotReadText(const std::string& error) {
    return error + "\n\nПрограмма работает с настройками по умолчанию; при выходе она спросит, "
                   "заменить ли этот файл.";
}

std::string replaceUnreadConfigQuestion(const std::string& path) {
    return "Файл настроек " + path +
           " не удалось прочитать. Заменить его текущими настройками программы?\n\n"
           "Ответ \"Нет\" оставит файл как есть, а настройки этого сеанса не будут сохранены.";
}

std::string configNotSavedText(const std::string& path, const std::string& error) {
    // The error names the file, the reason and what to do for that reason.
    return "Не удалось сохранить настройки программы в файл config.ini.\n" +
           (error.empty() ? path : error);
}

}  // namespace varkell::host
