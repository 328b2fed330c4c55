#pragma once
// Replacing a file so that readers see either the old or the new content,
// never a part of it (private to the platform layer).

#include <sys/types.h>

#include <optional>
#include <string>

namespace varkell::platform {

// Writes `data` to a new file beside `path`, flushes it to the disk and
// renames it over `path`. The new file takes `mode` when given, else the mode
// of the file it replaces, else the default mode of new files (0666 less the
// umask). A symbolic link at `path` is followed, so the link stays.
bool replaceFileAtomically(const std::string& path, const std::string& data,
                           std::optional<mode_t> mode, std::string* error);

// The whole content of a file; nullopt with `error` filled when it cannot be
// read, and with *missing set when it does not exist.
std::optional<std::string> readWholeFile(const std::string& path, bool* missing,
                                         std::string* error, bool followLinks = true);

}  // namespace varkell::platform
