#include "platform/atomic_file.h"

#include "platform/user_dialogs.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/file_descriptor.h"
#include "platform/file_problem.h"

namespace varkell::platform {
namespace {

// The text is for the user (it is shown as it is); errno keeps the cause.
void setError(std::string* error, FileUse use, const std::string& path, int code) {
    if (error) *error = fileProblemText(use, path, code);
    errno = code;  // the caller may tell the causes apart
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t written = ::write(fd, data.data() + done, data.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// The mode a new user file gets: kUserFileMode less the process umask, read
// without changing it (umask() would race with other threads).
mode_t defaultNewFileMode() {
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
    }
    return kUserFileMode & ~mask;
}

constexpr const char* kTemporaryMark = ".tmp";

// Opens a new file with a name no one else uses in `folder`.
int createTemporaryIn(int folder, const std::string& name, std::string& temporaryName) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryName = temporaryNameBeside(name, getpid(), counter.fetch_add(1));
        // Private until written: the final mode is set just before the rename,
        // so a store of secrets is never readable by others, not even briefly.
        const int fd = ::openat(folder, temporaryName.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

enum class Existing { Replace, Refuse };
enum class FolderLinks { Refuse, Follow };

bool writeInFolder(const std::string& path, const std::string& data, std::optional<mode_t> mode,
                   Existing existing, std::string* error,
                   FolderLinks folderLinks = FolderLinks::Refuse, bool keepNarrowerMode = true) {
    const std::string name = fileNameOf(path);
    if (name.empty() || name == "." || name == "..") {
        setError(error, FileUse::Write, path, EISDIR);
        return false;
    }
    const FileDescriptor folder(folderLinks == FolderLinks::Refuse
                                    ? openFolderOf(path)
                                    : ::open(folderOf(path).c_str(),
                                             O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        setError(error, FileUse::Write, path, errno);
        return false;
    }
    struct stat old {};
    bool replacing = false;
    if (::fstatat(folder.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0) {
        replacing = S_ISREG(old.st_mode);
        // A link the user chose is replaced by the file, as a file is.
        if (S_ISLNK(old.st_mode) && folderLinks == FolderLinks::Refuse) {
            setError(error, FileUse::Write, path, ELOOP);
            return false;
        }
        if (existing == Existing::Refuse) {
            setError(error, FileUse::Write, path, EEXIST);
            return false;
        }
    } else if (errno != ENOENT) {
        setError(error, FileUse::Write, path, errno);
        return false;
    }
    if (!mode) mode = defaultNewFileMode();
    // Never set-id or world-writable, whatever the caller asked for.
    *mode &= 0777 & ~S_IWOTH;
    // A file of ours that the user made narrower stays so; the mode of
    // someone else's file says nothing about what we may share.
    if (keepNarrowerMode && replacing && old.st_uid == ::geteuid()) *mode &= old.st_mode & 0777;

    std::string temporaryName;
    const int fd = createTemporaryIn(folder.get(), name, temporaryName);
    if (fd < 0) {
        setError(error, FileUse::Write, path, errno);
        return false;
    }
    bool ok = writeAll(fd, data);
    int code = errno;
    if (ok && ::fchmod(fd, *mode) != 0) { ok = false; code = errno; }
    if (ok && ::fsync(fd) != 0) { ok = false; code = errno; }
    if (::close(fd) != 0 && ok) { ok = false; code = errno; }
    if (ok) {
        // rename never follows a link at the destination: it replaces the
        // name itself. A new file is linked in, which fails if the name
        // appeared meanwhile.
        const int moved =
            existing == Existing::Replace
                ? ::renameat(folder.get(), temporaryName.c_str(), folder.get(), name.c_str())
                : ::linkat(folder.get(), temporaryName.c_str(), folder.get(), name.c_str(), 0);
        if (moved != 0) { ok = false; code = errno; }
    }
    if (!ok || existing == Existing::Refuse) ::unlinkat(folder.get(), temporaryName.c_str(), 0);
    if (!ok) {
        setError(error, FileUse::Write, path, code);
        return false;
    }
    // The rename itself lives in the folder; flush it too.
    ::fsync(folder.get());
    return true;
}

// The process id of a temporary name of `name`, or 0 when it is not one.
long temporaryOwner(const std::string& candidate, const std::string& name) {
    const std::string prefix = name + kTemporaryMark;
    if (candidate.size() <= prefix.size() || candidate.compare(0, prefix.size(), prefix) != 0) {
        return 0;
    }
    const std::string rest = candidate.substr(prefix.size());
    const auto dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size()) return 0;
    const auto digits = [](const std::string& text) {
        return text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)) || dash > 9) return 0;
    return std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
}

bool processRuns(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

}  // namespace

// Every step works relative to the folder, so a link planted in its place
// after the check cannot redirect the write.
int openFolderOf(const std::string& path) {
    return ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temporaryNameBeside(const std::string& path, long pid, unsigned serial) {
    return path + kTemporaryMark + std::to_string(pid) + "-" + std::to_string(serial);
}

bool replaceFileAtomically(const std::string& path, const std::string& data,
                           std::optional<mode_t> mode, std::string* error, bool keepNarrowerMode) {
    if (path.empty()) {
        setError(error, FileUse::Write, path, ENOENT);
        return false;
    }
    return writeInFolder(path, data, mode, Existing::Replace, error, FolderLinks::Refuse,
                         keepNarrowerMode);
}

bool saveChosenFile(const std::string& path, const std::string& data, std::string* error) {
    if (path.empty()) {
        setError(error, FileUse::Write, path, ENOENT);
        return false;
    }
    if (!writeInFolder(path, data, std::nullopt, Existing::Replace, error, FolderLinks::Follow)) return false;
    // Only now is the folder worth opening the next dialog of its kind in.
    tellChosenFileUsed(path);
    return true;
}

bool createFileAtomically(const std::string& path, const std::string& data, mode_t mode,
                          std::string* error) {
    if (path.empty()) {
        setError(error, FileUse::Write, path, ENOENT);
        return false;
    }
    return writeInFolder(path, data, mode, Existing::Refuse, error);
}

void removeLeftoverTemporaries(const std::string& path) {
    const std::string name = fileNameOf(path);
    if (name.empty()) return;
    const int folder = openFolderOf(path);
    if (folder < 0) return;
    DIR* listing = ::fdopendir(folder);  // owns `folder` from here on
    if (listing == nullptr) {
        ::close(folder);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const long pid = temporaryOwner(entry->d_name, name);
        if (pid <= 0 || pid == getpid() || processRuns(pid)) continue;
        struct stat info {};
        if (::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Only our own files: a co-user's leftovers are theirs to remove.
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        ::unlinkat(folder, entry->d_name, 0);
    }
    ::closedir(listing);
}

namespace {

// A regular file opened for reading, or -1 with `error` and errno filled.
// O_NONBLOCK: opening a pipe must not wait for a writer (no effect on
// files); a device or a pipe could block the reader for ever, so only a
// regular file is kept.
int openRegularFile(const std::string& path, bool followLinks, bool* missing, std::string* error,
                    struct stat& status) {
    if (missing) *missing = false;
    FileDescriptor file(::open(path.c_str(),
                               O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW)));
    if (!file.valid()) {
        if (missing) *missing = errno == ENOENT;
        setError(error, FileUse::Read, path, errno);
        return -1;
    }
    int code = 0;
    if (::fstat(file.get(), &status) != 0) {
        code = errno;
    } else if (S_ISDIR(status.st_mode)) {
        code = EISDIR;
    } else if (!S_ISREG(status.st_mode)) {
        code = EINVAL;
    }
    if (code != 0) {
        setError(error, FileUse::Read, path, code);
        return -1;
    }
    return ::dup(file.get());  // the descriptor outlives `file`
}

// Up to `limit` bytes from the start of an open file; nullopt with `error`
// on a read error. More than `limit` bytes there: *more is set.
std::optional<std::string> readUpTo(int fd, const std::string& path, std::size_t limit, bool* more,
                                    std::string* error) {
    std::string content;
    char buffer[65536];
    for (;;) {
        const std::size_t room = limit - content.size();
        const ssize_t got = ::read(fd, buffer, room == 0 ? 1 : std::min(room, sizeof buffer));
        if (got < 0) {
            if (errno == EINTR) continue;
            setError(error, FileUse::Read, path, errno);
            return std::nullopt;
        }
        if (got == 0) return content;
        if (room == 0) {
            *more = true;
            return content;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

}  // namespace

std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxSize,
                                         bool* missing, std::string* error, bool followLinks,
                                         struct stat* info) {
    struct stat status {};
    const FileDescriptor file(openRegularFile(path, followLinks, missing, error, status));
    if (!file.valid()) return std::nullopt;
    // The size is checked before anything is read, so a huge (or sparse)
    // file costs no memory.
    if (static_cast<std::size_t>(status.st_size) > maxSize) {
        setError(error, FileUse::Read, path, EFBIG);
        return std::nullopt;
    }
    if (info) *info = status;
    try {
        bool more = false;
        std::optional<std::string> content = readUpTo(file.get(), path, maxSize, &more, error);
        // The file may grow while it is read.
        if (content && more) {
            setError(error, FileUse::Read, path, EFBIG);
            return std::nullopt;
        }
        return content;
    } catch (const std::bad_alloc&) {
        setError(error, FileUse::Read, path, ENOMEM);
        return std::nullopt;
    }
}

std::optional<std::string> readFileStart(const std::string& path, std::size_t count,
                                         std::string* error) {
    struct stat status {};
    const FileDescriptor file(openRegularFile(path, true, nullptr, error, status));
    if (!file.valid()) return std::nullopt;
    try {
        bool more = false;
        return readUpTo(file.get(), path, count, &more, error);
    } catch (const std::bad_alloc&) {
        setError(error, FileUse::Read, path, ENOMEM);
        return std::nullopt;
    }
}

bool isRegularFile(const std::string& path, std::string* error) {
    struct stat status {};
    const FileDescriptor file(openRegularFile(path, true, nullptr, error, status));
    return file.valid();
}

}  // namespace varkell::platform
