#pragma once
// Replacing a file so that readers see either the old or the new content,
// never a part of it (private to the platform layer).

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace varkell::platform {

// Files of the user that others may read: saved templates and exports.
inline constexpr mode_t kUserFileMode = 0644;

// Writes `data` to a new file beside `path`, flushes it to the disk and
// renames it over `path`. The new file takes `mode` when given, else
// kUserFileMode (less the umask), never set-id or world-writable. The mode
// of a file it replaces is not taken over (it may have been planted by
// another user, world-writable or set-id); only a file of ours the user made
// narrower stays as narrow, unless `keepNarrowerMode` is false (a file the
// user agreed to replace because it could not be read: its mode was the
// fault). The program's folders may be shared with other
// users, so a
// symbolic link at `path`, or a link in place of its folder, is refused
// (ELOOP): another user could otherwise point the write at any file of ours.
bool replaceFileAtomically(const std::string& path, const std::string& data,
                           std::optional<mode_t> mode, std::string* error,
                           bool keepNarrowerMode = true);

// A file the user chose in a file dialog (an export, a template): replaced
// as above with kUserFileMode, but its folder is opened wherever links lead.
// The user's documents folder may well be a link, and where the user saves
// is the user's choice; only the program's own folders refuse links.
bool saveChosenFile(const std::string& path, const std::string& data, std::string* error);

// As above, but only when nothing is at `path` yet (EEXIST otherwise, even
// when another process creates it meanwhile).
bool createFileAtomically(const std::string& path, const std::string& data, mode_t mode,
                          std::string* error);

// The folder of `path` opened (O_DIRECTORY) without following a link in its
// place, and the file name within it: to open the file with openat, so that
// a link planted as the folder cannot redirect it. -1 with errno when the
// folder cannot be opened.
int openFolderOf(const std::string& path);
std::string fileNameOf(const std::string& path);

// The temporary file name of a replace of `path` that process `pid` makes.
std::string temporaryNameBeside(const std::string& path, long pid, unsigned serial);

// Removes what an interrupted replace of `path` (a kill, a power cut) left
// beside it: our own temporary files of processes that no longer run.
void removeLeftoverTemporaries(const std::string& path);

// The whole content of a regular file of at most `maxSize` bytes; nullopt
// with `error` filled when it cannot be read, is larger (EFBIG, checked
// before anything is read) or no memory is left for it, and with *missing
// set when it does not exist; errno then holds the cause. `info` receives the
// file's status when given.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxSize,
                                         bool* missing, std::string* error,
                                         bool followLinks = true, struct stat* info = nullptr);

// The first `count` bytes of a regular file (all of a shorter one), read
// without waiting for a pipe or a device: nullopt with `error` filled (a
// Russian text for the user) and errno set when it is no regular file or
// cannot be read.
std::optional<std::string> readFileStart(const std::string& path, std::size_t count,
                                         std::string* error);

// Whether `path` is a regular file, found out without waiting for a pipe or
// a device: for readers that open the file themselves (a PDF preview). False
// with `error` filled (a Russian text for the user) otherwise.
bool isRegularFile(const std::string& path, std::string* error);

}  // namespace varkell::platform
