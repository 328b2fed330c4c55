#pragma once
// config.ini in the program folder: loading the settings with their defaults
// and merging them back into the existing file, which keeps every key this
// program does not write (and the device-library check marks of [DllCheck]).

#include <string>
#include <vector>

#include "host/connection_settings.h"
#include "platform/ini_file.h"
#include "platform/user_places.h"

namespace varkell::host {

inline constexpr const char* kConfigFileName = "config.ini";

// Where config.ini is read and written: beside the program in the user's
// own program folder, else in the user's own settings folder, whose first
// settings come from the program folder's config.ini when there is one.
struct ConfigPlace {
    std::string path;          // empty when there is nowhere safe to keep it
    std::string defaultsPath;  // read while `path` does not exist yet; empty for an own folder
    std::string problem;       // why there is no place, or no first settings (Russian, UTF-8)
    std::string notice;        // a folder of the user's others could write was made private (UTF-8)
};
// A config.ini that someone else may have written (another user's, writable
// by group or others, a link, a second hard link, no regular file) is
// refused here, with `problem`: the session then runs on the defaults, has
// no settings file and leaves that one as it is. A program folder's
// config.ini that others may have changed gives no first settings.
ConfigPlace configPlaceFor(const std::string& programFolder,
                           const platform::UserPlaceSeams& seams = platform::systemUserPlaceSeams());
// Once the start is decided (the user logged in): a user who has no settings
// file yet gets a copy of the program folder's settings (without [Folders]).
void adoptProgramFolderSettings(const ConfigPlace& place);
// Loads the settings file of `place` when it is the user's alone (see
// IniFile::loadPrivate; *refused when it is not). The program folder's file
// serves as defaults without its [Folders]: those are the folders of
// whoever wrote it.
bool loadConfigFile(platform::IniFile& ini, const ConfigPlace& place, std::string* error = nullptr,
                    bool* refused = nullptr);

// A key whose value the program cannot use (outside its field's range, not a
// whole number, or beyond 32 bits): the field takes its default, and the file
// keeps the value until the user changes the setting.
struct OutOfRangeKey {
    std::string section;
    std::string key;
    std::string value;  // as the file has it
    int32_t low = 0;
    int32_t high = 0;
    int32_t defaultUsed = 0;
};
using OutOfRangeKeys = std::vector<OutOfRangeKey>;

// A settings key the user set during this run.
struct SettingKey {
    std::string section;
    std::string key;
};

// Every key that the file lacks, or whose value cannot be used, takes its
// default; the unusable ones are added to `outOfRange` when given.
void loadConnectionSettings(const platform::IniFile& ini, ConnectionSettings& settings,
                            OutOfRangeKeys* outOfRange = nullptr);
ProgramSettings loadProgramSettings(const platform::IniFile& ini, OutOfRangeKeys* outOfRange = nullptr);

// Writes every key except [DllCheck], and [FileIni] Version 1.
void saveSettings(platform::IniFile& ini, const ConnectionSettings& settings,
                  const ProgramSettings& program);

// The settings of one run: as loaded at start, and as they are at exit.
struct SessionSettings {
    ConnectionSettings connection;
    ProgramSettings program;
};
// Writes onto `ini`, the file as it is at exit, only what this run decided:
// the keys whose setting changed since `atStart`, the keys the user set
// (even to the value they had, which replaces a value the program could not
// use), the keys the file lacks, and [FileIni] Version 1. Every other key
// keeps what the file has at exit, which another copy of the program may
// have written meanwhile, and a value the program could not use stays.
void saveSessionChanges(platform::IniFile& ini, const SessionSettings& atStart, const SessionSettings& now,
                        const std::vector<SettingKey>& setByUser);

// Told once at start (UTF-8): each unusable key with its value, its range
// and the default used.
std::string outOfRangeText(const std::string& path, const OutOfRangeKeys& keys);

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
// At exit, when the file found then may not be written (UTF-8).
std::string configRefusedAtExitText(const std::string& refusal);
// At start, when config.ini is there but cannot be read (UTF-8).
std::string configNotReadText(const std::string& error);
// At exit, before a config.ini that could not be read is replaced (UTF-8).
std::string replaceUnreadConfigQuestion(const std::string& path);

}  // namespace varkell::host
