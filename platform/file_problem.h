#pragma once
// Why a file could not be used, told to the user: in Russian, naming the file,
// the reason and what to do about that reason, with the system's own wording
// of the cause in parentheses for whoever has to look deeper.

#include <sys/stat.h>

#include <optional>
#include <string>

namespace varkell::platform {

enum class FileUse { Read, Write };

// Reasons the file layer finds itself; every other cause is an errno value.
enum class FileRefusal {
    ForeignOwner,      // the file belongs to another user
    WritableByOthers,  // group or others may change it
    ExtraLinks,        // more than one hard link: writing would change another file
};

// What a file that holds our secrets or our history must not be: another
// user's, or changeable by group or others. nullopt when it may be trusted.
std::optional<FileRefusal> untrustedOwnership(const struct stat& info);

// The reason alone, for messages that give their own advice (UTF-8).
std::string fileRefusalReason(FileRefusal refusal);
std::string fileProblemReason(int code);

// UTF-8: "Не удается записать файл <path>: <reason>. <what to do> (<detail>)".
std::string fileProblemText(FileUse use, const std::string& path, int code);
std::string fileProblemText(FileUse use, const std::string& path, FileRefusal refusal);

}  // namespace varkell::platform
