#pragma once
// The program's plug-in folders and the libraries in them: whoever may
// change one of them can run code as the user who starts the program.

#include <string>

namespace varkell::host {

// The sub-folders the program loads libraries from.
inline constexpr const char* kPluginFolders[] = {"Device", "Protocol", "Visual", "COMM", "Journal", "Reports"};

// What the user is told once at start (UTF-8): every plug-in folder or
// library that others may write or that belongs to another user, each named
// with its reason; world-writable ones are not loaded at all. Empty when
// everything is owned by root or by the user and writable by no one else.
std::string pluginPlaceWarning(const std::string& programFolder);

}  // namespace varkell::host
