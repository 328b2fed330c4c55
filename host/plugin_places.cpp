/*
 * Builds the Russian start-up texts that name places other users may change. entryNames lists a
 * folder; helpPlaceWarning checks the help folder and every entry in it; pluginPlaceWarning checks
 * the program folder, the users library, each plug-in folder and its libraries, then appends the
 * help text. programPlaceRefusal refuses the start from the users library's check alone and reuses
 * pluginPlaceWarning for the text. Both note lambdas skip safe places and any place already named,
 * so each place appears once.
 */
#include "host/plugin_places.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "host/device_catalog.h"
#include "platform/dynamic_library.h"
#include "visual-common/help/help_place.h"

namespace varkell::host {

namespace {

// The names in `folder`, sorted; none when it cannot be read.
std::vector<std::string> entryNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload, an unreadable folder gives no names, and an error partway
    // through stops the loop with the names read so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        names.push_back(it->path().filename().string());
    // Sorted, so the warning lists the pages in the same order on every start.
    std::sort(names.begin(), names.end());
    return names;
}

// The help folder and the pages in it that are not shown, as the start-up
// warning names them; empty when there are none.
std::string helpPlaceWarning(const std::string& programFolder, const platform::Accounts& who) {
    std::string lines;
    std::set<std::string> named;
    const auto note = [&](const platform::LibraryPlaceCheck& check) {
        // insert's second is false for a `what` already named, so a repeated place adds no second
        // line.
        if (check.place == platform::LibraryPlace::Safe || !named.insert(check.what).second) return;
        lines += platform::describeRefusal(check) + "\n";
    };
    const std::string folder = platform::joinPath(programFolder, kHelpFolder, "");
    note(platform::checkFolderPlace(folder, who));
    const QString helpFolder = QFile::decodeName(folder.c_str());
    for (const std::string& name : entryNames(folder)) {
        const std::string path = platform::joinPath(programFolder, kHelpFolder, name);
        note(visual::checkHelpPlace(helpFolder, QFile::decodeName(path.c_str()), who));
    }
    // Empty when nothing was noted, which lets pluginPlaceWarning leave the help part out.
    if (lines.empty()) return {};
    return "Папку справки или ее страницы могут изменить другие пользователи:\n" + lines +
           "\nЧужая страница выдавалась бы за справку программы, поэтому страницы из этих мест не "
           "показываются. Владельцем папки справки и ее страниц должен быть root или вы, запись группе и "
           "другим должна быть запрещена: сделайте, как сказано у каждого места.";
}

}  // namespace

std::string pluginPlaceWarning(const std::string& programFolder, const platform::Accounts& who) {
    std::string lines;
    std::set<std::string> named;  // a folder is named once, not with every library in it
    const auto note = [&](const platform::LibraryPlaceCheck& check) {
        if (check.place == platform::LibraryPlace::Safe || !named.insert(check.what).second) return;
        lines += platform::describeRefusal(check) + "\n";
    };
    // The program folder and users.so come before the plug-in folders, so a place shared with them
    // is named with them.
    note(platform::checkFolderPlace(programFolder, who));
    note(platform::checkLibraryPlace(platform::joinPath(programFolder, "", kUsersLibrary), who));
    for (const char* sub : kPluginFolders) {
        const std::string folder = platform::joinPath(programFolder, sub, "");
        note(platform::checkFolderPlace(folder, who));
        for (const std::string& name : libraryFileNames(folder))
            note(platform::checkLibraryPlace(platform::joinPath(programFolder, sub, name), who));
    }
    // Stays empty when no plug-in place was noted; the help text may still follow.
    std::string text;
    if (!lines.empty()) {
        text = "Папку программы, ее модули или их папки могут изменить другие пользователи:\n" + lines +
               "\nЧужой модуль выполнялся бы с вашими правами, поэтому модули из этих мест не "
               "загружаются. Владельцем папок и модулей должен быть root или вы, запись группе и "
               "другим должна быть запрещена: сделайте, как сказано у каждого места, и перезапустите "
               "программу.";
    }
    const std::string help = helpPlaceWarning(programFolder, who);
    // The blank-line separator is added only when both parts are present.
    if (!help.empty()) text += (text.empty() ? "" : "\n\n") + help;
    return text;
}

std::string programPlaceRefusal(const std::string& programFolder, const platform::Accounts& who) {
    const platform::LibraryPlaceCheck users =
        platform::checkLibraryPlace(platform::joinPath(programFolder, "", kUsersLibrary), who);
    // Only the users library's check decides the refusal; the other places only add to the text.
    if (users.place == platform::LibraryPlace::Safe) return {};
    std::string text = pluginPlaceWarning(programFolder, who);
    // The folder above the program folder is named only here.
    if (text.find(users.what + ": ") == std::string::npos)
        text = platform::describeRefusal(users) + "\n\n" + text;
    return text + "\n\nБез библиотеки пользователей " + kUsersLibrary + " программа не запускается.";
}

}  // namespace varkell::host
