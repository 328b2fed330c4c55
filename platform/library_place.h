#pragma once
// Whether a library may be loaded from where it lies. Whoever can change a
// library or its folder can run code as the user who loads it, so
// DynamicLibrary::open refuses an Unsafe place, and the program tells the
// user of Suspect ones.

#include <string>

namespace varkell::platform {

enum class LibraryPlace {
    Safe,     // owned by root or by us, writable by no one else
    Suspect,  // writable by the group, or owned by another user: loaded, but the user is told
    Unsafe,   // world-writable: never loaded
};

struct LibraryPlaceCheck {
    LibraryPlace place = LibraryPlace::Safe;
    std::string what;    // the file or folder that made it so
    std::string reason;  // Russian (UTF-8)
};

// Checks the library file and the folder it lies in (links followed, as
// dlopen follows them). A missing file is Safe here: loading it fails anyway.
LibraryPlaceCheck checkLibraryPlace(const std::string& path);
// The same for a plug-in folder alone.
LibraryPlaceCheck checkFolderPlace(const std::string& folder);

// "/a/b/c" -> "/a/b/"; "/a/b/" -> "/a/"; empty when there is no parent.
std::string parentFolder(const std::string& path);

}  // namespace varkell::platform
