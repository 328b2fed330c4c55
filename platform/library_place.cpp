#include "platform/library_place.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace varkell::platform {
namespace {

std::string withoutTrailingSlash(std::string name) {
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    return name;
}

std::string quoted(const std::string& path) {
    std::string text = "'";
    for (char c : path) text += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return text + "'";
}

// What the user can do himself: a command on a place of his own; for a
// place of root's or another user's, what to ask the administrator for, or to
// run a copy of the program from a folder of his own. Taking over another
// user's file (chown) would adopt code nobody checked and needs root anyway.
constexpr const char* kOwnCopy = ", или запустите копию программы из своей папки";

LibraryPlaceCheck ownerRefusal(const std::string& name, std::string reason) {
    return {LibraryPlace::Unsafe, name, std::move(reason),
            "Попросите администратора сделать владельцем " + quoted(name) +
                " root или вас и запретить запись в него другим пользователям" + kOwnCopy};
}

LibraryPlaceCheck modeRefusal(const std::string& name, std::string reason, const std::string& command,
                              bool ours) {
    const std::string line = command + " " + quoted(name);
    return {LibraryPlace::Unsafe, name, std::move(reason),
            ours ? "Исправьте: " + line : "Попросите администратора выполнить " + line + kOwnCopy};
}

bool systemGroupHoldsOnly(gid_t gid, uid_t user) {
    // getgrgid and getpwent share static state: one caller at a time.
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    const passwd* self = ::getpwuid(user);
    if (self == nullptr) return false;
    const std::string selfName = self->pw_name;
    const struct group* entry = ::getgrgid(gid);
    if (entry == nullptr) return false;
    for (char** member = entry->gr_mem; member && *member; ++member) {
        if (selfName != *member) return false;
    }
    // Users whose primary group it is are members too, unlisted.
    bool alone = true;
    ::setpwent();
    while (const passwd* other = ::getpwent()) {
        if (other->pw_gid == gid && other->pw_uid != user) {
            alone = false;
            break;
        }
    }
    ::endpwent();
    return alone;
}

LibraryPlaceCheck worse(LibraryPlaceCheck a, LibraryPlaceCheck b) {
    return static_cast<int>(b.place) > static_cast<int>(a.place) ? b : a;
}

LibraryPlaceCheck checkFolder(const std::string& folder, const Accounts& who, bool stickyIsSafe) {
    struct stat info {};
    if (folder.empty() || ::stat(folder.c_str(), &info) != 0) return {};
    const std::string name = withoutTrailingSlash(folder);
    // In a sticky folder others may add entries but not rename or replace ours.
    if (stickyIsSafe && (info.st_mode & S_ISVTX) != 0 && (info.st_uid == 0 || info.st_uid == who.user))
        return {};
    return checkOwnership(name, info, who);
}

}  // namespace

Accounts systemAccounts() {
    Accounts who;
    who.user = ::geteuid();
    const uid_t user = who.user;
    who.groupHoldsOnlyUser = [user](gid_t group) { return systemGroupHoldsOnly(group, user); };
    who.userName = [](uid_t uid) {
        const passwd* entry = ::getpwuid(uid);
        return entry ? std::string(entry->pw_name) : std::to_string(uid);
    };
    who.groupName = [](gid_t gid) {
        const struct group* entry = ::getgrgid(gid);
        return entry ? std::string(entry->gr_name) : std::to_string(gid);
    };
    return who;
}

LibraryPlaceCheck checkOwnership(const std::string& name, const struct stat& info,
                                 const Accounts& who) {
    const auto userName = [&](uid_t uid) {
        return who.userName ? who.userName(uid) : std::to_string(uid);
    };
    if (info.st_uid != 0 && info.st_uid != who.user)
        return ownerRefusal(name, "владелец - другой пользователь (" + userName(info.st_uid) + ")");
    const bool ours = info.st_uid == who.user;
    if ((info.st_mode & S_IWOTH) != 0)
        return modeRefusal(name, "запись разрешена всем пользователям", "chmod o-w", ours);
    if ((info.st_mode & S_IWGRP) != 0 &&
        !(who.groupHoldsOnlyUser && who.groupHoldsOnlyUser(info.st_gid))) {
        const std::string group =
            who.groupName ? who.groupName(info.st_gid) : std::to_string(info.st_gid);
        return modeRefusal(name, "запись разрешена группе " + group, "chmod g-w", ours);
    }
    return {};
}

std::string parentFolder(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const auto slash = trimmed.rfind('/');
    if (slash == std::string::npos || trimmed == "/") return {};
    return trimmed.substr(0, slash + 1);
}

LibraryPlaceCheck checkFolderPlace(const std::string& folder, const Accounts& who) {
    return checkFolder(folder, who, false);
}

LibraryPlaceCheck checkLibraryPlace(const std::string& path, const Accounts& who) {
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) == nullptr) return {};
    struct stat info {};
    if (::stat(real, &info) != 0) return {};
    LibraryPlaceCheck check = checkOwnership(path, info, who);
    // The folder named in the path and the one the file really lies in, and
    // the folder above each (the program folder of a plug-in).
    for (const std::string& file : {path, std::string(real)}) {
        const std::string folder = parentFolder(file);
        check = worse(check, checkFolder(folder, who, false));
        check = worse(check, checkFolder(parentFolder(folder), who, true));
    }
    return check;
}

std::string describeRefusal(const LibraryPlaceCheck& check) {
    if (check.place == LibraryPlace::Safe) return {};
    return check.what + ": " + check.reason + ". " + check.remedy + ".";
}

}  // namespace varkell::platform
