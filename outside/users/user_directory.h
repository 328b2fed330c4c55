#pragma once
// The accounts and the rules for changing them. Every call reads the store
// afresh, so a change made meanwhile (or damage) is seen before anything is
// written; a store that is not valid is never written over.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outside/users/account_file.h"

namespace varkell::users {

// Passwords (UTF-8): at least kMinPassword and at most kMaxPassword characters.
inline constexpr std::size_t kMinPassword = 8;
inline constexpr std::size_t kMaxPassword = 128;

enum class Outcome {
    Done,
    StoreDamaged,      // the store is damaged or unreadable: nothing changed
    StoreExists,       // a first account only on a machine without a store
    StoreNotWritten,
    StoreFull,         // the accounts would not fit in the store
    HashFailed,
    NotAllowed,        // the acting user is not an administrator or supervisor (any more)
    LevelAboveOwn,     // nobody grants a level above their own
    AccountAboveOwn,   // nobody changes an account above their own level
    LastSupervisor,    // the last supervisor stays a supervisor
    InvalidName,
    InvalidLevel,
    NameTaken,
    NoSuchUser,
    PasswordTooShort,
    PasswordTooLong,
};

class UserDirectory {
public:
    explicit UserDirectory(std::string storePath);

    const std::string& storePath() const { return storePath_; }

    // Reads the store; the accounts and status below are those it read.
    StoreStatus refresh();
    StoreStatus status() const { return store_.status; }
    const std::string& problem() const { return store_.problem; }
    const std::vector<Account>& accounts() const { return store_.accounts; }

    // The level of the user when the password matches; nullopt for every
    // other case (no such user, wrong password, no valid store). A hash made
    // with weaker limits than today's is replaced by a new one on the way.
    std::optional<uint8_t> verifyLogin(std::string_view name, std::string_view password);

    // The level the named user holds now; nullopt when there is no such user.
    std::optional<uint8_t> levelOf(std::string_view name) const;

    // The first account, a supervisor; only while there is no store.
    Outcome createFirstSupervisor(std::string_view name, std::string_view password);

    // Account management on behalf of the logged-in user `actor`, who must be
    // an administrator or supervisor.
    Outcome addAccount(std::string_view actor, std::string_view name, uint8_t level,
                       std::string_view password);
    Outcome removeAccount(std::string_view actor, std::string_view name);
    Outcome changeLevel(std::string_view actor, std::string_view name, uint8_t level);
    Outcome changePassword(std::string_view actor, std::string_view name,
                           std::string_view password);

private:
    // Reads the store and checks that `actor` may manage accounts.
    Outcome authorise(std::string_view actor, uint8_t& actorLevel);
    // The account `actor` may change: it exists and is not above the actor.
    Outcome target(std::string_view name, uint8_t actorLevel, Account*& account);
    Outcome save(const std::vector<Account>& accounts, StoreWrite how = StoreWrite::Replace);
    void rehashIfWeak(const Account& account, std::string_view password);
    std::size_t supervisorCount() const;

    std::string storePath_;
    LoadedStore store_;
};

}  // namespace varkell::users
