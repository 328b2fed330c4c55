#include "host/plugin_places.h"

#include <set>

#include "host/device_catalog.h"
#include "platform/dynamic_library.h"
#include "platform/library_place.h"

namespace varkell::host {

std::string pluginPlaceWarning(const std::string& programFolder) {
    std::string lines;
    std::set<std::string> named;  // a folder is named once, not with every library in it
    bool refused = false;
    const auto note = [&](const platform::LibraryPlaceCheck& check) {
        if (check.place == platform::LibraryPlace::Safe || !named.insert(check.what).second) return;
        refused = refused || check.place == platform::LibraryPlace::Unsafe;
        lines += check.what + ": " + check.reason + "\n";
    };
    for (const char* sub : kPluginFolders) {
        const std::string folder = platform::joinPath(programFolder, sub, "");
        note(platform::checkFolderPlace(folder));
        for (const std::string& name : libraryFileNames(folder))
            note(platform::checkLibraryPlace(platform::joinPath(programFolder, sub, name)));
    }
    if (lines.empty()) return {};
    std::string text = "Модули программы или их папки могут изменить другие пользователи:\n" + lines;
    if (refused) text += "\nМодули, доступные для записи всем, не загружаются.";
    text += "\nЧужой модуль выполняется с вашими правами. Сделайте владельцем папок и модулей "
            "root или себя и запретите запись группе и другим (chmod go-w).";
    return text;
}

}  // namespace varkell::host
