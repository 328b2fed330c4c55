/*
 * Reads, checks and writes the account store: a text file whose first line is the header and whose
 * every following line is one account, as level, name and password hash separated by tabs.
 * loadAccountFile reads the file without following links and sorts each failure into a
 * StoreStatus. It refuses a file whose ownership or link count is wrong, and only then parses it.
 * saveAccountFile formats the accounts, checks that they fit the size limit loading enforces,
 * creates missing parent folders and writes the file atomically with mode 0600.
 */
#include "outside/users/account_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "outside/users/password_hash.h"
#include "platform/atomic_file.h"
#include "platform/file_problem.h"

namespace varkell::users {
namespace {

constexpr std::string_view kHeader = "VarkellUsers 1";
// Levels run from 0 to 3; a store needs at least one account at this level.
constexpr uint8_t kHighestLevel = 3;

// Always returns at least one part: "a\tb" gives {"a", "b"}, "" gives {""}, and a trailing
// separator gives an empty last part. The parts are views into `text`, so it must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// A line needs exactly three fields and a one-character level, as in "3", a tab, the name, a tab
// and the hash. A tab inside a field makes four fields and rejects the line.
std::optional<Account> parseAccount(std::string_view line) {
    const std::vector<std::string_view> fields = split(line, '\t');
    if (fields.size() != 3 || fields[0].size() != 1) return std::nullopt;
    const char level = fields[0][0];
    if (level < '0' || level > '0' + kHighestLevel) return std::nullopt;
    Account account{std::string(fields[1]), static_cast<uint8_t>(level - '0'),
                    std::string(fields[2])};
    if (!isValidUserName(account.name) || !isPasswordHash(account.hash)) return std::nullopt;
    return account;
}

// Makes the missing folders of `path` with mode 0700.
void makeParentFolders(const std::string& path) {
    // The search starts at index 1 so that the leading slash of an absolute path makes no empty
    // folder name: "/a/b/store" makes "/a" and "/a/b". mkdir failures, such as on folders that
    // exist, are ignored here; the write that follows reports any real problem.
    for (auto slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    }
}

}  // namespace

// A name has 1 to kMaxUserName bytes, no space at either end, and no byte below 0x20, 0x7F or
// 0x98. Excluding tab and newline keeps names from breaking the line format.
bool isValidUserName(std::string_view name) {
    if (name.empty() || name.size() > kMaxUserName) return false;
    if (name.front() == ' ' || name.back() == ' ') return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || byte == 0x98;
    });
}

std::optional<std::vector<Account>> parseAccounts(std::string_view content) {
    // A last line without its newline makes the whole text damaged. Once that newline is removed,
    // split yields no empty trailing line, and front() always exists because split returns at
    // least one part.
    if (content.empty() || content.back() != '\n') return std::nullopt;
    content.remove_suffix(1);
    const std::vector<std::string_view> lines = split(content, '\n');
    if (lines.front() != kHeader) return std::nullopt;

    std::vector<Account> accounts;
    std::set<std::string> names;
    for (auto line = lines.begin() + 1; line != lines.end(); ++line) {
        std::optional<Account> account = parseAccount(*line);
        // Any bad line, a blank line or a repeated name rejects the whole store, not just that
        // account.
        if (!account || !names.insert(account->name).second) return std::nullopt;
        accounts.push_back(std::move(*account));
    }
    // A header with no accounts, "VarkellUsers 1\n", parses to an empty list and is rejected here.
    const bool hasSupervisor = std::any_of(accounts.begin(), accounts.end(), [](const Account& a) {
        return a.level == kHighestLevel;
    });
    if (!hasSupervisor) return std::nullopt;
    return accounts;
}

// Writes the line format parseAccounts reads, in the given order.
std::string formatAccounts(const std::vector<Account>& accounts) {
    std::string content(kHeader);
    content += '\n';
    for (const Account& account : accounts) {
        content += static_cast<char>('0' + account.level);
        content += '\t';
        content += account.name;
        content += '\t';
        content += account.hash;
        content += '\n';
    }
    return content;
}

// Why a store with this status may not be trusted (for the user); empty when
// it may. A second name (a hard link) could be one another user made while
// the folder was open to them.
std::string unsafeOwnership(const struct stat& info) {
    // Ownership is judged first; the link count is checked only for a file whose owner passes.
    if (const auto refusal = platform::untrustedOwnership(info)) return platform::fileRefusalReason(*refusal);
    if (info.st_nlink != 1) return platform::fileRefusalReason(platform::FileRefusal::ExtraLinks);
    return {};
}

LoadedStore loadAccountFile(const std::string& path) {
    platform::removeLeftoverTemporaries(path);
    LoadedStore store;
    bool missing = false;
    std::string error;
    struct stat info {};
    // Never read through a link: what it leads to is no store of this user's.
    const std::optional<std::string> content =
        platform::readWholeFile(path, kMaxStoreSize, &missing, &error, false, &info);
    // ELOOP is taken as a link standing at `path`, reported as Unsafe rather than Unreadable.
    if (!content && errno == ELOOP) {
        store.status = StoreStatus::Unsafe;
        store.problem = platform::fileProblemReason(ELOOP);
        return store;
    }
    if (!content) {
        // A file too large for a store is there but no store: damaged.
        store.status = missing            ? StoreStatus::Missing
                       : errno == EFBIG   ? StoreStatus::Damaged
                                          : StoreStatus::Unreadable;
        store.problem = error;
        return store;
    }
    // The status comes from the file that was read, and the check runs before its contents are
    // parsed.
    if (std::string unsafe = unsafeOwnership(info); !unsafe.empty()) {
        store.status = StoreStatus::Unsafe;
        store.problem = std::move(unsafe);
        return store;
    }
    std::optional<std::vector<Account>> accounts = parseAccounts(*content);
    // A damaged store carries no problem text; only read and ownership failures fill it.
    if (!accounts) {
        store.status = StoreStatus::Damaged;
        return store;
    }
    store.status = StoreStatus::Ready;
    store.accounts = std::move(*accounts);
    return store;
}

// Formats exactly as saveAccountFile does, so a caller can check the size before saving.
bool fitsInStore(const std::vector<Account>& accounts) {
    return formatAccounts(accounts).size() <= kMaxStoreSize;
}

bool saveAccountFile(const std::string& path, const std::vector<Account>& accounts,
                     std::string* error, StoreWrite how) {
    const std::string content = formatAccounts(accounts);
    // A store that could not be read back would lock everyone out.
    if (content.size() > kMaxStoreSize) {
        if (error) *error = "the accounts do not fit in the store";
        return false;
    }
    makeParentFolders(path);
    // Create and replace both write with mode 0600.
    return how == StoreWrite::Create
               ? platform::createFileAtomically(path, content, mode_t{0600}, error)
               : platform::replaceFileAtomically(path, content, mode_t{0600}, error);
}

}  // namespace varkell::users
