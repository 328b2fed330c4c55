#include "host/plugin_places.h"

#include <set>

#include "host/device_catalog.h"
#include "platform/dynamic_library.h"

namespace varkell::host {

std::string pluginPlaceWarning(const std::string& programFolder, const platform::Accounts& who) {
    std::string lines;
    std::set<std::string> named;  // a folder is named once, not with every library in it
    const auto note = [&](const platform::LibraryPlaceCheck& check) {
        if (check.place == platform::LibraryPlace::Safe || !named.insert(check.what).second) return;
        lines += platform::describeRefusal(check) + "\n";
    };
    note(platform::checkFolderPlace(programFolder, who));
    note(platform::checkLibraryPlace(platform::joinPath(programFolder, "", kUsersLibrary), who));
    for (const char* sub : kPluginFolders) {
        const std::string folder = platform::joinPath(programFolder, sub, "");
        note(platform::checkFolderPlace(folder, who));
        for (const std::string& name : libraryFileNames(folder))
            note(platform::checkLibraryPlace(platform::joinPath(programFolder, sub, name), who));
    }
    if (lines.empty()) return {};
    return "Папку программы, ее модули или их папки могут изменить другие пользователи:\n" + lines +
           "\nЧужой модуль выполнялся бы с вашими правами, поэтому модули из этих мест не "
           "загружаются. Владельцем папок и модулей должен быть root или вы, запись группе и "
           "другим должна быть запрещена: сделайте, как сказано у каждого места, и перезапустите "
           "программу.";
}

std::string programPlaceRefusal(const std::string& programFolder, const platform::Accounts& who) {
    const platform::LibraryPlaceCheck users =
        platform::checkLibraryPlace(platform::joinPath(programFolder, "", kUsersLibrary), who);
    if (users.place == platform::LibraryPlace::Safe) return {};
    std::string text = pluginPlaceWarning(programFolder, who);
    // The folder above the program folder is named only here.
    if (text.find(users.what + ": ") == std::string::npos)
        text = platform::describeRefusal(users) + "\n\n" + text;
    return text + "\n\nБез библиотеки пользователей " + kUsersLibrary + " программа не запускается.";
}

}  // namespace varkell::host
