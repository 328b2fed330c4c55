/*
 * Maps a file-dialog filter to a key and remembers one folder per key, either in the [Folders]
 * section of a settings file or in a process-wide map for this run. The path must be set with
 * keepChosenFoldersIn before reads and writes reach the file. Lookups check the run-only map first
 * and only then load the file, so a folder that could not be saved still wins for the rest of the
 * run.
 */
#include "platform/chosen_folders.h"

#include <map>

#include "platform/ini_file.h"

namespace varkell::platform {
namespace {

constexpr const char* kSection = "Folders";

struct Store {
    std::string iniPath;
    std::map<std::string, std::string> thisRun;  // by kind
};

Store& store() {
    static Store instance;
    return instance;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string fileKindOf(const std::string& filter) {
    const std::size_t bar = filter.find('|');
    if (bar == std::string::npos) return "*.*";
    // Takes the text between the first and second '|'. With no second '|', find gives npos and
    // substr runs to the end.
    std::string patterns = trimmed(filter.substr(bar + 1, filter.find('|', bar + 1) - bar - 1));
    // A key holds no '=' and starts with no ';' or '[' in a settings file.
    for (char& c : patterns) {
        if (c == '=' || c == '[' || c == ']') c = '_';
    }
    while (!patterns.empty() && patterns.front() == ';') patterns.erase(0, 1);
    return patterns.empty() ? "*.*" : patterns;
}

void keepChosenFoldersIn(const std::string& iniPath) { store().iniPath = iniPath; }

std::string chosenFolderFor(const std::string& kind) {
    Store& kept = store();
    if (const auto found = kept.thisRun.find(kind); found != kept.thisRun.end()) return found->second;
    if (kept.iniPath.empty()) return {};
    IniFile ini;
    if (!ini.loadPrivate(kept.iniPath)) return {};
    return ini.readString(kSection, kind, "");
}

void rememberChosenFolder(const std::string& kind, const std::string& folder) {
    Store& kept = store();
    // Erased first so a successful save is not hidden by an older run-only folder for the same
    // kind.
    kept.thisRun.erase(kind);
    if (!kept.iniPath.empty()) {
        // Loaded afresh: the program and its dialogs write other keys of the file.
        IniFile ini;
        if (ini.loadPrivate(kept.iniPath) && ini.writeString(kSection, kind, folder) && ini.save(kept.iniPath)) return;
    }
    kept.thisRun[kind] = folder;
}

}  // namespace varkell::platform
