/*
 * Builds the user-facing texts for files and folders the program cannot use. Most follow one
 * frame, "cannot read/write file <path>: reason. remedy"; shared files, folders and links have
 * frames of their own. Two tables pair a reason with a remedy: one keyed by errno, one by
 * FileRefusal for causes found in a stat record. The stat checks look first at the kind of entry,
 * then at its owner and write bits, then at its link count, and return an empty string when
 * nothing is wrong. privateFileOpenProblem prefers what the entry itself shows over the bare
 * errno.
 */
#include "platform/file_problem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace varkell::platform {
namespace {

// The reason is a clause that follows the path, and the remedy is a full sentence; compose puts ".
// " between them.
struct Explanation {
    std::string reason;
    std::string remedy;
};

// Where the program keeps a file of its own (a journal, config.ini), nobody
// chose what lies there: it is to be taken away, not chosen anew.
constexpr const char* kTakeItAway =
    "Удалите или переместите это средствами системы: на этом месте программа хранит свой файл.";

// One reason and one piece of advice per cause: the advice must fit the
// cause (a link in the way is not cured by write permissions).
Explanation explain(int code) {
    // The default names the raw code in its reason, so an unlisted errno still reaches the user.
    switch (code) {
    case EACCES:
    case EPERM:
        return {"нет прав доступа к файлу или его папке",
                "Проверьте права доступа к файлу и папке или выберите другую папку."};
    case ELOOP:
        return {"на месте файла или его папки стоит символическая ссылка",
                "Ссылки здесь не допускаются: замените ссылку обычным файлом или папкой."};
    case EROFS:
        return {"диск доступен только для чтения", "Выберите папку на другом диске."};
    case ENOSPC:
    case EDQUOT:
        return {"на диске нет места", "Освободите место на диске и повторите."};
    case EFBIG:
        return {"файл слишком велик", "Проверьте, что выбран нужный файл."};
    case ENOENT:
    case ENOTDIR:
        return {"файл или папка не найдены", "Проверьте путь к файлу."};
    case EISDIR:
        return {"это папка, а не файл", "Выберите файл."};
    case EINVAL:
    case ENXIO:
        return {"это не обычный файл (устройство, канал или сокет)", "Выберите обычный файл."};
    case EEXIST:
        return {"файл уже существует", "Удалите или переместите существующий файл."};
    case ENOMEM:
        return {"недостаточно памяти", "Закройте другие программы и повторите."};
    case EMFILE:
    case ENFILE:
        return {"открыто слишком много файлов", "Закройте другие программы и повторите."};
    case ENAMETOOLONG:
        return {"слишком длинное имя файла или пути", "Выберите более короткое имя или другую папку."};
    case EWOULDBLOCK:
    case EBUSY:
    case ETXTBSY:
        return {"файл занят другой программой", "Повторите позже."};
    case EIO:
        return {"ошибка ввода-вывода", "Проверьте диск и повторите."};
    default:
        return {"ошибка системы с кодом " + std::to_string(code), "Проверьте диск и повторите."};
    }
}

Explanation explain(FileRefusal refusal) {
    switch (refusal) {
    case FileRefusal::ForeignOwner:
        return {"файл принадлежит другому пользователю",
                "Файл должен принадлежать пользователю, запустившему программу: удалите или "
                "переместите его средствами системы."};
    case FileRefusal::WritableByOthers:
        return {"файл доступен для записи группе или другим пользователям",
                "Запретите запись группе и другим (chmod 600) или удалите файл."};
    case FileRefusal::ExtraLinks:
        return {"у файла есть другие имена (жесткие ссылки), запись изменила бы и их",
                "Удалите этот файл средствами системы: программа создаст новый."};
    case FileRefusal::Folder:
        return {"на месте файла стоит папка", kTakeItAway};
    case FileRefusal::NotRegular:
        return {"это не обычный файл (устройство, канал или сокет)", kTakeItAway};
    }
    // Reached only if refusal holds a value that none of the cases name; it also keeps the
    // function returning on every path.
    return {"файл не может быть использован", "Удалите или переместите файл."};
}

// For example, compose(FileUse::Write, "/d/j", explain(ENOSPC)) gives the write prefix, then
// "/d/j: ", the no-space reason, ". " and the free-space advice.
std::string compose(FileUse use, const std::string& path, const Explanation& why) {
    return (use == FileUse::Read ? "Не удается прочитать файл " : "Не удается записать файл ") + path + ": " +
           why.reason + ". " + why.remedy;
}

// Whatever does not lie as a regular file where the program keeps its own.
std::optional<std::string> notARegularFile(const struct stat& info, FileUse use, const std::string& path) {
    if (S_ISREG(info.st_mode)) return std::nullopt;
    // A link is only seen here when the record was taken without following links; it gets the
    // ELOOP text, so the advice speaks of replacing the link.
    if (S_ISLNK(info.st_mode)) return fileProblemText(use, path, ELOOP);
    return fileProblemText(use, path, S_ISDIR(info.st_mode) ? FileRefusal::Folder : FileRefusal::NotRegular);
}

// Any write bit for the group or others counts, whoever is in the group.
bool writableByOthers(const struct stat& info) { return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

std::string quoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

std::optional<FileRefusal> untrustedOwnership(const struct stat& info) {
    // The owner is checked before the write bits, so a foreign file that others may write is
    // reported as foreign.
    if (info.st_uid != ::geteuid()) return FileRefusal::ForeignOwner;
    if (writableByOthers(info)) return FileRefusal::WritableByOthers;
    return std::nullopt;
}

std::string privateFileRefusal(const struct stat& info, FileUse use, const std::string& path) {
    // An empty result means the file may be used. A file with a second hard link is refused
    // because writing through one name changes the others too.
    if (const auto odd = notARegularFile(info, use, path)) return *odd;
    if (const auto refusal = untrustedOwnership(info)) return fileProblemText(use, path, *refusal);
    if (info.st_nlink != 1) return fileProblemText(use, path, FileRefusal::ExtraLinks);
    return {};
}

std::string sharedFileRefusal(const struct stat& info, const std::string& path, uid_t user) {
    // Only whoever owns the place can mend it; anyone else asks the administrator.
    const bool users = info.st_uid == user;
    // For example, a root-owned file with mode 0664 read by user 1000 is not the user's, so the
    // text asks the administrator and ends with chmod go-w and the quoted path.
    const std::string mend = users ? "Исправьте: " : "Попросите администратора исправить это: ";
    const auto told = [&](const char* reason, const std::string& remedy) {
        return "Не удается прочитать файл " + path + ": " + reason + ". " + remedy;
    };
    if (S_ISLNK(info.st_mode)) {
        return told("на месте файла стоит символическая ссылка",
                    users ? std::string("Замените ссылку обычным файлом.")
                          : std::string("Попросите администратора заменить ссылку обычным файлом."));
    }
    if (!S_ISREG(info.st_mode)) {
        return told(S_ISDIR(info.st_mode) ? "на месте файла стоит папка"
                                          : "это не обычный файл (устройство, канал или сокет)",
                    users ? std::string("Удалите или переместите это средствами системы.")
                          : std::string("Попросите администратора убрать это с места файла."));
    }
    // Files owned by root pass this check; only a third user's ownership is refused.
    if (info.st_uid != 0 && !users) {
        return told("файл принадлежит другому пользователю",
                    "Файл должен принадлежать root или вам: попросите администратора исправить это.");
    }
    if (writableByOthers(info)) {
        // Never chmod 600: every user of the program reads this file.
        return told("файл доступен для записи группе или другим пользователям",
                    mend + "chmod go-w " + quoted(path) + ".");
    }
    return {};
}

// The checks run from the entry's kind to its owner to its write bits; an empty string means the
// folder can be used.
std::string privateFolderRefusal(const struct stat& info, const std::string& path) {
    const auto told = [&](const char* reason, const std::string& remedy) {
        return "Папка " + path + " не используется: " + reason + ". " + remedy;
    };
    if (S_ISLNK(info.st_mode)) {
        return told("на ее месте стоит символическая ссылка",
                    "Ссылка может вести в папку другого пользователя: удалите ее (rm " + quoted(path) +
                        ") и при необходимости создайте на ее месте свою папку.");
    }
    if (!S_ISDIR(info.st_mode)) {
        return told("на ее месте стоит не папка", "Удалите или переместите это средствами системы.");
    }
    // untrustedOwnership is reused here; its refusals compare directly with the optional, and
    // nullopt falls through to the empty result.
    const auto refusal = untrustedOwnership(info);
    if (refusal == FileRefusal::ForeignOwner) {
        return told("папка принадлежит другому пользователю",
                    "Переименуйте или удалите ее средствами системы и при необходимости создайте свою.");
    }
    if (refusal == FileRefusal::WritableByOthers) {
        return told("запись в нее разрешена группе или другим пользователям",
                    "Исправьте: chmod go-w " + quoted(path) + " и проверьте, что все в ней сделано вами.");
    }
    return {};
}

std::string privateLinkRefusal(const struct stat& info, const std::string& path) {
    // Anything but a link, and any link owned by the effective user, passes with an empty string.
    if (!S_ISLNK(info.st_mode) || info.st_uid == ::geteuid()) return {};
    return "Ссылка " + path + " не используется: она принадлежит другому пользователю. Удалите ее (rm " +
           quoted(path) + ") и при необходимости создайте заново.";
}

std::string privateFileOpenProblem(int folder, const std::string& name, FileUse use,
                                   const std::string& path, int code) {
    // Where the open only says that access was denied, or that something
    // else lies there, the file as it lies there tells why (another user's,
    // say, or a pipe that nobody chose).
    struct stat info {};
    // ENOENT skips the look, since nothing lies there, and a negative folder means there is no
    // descriptor to look from. AT_SYMLINK_NOFOLLOW keeps a link visible as a link rather than as
    // its target.
    if (code != ENOENT && folder >= 0 && ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (std::string refusal = privateFileRefusal(info, use, path); !refusal.empty()) return refusal;
    }
    // When the entry cannot be examined or shows nothing wrong, the errno text is the answer.
    return fileProblemText(use, path, code);
}

// These give bare reasons, without path or remedy, for callers that build their own sentence.
std::string fileRefusalReason(FileRefusal refusal) { return explain(refusal).reason; }
std::string fileProblemReason(int code) { return explain(code).reason; }

std::string fileProblemText(FileUse use, const std::string& path, int code) {
    return compose(use, path, explain(code));
}

std::string fileProblemText(FileUse use, const std::string& path, FileRefusal refusal) {
    return compose(use, path, explain(refusal));
}

}  // namespace varkell::platform
