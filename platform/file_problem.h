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

// Why a file that keeps our history (a journal, the JX6 journal cache) may
// not be read or written, found from the status of the file as opened: only
// a regular file of ours with one name, that group and others cannot write,
// may. Another name (a hard link) would let a write or a repair change the
// file it also names. Empty when the file may be used; otherwise the message
// for the user (UTF-8, as fileProblemText gives it).
std::string privateFileRefusal(const struct stat& info, FileUse use, const std::string& path);

// The message for such a file that could not be opened (errno `code`) in
// the open folder `folder`: where the open only says that access was denied,
// the file as it lies there tells why (another user's, say).
std::string privateFileOpenProblem(int folder, const std::string& name, FileUse use,
                                   const std::string& path, int code);

// The reason alone, for messages that give their own advice (UTF-8).
std::string fileRefusalReason(FileRefusal refusal);
std::string fileProblemReason(int code);

// UTF-8: "Не удается записать файл <path>: <reason>. <what to do> (<detail>)".
std::string fileProblemText(FileUse use, const std::string& path, int code);
std::string fileProblemText(FileUse use, const std::string& path, FileRefusal refusal);

}  // namespace varkell::platform
