#pragma once
// Why a file could not be used, told to the user: in Russian, naming the file,
// the reason and what to do about that reason. The system's own (English)
// wording of the cause is never added: the Russian reason says it.
//
// This is also the one place that decides whether a file, a folder or a link
// of the user's folders or of the program's own may be trusted: every reader
// of such a place asks here (privateFileRefusal, sharedFileRefusal,
// privateFolderRefusal, privateLinkRefusal).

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
    Folder,            // a folder lies where the program keeps its file
    NotRegular,        // a device, a pipe or a socket lies there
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

// Why a file the program only reads and that the administrator may provide
// (the first settings of a system-wide install) may not be trusted: only a
// regular file of root's or of `user`'s that group and others cannot write
// may; a second name does no harm to a file that is never written. The
// remedy names who can mend it: the user for a file of the user's, else the
// administrator. Empty when it may; otherwise the message (UTF-8).
std::string sharedFileRefusal(const struct stat& info, const std::string& path, uid_t user);

// Why a folder the program takes trusted entries from (the port map, whose
// links decide where the meter password goes) may not be used, found from
// its status as opened or, for a link, as it lies (lstat): only a real
// folder of the user's that group and others cannot write may, since
// whoever may write in it could put a link of theirs there. Empty when it
// may; otherwise the message for the user (UTF-8).
std::string privateFolderRefusal(const struct stat& info, const std::string& path);

// Why a symbolic link in such a folder may not be followed (lstat status):
// only a link of the user's may. A link's own mode says nothing (every link
// is 0777), its owner tells who made it. Empty when it may.
std::string privateLinkRefusal(const struct stat& info, const std::string& path);

// The message for such a file that could not be opened (errno `code`) in
// the open folder `folder`: where the open only says that access was denied,
// the file as it lies there tells why (another user's, say).
std::string privateFileOpenProblem(int folder, const std::string& name, FileUse use,
                                   const std::string& path, int code);

// The reason alone, for messages that give their own advice (UTF-8).
std::string fileRefusalReason(FileRefusal refusal);
std::string fileProblemReason(int code);

// UTF-8: "Не удается записать файл <path>: <reason>. <what to do>".
std::string fileProblemText(FileUse use, const std::string& path, int code);
std::string fileProblemText(FileUse use, const std::string& path, FileRefusal refusal);

}  // namespace varkell::platform
