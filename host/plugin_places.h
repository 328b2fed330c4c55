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

// What the user is told once at start (UTF-8): the program folder, users.so,
// every plug-in folder and every library in them that another user than
// root may change, each named with its reason and the command that mends it;
// none of them is loaded. Empty when everything is owned by root or by the
// user and writable by no one else.
std::string pluginPlaceWarning(const std::string& programFolder,
                               const platform::Accounts& who = platform::systemAccounts());

// Decided before Qt is up (plain POSIX): when users.so, the program folder
// or the folder above it may be changed by someone else, the program does
// not start; the answer is what the user is told (UTF-8), the places above
// included. Empty when the program may start.
std::string programPlaceRefusal(const std::string& programFolder,
                                const platform::Accounts& who = platform::systemAccounts());

}  // namespace varkell::host
