/*
 * Builds the list of device libraries that the settings dialog shows and that meter searches use.
 * libraryFileNames lists the .so files of a folder in sorted order. fillDllData opens each one,
 * keeps only those whose type export reports the device kind, and reads the description exports
 * into a DeviceRow. applyDllCheck then replaces the default check marks with marks from the
 * settings file. getFileVersion gives each row its version text by formatting the file's
 * modification time.
 */
#include "host/device_catalog.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

#include "host/config_file.h"
#include "interfaces/device_library.h"
#include "platform/cp1251.h"
#include "platform/dynamic_library.h"

namespace varkell::host {
namespace {

// A text a library hands out by address, copied with a bound so that a
// missing NUL cannot make us read far beyond it.
std::string copyLibraryText(const char* text) {
    // The bound is a maximum length, not a buffer size: strnlen stops at the first NUL or after
    // 255 bytes, whichever comes first, so a longer text is cut to 255 bytes.
    constexpr std::size_t kLongestText = 255;
    if (text == nullptr) return {};
    return std::string(text, strnlen(text, kLongestText));
}

}  // namespace

std::vector<std::string> libraryFileNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload, a missing or unreadable folder gives an empty list instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The size test drops a file named only ".so".
        if (name.size() > 3 && name.ends_with(".so")) names.push_back(name);
    }
    // This is plain byte-wise order, so "B.so" sorts before "a.so".
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<DeviceRow> fillDllData(const std::string& programFolder) {
    std::vector<DeviceRow> rows;
    const std::string folder = platform::joinPath(programFolder, "Device", "");
    for (const std::string& name : libraryFileNames(folder)) {
        const std::string path = platform::joinPath(programFolder, "Device", name);
        auto library = platform::DynamicLibrary::open(path);
        if (!library) continue;
        auto* getType = library->resolve(device_api::kGetDllType);
        // A library that lacks the type export, or reports any other kind, is skipped and never
        // gets a row.
        if (getType == nullptr || getType() != static_cast<uint8_t>(PluginKind::Device)) continue;

        DeviceRow row;
        row.deviceFile = name;
        DllDescription description{};
        if (auto* describe = library->resolve(device_api::kGetDllDescription)) {
            describe(&description);
            // Only a library with the description export starts with connectDialog set, and the
            // window switch export can clear it again by returning 0.
            row.connectDialog = true;
            row.caption = copyLibraryText(description.Caption);
            row.protocolFile = copyLibraryText(description.ProtocolFile);
        }
        if (auto* windowOnOff = library->resolve(device_api::kWindowConnectOnOff))
            if (windowOnOff() == 0) row.connectDialog = false;
        // The default mark follows the dialog flag, so a library without the description export,
        // or whose switch returns 0, starts unchecked.
        row.checked = row.connectDialog;
        row.version = getFileVersion(path);
        rows.push_back(std::move(row));
    }
    return rows;
}

void applyDllCheck(const platform::IniFile& ini, std::vector<DeviceRow>& rows) {
    if (!dllCheckApplies(ini)) return;
    for (DeviceRow& row : rows) {
        const int mark = dllCheckValue(ini, row.deviceFile);
        // Any other value leaves the default mark that fillDllData chose.
        if (mark == 0) row.checked = false;
        if (mark == 1) row.checked = true;
    }
}

std::string getFileVersion(const std::string& path) {
    struct stat status {};
    struct tm local {};
    // Each failure gives the no-data text: an empty path, a failed stat, or a time that
    // localtime_r cannot convert. localtime_r fills the caller's struct rather than shared static
    // storage.
    if (path.empty() || stat(path.c_str(), &status) != 0 || localtime_r(&status.st_mtime, &local) == nullptr)
        return platform::cp1251Literal(kNoVersionData);
    char date[64];
    // tm_mon counts from 0 and tm_year from 1900, hence the +1 and +1900; for example, tm_mon 11
    // prints as "12".
    std::snprintf(date, sizeof date, "%02d.%02d.%04d %02d:%02d", local.tm_mday, local.tm_mon + 1,
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
    return platform::cp1251Literal(kFileDatedPrefix) + std::string(date);
}

}  // namespace varkell::host
