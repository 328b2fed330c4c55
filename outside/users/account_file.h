#pragma once
// The account store file.
//
// A text file, one account a line after a header line:
//
//   VarkellUsers 1
//   <level>\t<user name>\t<password hash>
//
// The level is one digit 0..3, the user name Windows-1251 text (no control
// characters, so it never holds a tab or a line break), the hash libsodium's
// self-describing Argon2id text. Every line ends with a line break. Anything
// else -- an unknown header, a short or long line, a name that appears twice,
// a hash of another form, a store without a supervisor -- makes the whole
// file damaged: it is refused, never repaired or overwritten by guessing.
// A store holds at most kMaxStoreSize bytes, when read and when written, and
// is only trusted when its owner is the user and nobody else may write it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varkell::users {

struct Account {
    std::string name;  // Windows-1251
    uint8_t level = 0;
    std::string hash;

    bool operator==(const Account&) const = default;
};

// A user name: 1..kMaxUserName bytes, no control characters, no space at
// either end, no byte that Windows-1251 leaves unassigned.
inline constexpr std::size_t kMaxUserName = 32;
inline constexpr std::size_t kMaxStoreSize = 1 << 20;
bool isValidUserName(std::string_view name);

std::optional<std::vector<Account>> parseAccounts(std::string_view content);
std::string formatAccounts(const std::vector<Account>& accounts);

enum class StoreStatus {
    Ready,       // read and valid
    Missing,     // no store yet: the first account may be made
    Damaged,     // there, but not a valid store
    Unreadable,  // there, but it cannot be read
    Unsafe,      // owned by another user, or writable by group or others
};

struct LoadedStore {
    StoreStatus status = StoreStatus::Missing;
    std::vector<Account> accounts;
    std::string problem;  // why it is damaged, unreadable or unsafe
};

// Reads the store; first removes what an interrupted save left beside it
// (temporary files holding full hashes).
LoadedStore loadAccountFile(const std::string& path);

// Whether the accounts fit in a store of kMaxStoreSize bytes.
bool fitsInStore(const std::vector<Account>& accounts);

enum class StoreWrite {
    Replace,  // replaces the store there
    Create,   // only where there is no store yet (fails when one appears meanwhile)
};

// Writes the store atomically as a file of mode 0600; the folders above it
// are made (mode 0700) when missing. Accounts that do not fit are refused.
bool saveAccountFile(const std::string& path, const std::vector<Account>& accounts,
                     std::string* error, StoreWrite how = StoreWrite::Replace);

}  // namespace varkell::users
