#pragma once
// Whether a library may be loaded from where it lies. Whoever can change a
// library, its folder or the folder above it (the program folder for a
// plug-in) can run code as the user who loads it, so DynamicLibrary::open
// loads only from places no one but root and the user can change.

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <string>

namespace varkell::platform {

enum class LibraryPlace {
    Safe,    // owned by root or by the user, writable by no one else
    Unsafe,  // another user may change it: never loaded
};

struct LibraryPlaceCheck {
    LibraryPlace place = LibraryPlace::Safe;
    std::string what;    // the file or folder that made it so
    std::string reason;  // Russian (UTF-8)
    // What the user can do (UTF-8): "Исправьте: chmod g-w '/opt/x/Device'" for a
    // place of the user's own, else what to ask the administrator for.
    std::string remedy;
};

// Who runs the program and who else shares a group: a seam, so that tests
// can play a normal user while running as root.
struct Accounts {
    uid_t user = 0;
    // True when no user but `user` belongs to the group (a user's private
    // group): group write is then no one else's write.
    std::function<bool(gid_t)> groupHoldsOnlyUser;
    std::function<std::string(uid_t)> userName;
    std::function<std::string(gid_t)> groupName;
};
// The effective user and the system's user and group lists.
Accounts systemAccounts();

// Whether one file or folder with this status can be changed by someone
// else than root and `who.user`; `name` is what the answer names.
LibraryPlaceCheck checkOwnership(const std::string& name, const struct stat& info,
                                 const Accounts& who);

// Checks the library file, the folder it lies in and the folder above that,
// both as named in the path and where links lead (dlopen follows them). The
// folder above may be a sticky shared folder such as /tmp: no one else can
// replace our folder in it. A missing file is Safe here: loading it fails
// anyway.
LibraryPlaceCheck checkLibraryPlace(const std::string& path, const Accounts& who = systemAccounts());
// The same for one folder alone (a plug-in folder, the program folder).
LibraryPlaceCheck checkFolderPlace(const std::string& folder, const Accounts& who = systemAccounts());

// One line for the user: the place, the reason and what to do (UTF-8).
std::string describeRefusal(const LibraryPlaceCheck& check);

// "/a/b/c" -> "/a/b/"; "/a/b/" -> "/a/"; empty when there is no parent.
std::string parentFolder(const std::string& path);

}  // namespace varkell::platform
