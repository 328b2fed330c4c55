#pragma once
// Whether a help page (or a picture or style sheet of one) may be shown.
// A page someone else can change would be shown as the program's own guide
// and could send the user anywhere, so the help folder follows the rule of
// the plug-in folders: the file, its folder and the program folder above it
// belong to root or the user and no one else may write to them. A link may
// lead only to another file of the help folder.

#include <QString>

#include <string>

#include "platform/library_place.h"

namespace varkell::visual {

// Unsafe, with the place and what to do, when the file `path` of the help
// folder `folder` or a folder it lies in may be changed by someone else, or
// when `path` is a link that leads out of the help folder. A file that is
// not there is Safe here: showing it fails anyway.
platform::LibraryPlaceCheck checkHelpPlace(const QString& folder, const QString& path,
                                           const platform::Accounts& who = platform::systemAccounts());

// What the user is told instead of an unsafe page (UTF-8): that it is not
// shown, and why, with what to do.
std::string unsafeHelpPageText(const platform::LibraryPlaceCheck& check);

}  // namespace varkell::visual
