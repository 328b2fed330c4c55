#include "platform/library_place.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace varkell::platform {
namespace {

LibraryPlaceCheck placeOf(const std::string& path, const struct stat& info) {
    if ((info.st_mode & S_IWOTH) != 0) return {LibraryPlace::Unsafe, path, "запись разрешена всем пользователям"};
    if ((info.st_mode & S_IWGRP) != 0) return {LibraryPlace::Suspect, path, "запись разрешена группе"};
    if (info.st_uid != 0 && info.st_uid != ::geteuid())
        return {LibraryPlace::Suspect, path, "владелец - другой пользователь"};
    return {};
}

LibraryPlaceCheck worse(LibraryPlaceCheck a, LibraryPlaceCheck b) {
    return static_cast<int>(b.place) > static_cast<int>(a.place) ? b : a;
}

}  // namespace

std::string parentFolder(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const auto slash = trimmed.rfind('/');
    if (slash == std::string::npos || trimmed == "/") return {};
    return trimmed.substr(0, slash + 1);
}

LibraryPlaceCheck checkFolderPlace(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return {};
    std::string name = folder;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    return placeOf(name, info);
}

LibraryPlaceCheck checkLibraryPlace(const std::string& path) {
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real) == nullptr) return {};
    struct stat info {};
    if (::stat(real, &info) != 0) return {};
    // The folder named in the path and the one the file really lies in.
    LibraryPlaceCheck check = worse(checkFolderPlace(parentFolder(path)), placeOf(path, info));
    return worse(check, checkFolderPlace(parentFolder(real)));
}

}  // namespace varkell::platform
