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
    std::string version;        // file version text; empty when the file has none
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

// The version text of a library file. Our libraries carry no version block,
// so this is empty unless the file is missing.
std::string getFileVersion(const std::string& path);

}  // namespace varkell::host
