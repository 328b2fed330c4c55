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
bool isValidUserName(std::string_view name);

std::optional<std::vector<Account>> parseAccounts(std::string_view content);
std::string formatAccounts(const std::vector<Account>& accounts);

enum class StoreStatus {
    Ready,       // read and valid
    Missing,     // no store yet: the first account may be made
    Damaged,     // there, but not a valid store
    Unreadable,  // there, but it cannot be read
};

struct LoadedStore {
    StoreStatus status = StoreStatus::Missing;
    std::vector<Account> accounts;
    std::string problem;  // why it is damaged or unreadable
};

LoadedStore loadAccountFile(const std::string& path);

// Replaces the store atomically with a file of mode 0600; the folders above
// it are made (mode 0700) when missing.
bool saveAccountFile(const std::string& path, const std::vector<Account>& accounts,
                     std::string* error);

}  // namespace varkell::users
