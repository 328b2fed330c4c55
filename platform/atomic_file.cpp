#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace varkell::platform {
namespace {

void setError(std::string* error, const std::string& what, const std::string& path, int code) {
    if (error) *error = what + " " + path + ": " + std::strerror(code);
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

// The mode a new file gets: 0666 less the process umask, read without
// changing it (umask() would race with other threads).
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
    return 0666 & ~mask;
}

// Opens a new file with a name no one else uses, beside `target`.
int createTemporaryBeside(const std::string& target, std::string& temporaryPath) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = target + ".tmp" + std::to_string(getpid()) + "-" +
                        std::to_string(counter.fetch_add(1));
        // Private until written: the final mode is set just before the rename,
        // so a store of secrets is never readable by others, not even briefly.
        const int fd = ::open(temporaryPath.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

bool replaceFileAtomically(const std::string& path, const std::string& data,
                           std::optional<mode_t> mode, std::string* error) {
    if (path.empty()) {
        if (error) *error = "empty file name";
        return false;
    }
    std::string target = path;
    struct stat linkStat {};
    if (::lstat(path.c_str(), &linkStat) == 0 && S_ISLNK(linkStat.st_mode)) {
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            target = resolved;
            std::free(resolved);
        }
    }
    if (!mode) {
        struct stat old {};
        mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : defaultNewFileMode();
    }

    std::string temporaryPath;
    const int fd = createTemporaryBeside(target, temporaryPath);
    if (fd < 0) {
        setError(error, "cannot create a file beside", target, errno);
        return false;
    }
    bool ok = writeAll(fd, data);
    int code = errno;
    if (ok && ::fchmod(fd, *mode) != 0) { ok = false; code = errno; }
    if (ok && ::fsync(fd) != 0) { ok = false; code = errno; }
    if (::close(fd) != 0 && ok) { ok = false; code = errno; }
    if (ok && ::rename(temporaryPath.c_str(), target.c_str()) != 0) { ok = false; code = errno; }
    if (!ok) {
        ::unlink(temporaryPath.c_str());
        setError(error, "cannot write", target, code);
        return false;
    }
    // The rename itself lives in the folder; flush it too.
    const int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

std::optional<std::string> readWholeFile(const std::string& path, bool* missing,
                                         std::string* error, bool followLinks) {
    if (missing) *missing = false;
    // O_NONBLOCK: opening a pipe must not wait for a writer (no effect on files).
    const int fd = ::open(path.c_str(),
                          O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        if (missing) *missing = errno == ENOENT;
        setError(error, "cannot open", path, errno);
        return std::nullopt;
    }
    // Only regular files: a device or a pipe could block the reader forever.
    struct stat info {};
    int code = 0;
    if (::fstat(fd, &info) != 0) {
        code = errno;
    } else if (S_ISDIR(info.st_mode)) {
        code = EISDIR;
    } else if (!S_ISREG(info.st_mode)) {
        code = EINVAL;
    }
    if (code != 0) {
        ::close(fd);
        setError(error, "cannot read", path, code);
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            code = errno;
            ::close(fd);
            setError(error, "cannot read", path, code);
            return std::nullopt;
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
}

}  // namespace varkell::platform
