#include "platform/file_problem.h"

#include <gtest/gtest.h>

#include <cerrno>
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
// one else may change. Everything else is refused with its own reason.
TEST(PrivateFileRefusal, OnlyARegularFileOfOursWithOneName) {
    struct Case {
        mode_t type;
        uid_t owner;
        mode_t mode;
        nlink_t links;
        const char* reason;  // null: may be used
    };
    const uid_t me = ::geteuid();
    const Case cases[] = {
        {S_IFREG, me, 0600, 1, nullptr},
        {S_IFREG, me, 0644, 1, nullptr},
        {S_IFREG, me + 1, 0644, 1, "другому пользователю"},
        {S_IFREG, me, 0660, 1, "для записи группе или другим"},
        {S_IFREG, me, 0600, 2, "жесткие ссылки"},
        {S_IFDIR, me, 0700, 2, "папка, а не файл"},
        {S_IFIFO, me, 0600, 1, "не обычный файл"},
        {S_IFSOCK, me, 0600, 1, "не обычный файл"},
    };
    for (const Case& c : cases) {
        struct stat info {};
        info.st_mode = c.type | c.mode;
        info.st_uid = c.owner;
        info.st_nlink = c.links;
        const std::string text = privateFileRefusal(info, FileUse::Read, kPath);
        if (c.reason == nullptr) {
            EXPECT_EQ(text, "") << std::oct << c.mode;
        } else {
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
            EXPECT_NE(text.find(kPath), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace varkell::platform
