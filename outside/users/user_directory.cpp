/*
 * Applies the account rules on top of the store file that loadAccountFile reads and
 * saveAccountFile writes. Each public operation first calls refresh, directly or through
 * authorise, so store_ holds what is on disk at that moment, and only a Ready store is changed.
 * Changes are made on a copy of the accounts and passed to save. save checks the size, writes the
 * file and only then adopts the copy, so a failed write leaves store_ as it was read. target hands
 * out a pointer into store_.accounts, which stays valid only until the next refresh or save.
 */
#include "outside/users/user_directory.h"

#include <algorithm>

#include "interfaces/users.h"
#include "outside/users/password_hash.h"

namespace varkell::users {
namespace {

// Characters of UTF-8 text: every byte that does not continue a character.
std::size_t characterCount(std::string_view utf8) {
    // UTF-8 continuation bytes look like 10xxxxxx, so masking with 0xC0 and skipping 0x80 counts
    // only lead bytes: "é" (two bytes) counts 1. Invalid UTF-8 is counted by the same rule without
    // any check.
    return std::count_if(utf8.begin(), utf8.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

// Only the length is checked, in characters: 7 ASCII characters give PasswordTooShort, 8 pass, and
// an empty password is too short.
Outcome checkPassword(std::string_view password) {
    const std::size_t length = characterCount(password);
    if (length < kMinPassword) return Outcome::PasswordTooShort;
    if (length > kMaxPassword) return Outcome::PasswordTooLong;
    return Outcome::Done;
}

}  // namespace

UserDirectory::UserDirectory(std::string storePath) : storePath_(std::move(storePath)) {}

StoreStatus UserDirectory::refresh() {
    // With no safe place found the path is empty, and the store is marked Unreadable without any
    // file being read.
    if (storePath_.empty()) {
        store_ = LoadedStore{StoreStatus::Unreadable, {}, "no configuration folder"};
    } else {
        store_ = loadAccountFile(storePath_);
    }
    return store_.status;
}

std::optional<uint8_t> UserDirectory::levelOf(std::string_view name) const {
    for (const Account& account : store_.accounts) {
        if (account.name == name) return account.level;
    }
    return std::nullopt;
}

std::size_t UserDirectory::supervisorCount() const {
    return std::count_if(store_.accounts.begin(), store_.accounts.end(),
                         [](const Account& a) { return a.level == kLevelSupervisor; });
}

std::optional<uint8_t> UserDirectory::verifyLogin(std::string_view name,
                                                  std::string_view password) {
    // A store that is not Ready gives nullopt for every name, whether the name exists or not.
    if (refresh() != StoreStatus::Ready) return std::nullopt;
    for (const Account& account : store_.accounts) {
        if (account.name == name) {
            // A wrong password returns before any rehash, so the stored hash is left untouched.
            if (!verifyPassword(account.hash, password)) return std::nullopt;
            // The level is copied first because rehashIfWeak may save, and save replaces
            // store_.accounts, to which `account` refers.
            const uint8_t level = account.level;
            rehashIfWeak(account, password);
            return level;
        }
    }
    // An unknown name also goes through spendVerificationTime before returning the same nullopt
    // that a wrong password gets.
    spendVerificationTime();
    return std::nullopt;
}

void UserDirectory::rehashIfWeak(const Account& account, std::string_view password) {
    if (!needsRehash(account.hash)) return;
    const std::optional<std::string> hash = hashPassword(password);
    if (!hash) return;  // the old hash still works; try again next time
    // The updated copy is saved. If that save fails, the login still succeeds and the weak hash
    // stays in place for the next login.
    std::vector<Account> accounts = store_.accounts;
    for (Account& a : accounts) {
        if (a.name == account.name) a.hash = *hash;
    }
    save(accounts);
}

// fitsInStore runs before writing, so no file is produced that exceeds the store's size limit.
// store_ is updated only after saveAccountFile succeeds. The error text is dropped; callers see
// only StoreNotWritten.
Outcome UserDirectory::save(const std::vector<Account>& accounts, StoreWrite how) {
    if (!fitsInStore(accounts)) return Outcome::StoreFull;
    std::string error;
    if (!saveAccountFile(storePath_, accounts, &error, how)) return Outcome::StoreNotWritten;
    store_.accounts = accounts;
    store_.status = StoreStatus::Ready;
    return Outcome::Done;
}

Outcome UserDirectory::createFirstSupervisor(std::string_view name, std::string_view password) {
    // Only a Missing store allows the first account. Ready gives StoreExists; any other status
    // gives StoreDamaged, so even an empty or invalid file blocks it.
    switch (refresh()) {
    case StoreStatus::Missing: break;
    case StoreStatus::Ready: return Outcome::StoreExists;
    default: return Outcome::StoreDamaged;
    }
    if (!isValidUserName(name)) return Outcome::InvalidName;
    if (const Outcome weak = checkPassword(password); weak != Outcome::Done) return weak;
    const std::optional<std::string> hash = hashPassword(password);
    if (!hash) return Outcome::HashFailed;
    // Created, never replaced: a store that appeared meanwhile stays.
    return save({Account{std::string(name), kLevelSupervisor, *hash}}, StoreWrite::Create);
}

// The store is read afresh, so an actor demoted or removed in the meantime is refused. An unknown
// actor and a level below administrator both give NotAllowed.
Outcome UserDirectory::authorise(std::string_view actor, uint8_t& actorLevel) {
    if (refresh() != StoreStatus::Ready) return Outcome::StoreDamaged;
    const std::optional<uint8_t> level = levelOf(actor);
    if (!level || *level < kLevelAdministrator) return Outcome::NotAllowed;
    actorLevel = *level;
    return Outcome::Done;
}

Outcome UserDirectory::target(std::string_view name, uint8_t actorLevel, Account*& account) {
    const auto found = std::find_if(store_.accounts.begin(), store_.accounts.end(),
                                    [name](const Account& a) { return a.name == name; });
    if (found == store_.accounts.end()) return Outcome::NoSuchUser;
    // Equal levels pass: an administrator may change another administrator or itself, but not a
    // supervisor.
    if (found->level > actorLevel) return Outcome::AccountAboveOwn;
    account = &*found;
    return Outcome::Done;
}

Outcome UserDirectory::addAccount(std::string_view actor, std::string_view name, uint8_t level,
                                  std::string_view password) {
    uint8_t actorLevel = 0;
    if (const Outcome refused = authorise(actor, actorLevel); refused != Outcome::Done) {
        return refused;
    }
    // The checks run in a fixed order, which decides the reported outcome: level before name, name
    // before duplicate, duplicate before password. NameTaken is found through levelOf on the
    // accounts just read.
    if (level > kLevelSupervisor) return Outcome::InvalidLevel;
    if (level > actorLevel) return Outcome::LevelAboveOwn;
    if (!isValidUserName(name)) return Outcome::InvalidName;
    if (levelOf(name)) return Outcome::NameTaken;
    if (const Outcome weak = checkPassword(password); weak != Outcome::Done) return weak;
    const std::optional<std::string> hash = hashPassword(password);
    if (!hash) return Outcome::HashFailed;
    std::vector<Account> accounts = store_.accounts;
    accounts.push_back(Account{std::string(name), level, *hash});
    return save(accounts);
}

Outcome UserDirectory::removeAccount(std::string_view actor, std::string_view name) {
    uint8_t actorLevel = 0;
    Account* account = nullptr;
    if (const Outcome refused = authorise(actor, actorLevel); refused != Outcome::Done) {
        return refused;
    }
    if (const Outcome refused = target(name, actorLevel, account); refused != Outcome::Done) {
        return refused;
    }
    // A supervisor may remove another supervisor, but never the only one.
    if (account->level == kLevelSupervisor && supervisorCount() == 1) {
        return Outcome::LastSupervisor;
    }
    std::vector<Account> accounts = store_.accounts;
    // erase_if removes every account carrying that name.
    std::erase_if(accounts, [name](const Account& a) { return a.name == name; });
    return save(accounts);
}

Outcome UserDirectory::changeLevel(std::string_view actor, std::string_view name, uint8_t level) {
    uint8_t actorLevel = 0;
    Account* account = nullptr;
    if (const Outcome refused = authorise(actor, actorLevel); refused != Outcome::Done) {
        return refused;
    }
    if (level > kLevelSupervisor) return Outcome::InvalidLevel;
    if (level > actorLevel) return Outcome::LevelAboveOwn;
    if (const Outcome refused = target(name, actorLevel, account); refused != Outcome::Done) {
        return refused;
    }
    // Demoting the only supervisor is refused. Keeping the supervisor level, or demoting while
    // another supervisor exists, passes.
    if (account->level == kLevelSupervisor && level != kLevelSupervisor &&
        supervisorCount() == 1) {
        return Outcome::LastSupervisor;
    }
    std::vector<Account> accounts = store_.accounts;
    for (Account& a : accounts) {
        if (a.name == name) a.level = level;
    }
    return save(accounts);
}

Outcome UserDirectory::changePassword(std::string_view actor, std::string_view name,
                                      std::string_view password) {
    uint8_t actorLevel = 0;
    Account* account = nullptr;
    if (const Outcome refused = authorise(actor, actorLevel); refused != Outcome::Done) {
        return refused;
    }
    if (const Outcome refused = target(name, actorLevel, account); refused != Outcome::Done) {
        return refused;
    }
    // No old password is asked for, so an actor may set the password of any account at or below
    // its own level, including its own.
    if (const Outcome weak = checkPassword(password); weak != Outcome::Done) return weak;
    const std::optional<std::string> hash = hashPassword(password);
    if (!hash) return Outcome::HashFailed;
    std::vector<Account> accounts = store_.accounts;
    for (Account& a : accounts) {
        if (a.name == name) a.hash = *hash;
    }
    return save(accounts);
}

}  // namespace varkell::users
