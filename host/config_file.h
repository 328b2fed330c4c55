#pragma once
// config.ini in the program folder: loading the settings with their defaults
// and merging them back into the existing file, which keeps every key this
// program does not write (and the device-library check marks of [DllCheck]).

#include <string>

#include "host/connection_settings.h"
#include "platform/ini_file.h"

namespace varkell::host {

inline constexpr const char* kConfigFileName = "config.ini";

// Every key that the file lacks, or that is out of its field's range, takes
// its default.
void loadConnectionSettings(const platform::IniFile& ini, ConnectionSettings& settings);
ProgramSettings loadProgramSettings(const platform::IniFile& ini);

// Writes every key except [DllCheck], and [FileIni] Version 1.
void saveSettings(platform::IniFile& ini, const ConnectionSettings& settings,
                  const ProgramSettings& program);

// [DllCheck] holds one key per device-library file: 0 unchecked, 1 checked;
// any other value (2 when the key is absent) leaves the row as it is. The
// section counts only once the file has been written by this program
// ([FileIni] Version 1).
inline constexpr int kDllCheckAbsent = 2;
bool dllCheckApplies(const platform::IniFile& ini);
int dllCheckValue(const platform::IniFile& ini, const std::string& deviceFileName);
void writeDllCheck(platform::IniFile& ini, const std::string& deviceFileName, bool checked);

// What the user is told when the settings could not be saved (UTF-8); the
// error names the file, the reason and what to do.
std::string configNotSavedText(const std::string& path, const std::string& error);
// At start, when config.ini is there but cannot be read (UTF-8).
std::string configNotReadText(const std::string& error);
// At exit, before a config.ini that could not be read is replaced (UTF-8).
std::string replaceUnreadConfigQuestion(const std::string& path);

}  // namespace varkell::host
