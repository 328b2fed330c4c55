#include "platform/file_problem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>

#include "tests/support/russian_text.h"

namespace varkell::platform {
namespace {

const std::string kPath = "/home/user/Varkell/config.ini";

// Each cause is told in Russian with the file and advice for that cause;
// no two causes share their advice with a wrong one.
TEST(FileProblemText, NamesTheFileTheReasonAndWhatToDoInRussian) {
    struct Case {
        int code;
        const char* reason;
    };
    const Case cases[] = {
        {EACCES, "нет прав доступа"},
        {ELOOP, "символическая ссылка"},
        {EROFS, "только для чтения"},
        {ENOSPC, "нет места"},
        {EFBIG, "слишком велик"},
        {ENOENT, "не найдены"},
        {EISDIR, "папка, а не файл"},
        {EINVAL, "не обычный файл"},
        {EIO, "ошибка ввода-вывода"},
    };
    std::set<std::string> texts;
    for (const Case& c : cases) {
        for (const FileUse use : {FileUse::Read, FileUse::Write}) {
            const std::string text = fileProblemText(use, kPath, c.code);
            EXPECT_NE(text.find(kPath), std::string::npos) << text;
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
            EXPECT_NE(text.find(use == FileUse::Read ? "прочитать" : "записать"), std::string::npos);
            EXPECT_EQ(test::latinWordsIn(text, {kPath}), "") << text;
            texts.insert(text);
        }
    }
    EXPECT_EQ(texts.size(), 2 * std::size(cases));
    // The link is not cured by write permissions.
    EXPECT_EQ(fileProblemText(FileUse::Write, kPath, ELOOP).find("прав"), std::string::npos);
}

TEST(FileProblemText, RefusalsOfUntrustedFilesAreRussianToo) {
    for (const FileRefusal refusal :
         {FileRefusal::ForeignOwner, FileRefusal::WritableByOthers, FileRefusal::ExtraLinks}) {
        const std::string text = fileProblemText(FileUse::Write, kPath, refusal);
        EXPECT_NE(text.find(kPath), std::string::npos);
        EXPECT_NE(text.find(fileRefusalReason(refusal)), std::string::npos);
        EXPECT_EQ(test::latinWordsIn(text, {kPath}), "") << text;
    }
}

TEST(UntrustedOwnership, OnlyOurOwnFileThatOnlyWeMayChangeIsTrusted) {
    struct Case {
        uid_t owner;
        mode_t mode;
        std::optional<FileRefusal> expected;
    };
    const uid_t me = ::geteuid();
    const Case cases[] = {
        {me, 0600, std::nullopt},
        {me, 0644, std::nullopt},
        {me, 0664, FileRefusal::WritableByOthers},
        {me, 0606, FileRefusal::WritableByOthers},
        {me + 1, 0600, FileRefusal::ForeignOwner},
    };
    for (const Case& c : cases) {
        struct stat info {};
        info.st_uid = c.owner;
        info.st_mode = S_IFREG | c.mode;
        EXPECT_EQ(untrustedOwnership(info), c.expected) << std::oct << c.mode;
    }
}

// What may keep our history: a regular file of ours with one name that no
// one else may change. Everything else is refused with its own reason; where
// the program keeps its own file, nobody chose what lies there, so it is to
// be taken away rather than "chosen" again.
TEST(PrivateFileRefusal, OnlyARegularFileOfOursWithOneName) {
    struct Case {
        mode_t type;
        uid_t owner;
        mode_t mode;
        nlink_t links;
        const char* told;  // after "<path>: "; null: may be used
    };
    const uid_t me = ::geteuid();
    const char* const takeItAway =
        "Удалите или переместите это средствами системы: на этом месте программа хранит свой файл.";
    const std::string pipe = std::string("это не обычный файл (устройство, канал или сокет). ") + takeItAway;
    const std::string folder = std::string("на месте файла стоит папка. ") + takeItAway;
    const Case cases[] = {
        {S_IFREG, me, 0600, 1, nullptr},
        {S_IFREG, me, 0644, 1, nullptr},
        {S_IFREG, me + 1, 0644, 1,
         "файл принадлежит другому пользователю. Файл должен принадлежать пользователю, запустившему "
         "программу: удалите или переместите его средствами системы."},
        {S_IFREG, me, 0660, 1,
         "файл доступен для записи группе или другим пользователям. Запретите запись группе и другим "
         "(chmod 600) или удалите файл."},
        {S_IFREG, me, 0600, 2,
         "у файла есть другие имена (жесткие ссылки), запись изменила бы и их. Удалите этот файл средствами "
         "системы: программа создаст новый."},
        {S_IFDIR, me, 0700, 2, folder.c_str()},
        {S_IFIFO, me, 0600, 1, pipe.c_str()},
        {S_IFSOCK, me, 0600, 1, pipe.c_str()},
        {S_IFCHR, me, 0600, 1, pipe.c_str()},
        {S_IFLNK, me, 0777, 1,
         "на месте файла или его папки стоит символическая ссылка. Ссылки здесь не допускаются: замените "
         "ссылку обычным файлом или папкой."},
    };
    for (const Case& c : cases) {
        struct stat info {};
        info.st_mode = c.type | c.mode;
        info.st_uid = c.owner;
        info.st_nlink = c.links;
        const std::string text = privateFileRefusal(info, FileUse::Read, kPath);
        EXPECT_EQ(text, c.told ? "Не удается прочитать файл " + kPath + ": " + c.told : "") << std::oct << c.type;
    }
}

// The system's English wording never ends a Russian message; a cause
// without a Russian reason of its own is named by its code.
TEST(FileProblemText, SaysTheReasonInRussianOnly) {
    EXPECT_EQ(fileProblemText(FileUse::Read, kPath, ELOOP),
              "Не удается прочитать файл " + kPath +
                  ": на месте файла или его папки стоит символическая ссылка. Ссылки здесь не допускаются: "
                  "замените ссылку обычным файлом или папкой.");
    EXPECT_EQ(fileProblemText(FileUse::Write, kPath, EINVAL),
              "Не удается записать файл " + kPath +
                  ": это не обычный файл (устройство, канал или сокет). Выберите обычный файл.");
    EXPECT_EQ(fileProblemText(FileUse::Write, kPath, EXDEV),
              "Не удается записать файл " + kPath + ": ошибка системы с кодом " + std::to_string(EXDEV) +
                  ". Проверьте диск и повторите.");
    for (int code = 1; code < 134; ++code) {
        const std::string text = fileProblemText(FileUse::Read, kPath, code);
        EXPECT_EQ(text.find('('), text.find("(устройство")) << text;
        EXPECT_EQ(text.find(std::strerror(code)), std::string::npos) << text;
    }
}

// The first settings of a system-wide install come from a file every user
// reads: one others may change is refused, and the remedy is the
// administrator's chmod go-w (chmod 600 would keep every other user from
// reading it), or the user's own where the file is the user's.
TEST(SharedFileRefusal, RootsOrTheUsersFileNoOneElseMayWrite) {
    struct Case {
        mode_t type;
        uid_t owner;
        mode_t mode;
        const char* told;  // after "<path>: "; null: may be used
    };
    constexpr uid_t user = 1000;
    const std::string goW = "chmod go-w '" + kPath + "'.";
    const std::string roots = "файл доступен для записи группе или другим пользователям. Попросите администратора "
                              "исправить это: " + goW;
    const std::string users = "файл доступен для записи группе или другим пользователям. Исправьте: " + goW;
    const Case cases[] = {
        {S_IFREG, 0, 0644, nullptr},
        {S_IFREG, user, 0644, nullptr},
        {S_IFREG, 0, 0664, roots.c_str()},
        {S_IFREG, 0, 0646, roots.c_str()},
        {S_IFREG, user, 0666, users.c_str()},
        {S_IFREG, user + 1, 0644,
         "файл принадлежит другому пользователю. Файл должен принадлежать root или вам: попросите "
         "администратора исправить это."},
        {S_IFIFO, 0, 0644,
         "это не обычный файл (устройство, канал или сокет). Попросите администратора убрать это с места "
         "файла."},
        {S_IFDIR, user, 0755, "на месте файла стоит папка. Удалите или переместите это средствами системы."},
        {S_IFLNK, 0, 0777,
         "на месте файла стоит символическая ссылка. Попросите администратора заменить ссылку обычным файлом."},
    };
    for (const Case& c : cases) {
        struct stat info {};
        info.st_mode = c.type | c.mode;
        info.st_uid = c.owner;
        info.st_nlink = 3;  // never written: a second name does no harm
        EXPECT_EQ(sharedFileRefusal(info, kPath, user),
                  c.told ? "Не удается прочитать файл " + kPath + ": " + c.told : "")
            << c.owner << " " << std::oct << c.mode;
    }
}

// A folder whose entries decide where the meter's password goes (the port
// map): the user's own real folder that no one else may write, as opened.
TEST(PrivateFolderRefusal, OnlyARealFolderOfTheUsersThatNoOneElseMayWrite) {
    struct Case {
        mode_t type;
        uid_t owner;
        mode_t mode;
        const char* told;  // after "Папка <path> не используется: "; null: may be used
    };
    const std::string folder = "/home/user/.config/Varkell/ports";
    const uid_t me = ::geteuid();
    const std::string link = "на ее месте стоит символическая ссылка. Ссылка может вести в папку другого "
                             "пользователя: удалите ее (rm '" + folder +
                             "') и при необходимости создайте на ее месте свою папку.";
    const std::string writable = "запись в нее разрешена группе или другим пользователям. Исправьте: chmod go-w '" +
                                 folder + "' и проверьте, что все в ней сделано вами.";
    const Case cases[] = {
        {S_IFDIR, me, 0700, nullptr},
        {S_IFDIR, me, 0755, nullptr},
        {S_IFDIR, me, 0775, writable.c_str()},
        {S_IFDIR, me, 0757, writable.c_str()},
        {S_IFDIR, me, 01777, writable.c_str()},
        {S_IFDIR, me + 1, 0700,
         "папка принадлежит другому пользователю. Переименуйте или удалите ее средствами системы и при "
         "необходимости создайте свою."},
        {S_IFLNK, me, 0777, link.c_str()},
        {S_IFREG, me, 0600, "на ее месте стоит не папка. Удалите или переместите это средствами системы."},
    };
    for (const Case& c : cases) {
        struct stat info {};
        info.st_mode = c.type | c.mode;
        info.st_uid = c.owner;
        EXPECT_EQ(privateFolderRefusal(info, folder), c.told ? "Папка " + folder + " не используется: " + c.told : "")
            << std::oct << c.type << " " << c.mode;
    }
}

// A link's mode says nothing (every link is 0777): its owner tells who made it.
TEST(PrivateLinkRefusal, OnlyALinkTheUserMade) {
    const std::string link = "/home/user/.config/Varkell/ports/COM1";
    struct stat info {};
    info.st_mode = S_IFLNK | 0777;
    info.st_uid = ::geteuid();
    EXPECT_EQ(privateLinkRefusal(info, link), "");
    info.st_uid = ::geteuid() + 1;
    EXPECT_EQ(privateLinkRefusal(info, link),
              "Ссылка " + link + " не используется: она принадлежит другому пользователю. Удалите ее (rm '" + link +
                  "') и при необходимости создайте заново.");
}

}  // namespace
}  // namespace varkell::platform
