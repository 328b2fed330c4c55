#pragma once
// Salted, deliberately slow password hashes (Argon2id through libsodium).
// A password is only ever handed to these functions; it is never kept,
// logged or written anywhere.

#include <optional>
#include <string>
#include <string_view>

namespace varkell::users {

// Initialises libsodium once per process; false when it cannot be used.
bool passwordHashingReady();

// A self-describing hash text (algorithm, limits, random salt, digest) made
// with libsodium's interactive limits; nullopt when it cannot be made.
std::optional<std::string> hashPassword(std::string_view password);

// True when `password` matches `hash`.
bool verifyPassword(const std::string& hash, std::string_view password);

// True when `hash` has the form of a hash made by hashPassword.
bool isPasswordHash(const std::string& hash);

// True when `hash` was made with weaker limits than hashPassword uses now.
bool needsRehash(const std::string& hash);

// Spends the time of one verification, so that a login with an unknown name
// takes as long as one with a wrong password.
void spendVerificationTime();

}  // namespace varkell::users
