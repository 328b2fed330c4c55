#pragma once
// The program's plug-in folders and the libraries in them: whoever may
// change one of them, or the program folder, can run code as the user who
// starts the program, so such libraries are never loaded.

#include <string>

#include "platform/library_place.h"

namespace varkell::host {

// The sub-folders the program loads libraries from.
inline constexpr const char* kPluginFolders[] = {"Device", "Protocol", "Visual", "COMM", "Journal", "Reports"};
// The user-access library, beside the program.
inline constexpr const char* kUsersLibrary = "users.so";
// The help pages, shown as the program's own: they follow the same rule.
inline constexpr const char* kHelpFolder = "help";

// What the user is told once at start (UTF-8): the program folder, users.so,
// every plug-in folder and every library in them that another user than
// root may change, each named with its reason and the command that mends it;
// none of them is loaded; then the help folder and every page in it that
// another user may change or that leads out of it, none of which is shown.
// Empty when everything is owned by root or by the user and writable by no
// one else.
std::string pluginPlaceWarning(const std::string& programFolder,
                               const platform::Accounts& who = platform::systemAccounts());

// Decided before Qt is up (plain POSIX): when users.so, the program folder
// or the folder above it may be changed by someone else, the program does
// not start; the answer is what the user is told (UTF-8), the places above
// included. Empty when the program may start.
std::string programPlaceRefusal(const std::string& programFolder,
                                const platform::Accounts& who = platform::systemAccounts());

}  // namespace varkell::host
