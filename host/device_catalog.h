#pragma once
// The device libraries found in Device/ at start-up: one row per library that
// answers _GetDllType 2, with its caption, file names and check mark.

#include <string>
#include <vector>

#include "platform/ini_file.h"

namespace varkell::host {

struct DeviceRow {
    std::string caption;        // DllDescription caption, cp1251; empty without the export
    std::string deviceFile;     // file name in Device/
    std::string protocolFile;   // DllDescription protocol file, cp1251; empty without the export
    std::string version;        // cp1251, as getFileVersion gives it
    bool connectDialog = false; // ask address and password before a search that includes it
    bool checked = false;       // takes part in a meter search
};

// The names of the libraries (*.so) in a folder, in name order.
std::vector<std::string> libraryFileNames(const std::string& folder);

// Scans programFolder/Device/*.so in name order. Each library is loaded,
// asked, and freed again; every text is copied before the library goes.
std::vector<DeviceRow> fillDllData(const std::string& programFolder);

// Applies the [DllCheck] marks, when the file has been written by this
// program ([FileIni] Version 1).
void applyDllCheck(const platform::IniFile& ini, std::vector<DeviceRow>& rows);

// What the "Версия" column says of a library file, in Windows-1251. A Linux
// library carries no version block and our libraries export no version, so
// the one thing the system knows of which build it is, is when the file was
// last changed: "файл от 14.12.2026 16:40" (local time). "нет данных" when
// not even that can be read.
inline constexpr const char* kFileDatedPrefix = "файл от ";
inline constexpr const char* kNoVersionData = "нет данных";
std::string getFileVersion(const std::string& path);

}  // namespace varkell::host
