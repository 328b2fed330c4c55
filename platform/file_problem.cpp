#include "platform/file_problem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace varkell::platform {
namespace {

struct Explanation {
    const char* reason;
    const char* remedy;
};

// One reason and one piece of advice per cause: the advice must fit the
// cause (a link in the way is not cured by write permissions).
Explanation explain(int code) {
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
    case EWOULDBLOCK:
        return {"файл занят другой программой", "Повторите позже."};
    default:
        return {"ошибка ввода-вывода", "Проверьте диск и повторите."};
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
    }
    return {"файл не может быть использован", "Удалите или переместите файл."};
}

std::string compose(FileUse use, const std::string& path, const Explanation& why,
                    const std::string& detail) {
    std::string text = use == FileUse::Read ? "Не удается прочитать файл " : "Не удается записать файл ";
    text += path;
    text += ": ";
    text += why.reason;
    text += ". ";
    text += why.remedy;
    if (!detail.empty()) text += " (" + detail + ")";
    return text;
}

}  // namespace

std::optional<FileRefusal> untrustedOwnership(const struct stat& info) {
    if (info.st_uid != ::geteuid()) return FileRefusal::ForeignOwner;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return FileRefusal::WritableByOthers;
    return std::nullopt;
}

std::string privateFileRefusal(const struct stat& info, FileUse use, const std::string& path) {
    if (!S_ISREG(info.st_mode)) return fileProblemText(use, path, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    if (const auto refusal = untrustedOwnership(info)) return fileProblemText(use, path, *refusal);
    if (info.st_nlink != 1) return fileProblemText(use, path, FileRefusal::ExtraLinks);
    return {};
}

std::string privateFileOpenProblem(int folder, const std::string& name, FileUse use,
                                   const std::string& path, int code) {
    struct stat info {};
    if ((code == EACCES || code == EPERM) && folder >= 0 &&
        ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        if (std::string refusal = privateFileRefusal(info, use, path); !refusal.empty()) return refusal;
    }
    return fileProblemText(use, path, code);
}

std::string fileRefusalReason(FileRefusal refusal) { return explain(refusal).reason; }
std::string fileProblemReason(int code) { return explain(code).reason; }

std::string fileProblemText(FileUse use, const std::string& path, int code) {
    return compose(use, path, explain(code), std::strerror(code));
}

std::string fileProblemText(FileUse use, const std::string& path, FileRefusal refusal) {
    return compose(use, path, explain(refusal), {});
}

}  // namespace varkell::platform
