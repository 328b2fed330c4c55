#include "outside/users/user_directory.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "interfaces/users.h"
#include "outside/users/password_hash.h"

namespace varkell::users {
namespace {

// Characters of UTF-8 text: every byte that does not continue a character.
std::size_t characterCount(std::string_view utf8) {
    return std::count_if(utf8.begin(), utf8.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

Outcome checkPassword(std::string_view password) {
    const std::size_t length = characterCount(password);
    if (length < kMinPassword) return Outcome::PasswordTooShort;
    if (length > kMaxPassword) return Outcome::PasswordTooLong;
    return Outcome::Done;
}

}  // namespace

UserDirectory::UserDirectory(std::string storePath) : storePath_(std::move(storePath)) {}

StoreStatus UserDirectory::refresh() {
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
    if (refresh() != StoreStatus::Ready) return std::nullopt;
    for (const Account& account : store_.accounts) {
        if (account.name == name) {
            if (!verifyPassword(account.hash, password)) return std::nullopt;
            return account.level;
        }
    }
    spendVerificationTime();
    return std::nullopt;
}

Outcome UserDirectory::save(const std::vector<Account>& accounts) {
    std::string error;
    if (!saveAccountFile(storePath_, accounts, &error)) return Outcome::StoreNotWritten;
    store_.accounts = accounts;
    store_.status = StoreStatus::Ready;
    return Outcome::Done;
}

Outcome UserDirectory::createFirstSupervisor(std::string_view name, std::string_view password) {
    switch (refresh()) {
    case StoreStatus::Missing: break;
    case StoreStatus::Ready: return Outcome::StoreExists;
    default: return Outcome::StoreDamaged;
    }
    if (!isValidUserName(name)) return Outcome::InvalidName;
    if (const Outcome weak = checkPassword(password); weak != Outcome::Done) return weak;
    const std::optional<std::string> hash = hashPassword(password);
    if (!hash) return Outcome::HashFailed;
    return save({Account{std::string(name), kLevelSupervisor, *hash}});
}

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
    if (account->level == kLevelSupervisor && supervisorCount() == 1) {
        return Outcome::LastSupervisor;
    }
    std::vector<Account> accounts = store_.accounts;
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
    if (const Outcome weak = checkPassword(password); weak != Outcome::Done) return weak;
    const std::optional<std::string> hash = hashPassword(password);
    if (!hash) return Outcome::HashFailed;
    std::vector<Account> accounts = store_.accounts;
    for (Account& a : accounts) {
        if (a.name == name) a.hash = *hash;
    }
    return save(accounts);
}

bool UserDirectory::setDamagedStoreAside(std::string* keptAs) {
    if (refresh() != StoreStatus::Damaged) return false;
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // A new name that nothing else uses: the damaged file is kept whole.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string aside = storePath_ + ".damaged-" + stamp;
        if (attempt > 0) aside += "-" + std::to_string(attempt);
        if (::link(storePath_.c_str(), aside.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        if (::unlink(storePath_.c_str()) != 0) return false;
        if (keptAs) *keptAs = aside;
        refresh();
        return true;
    }
    return false;
}

}  // namespace varkell::users
