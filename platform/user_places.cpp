#include "platform/user_places.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dynamic_library.h"
#include "platform/file_descriptor.h"
#include "platform/file_problem.h"

namespace varkell::platform {
namespace {

constexpr const char* kProgramName = "Varkell";

std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// ${variable}, or ${HOME}/fallback when it is unset, empty or relative (the
// XDG rule); empty when neither is usable.
std::string baseFolder(const UserPlaceSeams& seams, const char* variable, const char* fallback) {
    const std::string given = seams.environment ? seams.environment(variable) : std::string();
    if (!given.empty() && given.front() == '/') return withSlash(given);
    const std::string home = seams.environment ? seams.environment("HOME") : std::string();
    if (home.empty() || home.front() != '/') return {};
    return withSlash(joinPath(home, fallback, ""));
}

// Creates every missing folder of `path` (0700); existing ones are left as they are.
void createMissing(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    }
}

// What the user hears when the program took the write bits of group and
// others from a folder of the user's: whatever lay in it may have been
// written by someone else meanwhile.
std::string tightenedText(const std::string& folder, mode_t mode) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "%03o", static_cast<unsigned>(mode & 0777));
    return "Папка " + folder + " была доступна для записи группе или другим пользователям (права " +
           octal + "); программа закрыла ее для них (chmod 700). Файлы в ней могли быть изменены "
           "другими: программа берет из нее только файлы, которые принадлежат вам, имеют одно имя "
           "и недоступны для записи другим, а об остальных сообщает. Проверьте содержимое папки.";
}

// Why <base>/Varkell could not be opened as a folder, in Russian: what lies
// there says it better than the open's error.
std::string placeReason(int base, int code) {
    struct stat info {};
    if (::fstatat(base, kProgramName, &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(info.st_mode)) return "на ее месте стоит символическая ссылка";
        if (!S_ISDIR(info.st_mode)) return "на ее месте стоит не папка";
    }
    return fileProblemReason(code);
}

// <base>/Varkell/, created 0700, opened without following a link: the base
// must belong to the user or root and be writable by no one else, and the
// folder itself must be a real folder of the user's.
std::string privateFolder(const std::string& base, const UserPlaceSeams& seams, std::string* problem,
                          std::string* notice) {
    if (base.empty()) {
        *problem = "Не задана домашняя папка (HOME): настройки и журналы негде хранить.";
        return {};
    }
    createMissing(base);
    const FileDescriptor baseFd(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    if (!baseFd.valid() || ::fstat(baseFd.get(), &info) != 0) {
        const int code = errno;
        *problem = "Папка " + base + " недоступна: " + fileProblemReason(code) + ".";
        return {};
    }
    if ((info.st_uid != 0 && info.st_uid != seams.user) || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        // Only the owner can take the write bits away; anyone can point the
        // variables at a folder of his own.
        *problem = "Папку " + base + " могут изменить другие пользователи: настройки и журналы в ней "
                   "не хранятся. " +
                   (info.st_uid == seams.user ? "Исправьте: chmod go-w '" + base + "'"
                                              : std::string("Попросите администратора запретить запись в нее "
                                                            "другим пользователям")) +
                   " или задайте переменным XDG_CONFIG_HOME и XDG_STATE_HOME свои папки.";
        return {};
    }
    const std::string folder = withSlash(base + kProgramName);
    if (::mkdirat(baseFd.get(), kProgramName, 0700) != 0 && errno != EEXIST) {
        const int code = errno;
        *problem = "Не удалось создать папку " + folder + ": " + fileProblemReason(code) + ".";
        return {};
    }
    const FileDescriptor own(
        ::openat(baseFd.get(), kProgramName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!own.valid() || ::fstat(own.get(), &info) != 0) {
        const int code = errno;
        *problem = "Папка " + folder + " недоступна: " + placeReason(baseFd.get(), code) +
                   ". Удалите то, что на ее месте, и перезапустите программу.";
        return {};
    }
    if (info.st_uid != seams.user) {
        *problem = "Владелец папки " + folder + " - другой пользователь: настройки и журналы в ней "
                   "не хранятся. Удалите ее и перезапустите программу.";
        return {};
    }
    // Ours: whatever mode it was given, it becomes private again.
    if ((info.st_mode & 077) != 0 && ::fchmod(own.get(), 0700) == 0 &&
        (info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && notice != nullptr) {
        *notice = tightenedText(folder, info.st_mode);
    }
    return folder;
}

bool isOwnFolder(const std::string& folder, const UserPlaceSeams& seams) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    return info.st_uid == seams.user && seams.canWrite && seams.canWrite(folder);
}

}  // namespace

UserPlaceSeams systemUserPlaceSeams() {
    UserPlaceSeams seams;
    seams.user = ::geteuid();
    seams.environment = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::string(value) : std::string();
    };
    seams.canWrite = [](const std::string& folder) { return ::access(folder.c_str(), W_OK) == 0; };
    return seams;
}

std::string userConfigFolder(const UserPlaceSeams& seams, std::string* problem, std::string* notice) {
    std::string ignored;
    return privateFolder(baseFolder(seams, "XDG_CONFIG_HOME", ".config"), seams, problem ? problem : &ignored,
                         notice);
}

std::string userConfigFolderNotice(const UserPlaceSeams& seams) {
    const std::string base = baseFolder(seams, "XDG_CONFIG_HOME", ".config");
    struct stat info {};
    if (base.empty() || ::lstat((base + kProgramName).c_str(), &info) != 0) return {};
    std::string problem;
    std::string notice;
    privateFolder(base, seams, &problem, &notice);
    return notice;
}

UserPlaces userPlaces(const std::string& programFolder, const UserPlaceSeams& seams) {
    UserPlaces places;
    places.programFolderIsOwn = isOwnFolder(programFolder, seams);
    if (places.programFolderIsOwn) {
        places.configFolder = withSlash(programFolder);
        places.stateFolder = joinPath(programFolder, kJournalFolder, "");
        return places;
    }
    std::string configProblem;
    std::string stateProblem;
    std::string configNotice;
    std::string stateNotice;
    places.configFolder = userConfigFolder(seams, &configProblem, &configNotice);
    places.stateFolder =
        privateFolder(baseFolder(seams, "XDG_STATE_HOME", ".local/state"), seams, &stateProblem, &stateNotice);
    places.notice = configNotice.empty() || stateNotice.empty() ? configNotice + stateNotice
                                                                : configNotice + "\n" + stateNotice;
    places.problem = configProblem.empty() ? stateProblem
                                           : (stateProblem.empty() ? configProblem
                                                                   : configProblem + "\n" + stateProblem);
    return places;
}

}  // namespace varkell::platform
