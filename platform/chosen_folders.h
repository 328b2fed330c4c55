#pragma once
// The folder in which a file of each kind was last chosen, so that the next
// file dialog for that kind opens there. The kinds are told apart by their
// dialog filters; the folders are kept in the program's settings file
// (config.ini, section [Folders], one key per kind), or for this run only
// until the program names that file. Texts are Windows-1251.

#include <string>

namespace varkell::platform {

// The key of a kind of file: the patterns of the filter's first entry
// ("Тарифная программа|*.tp" gives "*.tp"; "HTML|*.htm;*.html|All|*.*" gives
// "*.htm;*.html"); "*.*" for an empty filter.
std::string fileKindOf(const std::string& filter);

// Keeps the folders in this settings file from now on (empty: for this run
// only).
void keepChosenFoldersIn(const std::string& iniPath);
// The folder last chosen for this kind; empty when none was.
std::string chosenFolderFor(const std::string& kind);
// Records the folder; a settings file that cannot be written keeps it for
// this run only.
void rememberChosenFolder(const std::string& kind, const std::string& folder);

}  // namespace varkell::platform
