/*
 * Thin layer over libsodium's crypto_pwhash functions. Each function first checks
 * passwordHashingReady, whose result is cached, and gives a refusing answer (nullopt or false)
 * when libsodium cannot start. Hashes are made with the interactive limits. isPasswordHash checks
 * the form of a hash, needsRehash reads the limits stored in the hash text and compares them with
 * the current ones, and spendVerificationTime does one hash of random bytes so that a login with
 * an unknown name costs the same time.
 */
#include "outside/users/password_hash.h"

#include <sodium.h>

#include <cstdio>

namespace varkell::users {

bool passwordHashingReady() {
    // sodium_init is safe to call more than once; the first call does the work.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<std::string> hashPassword(std::string_view password) {
    if (!passwordHashingReady()) return std::nullopt;
    // crypto_pwhash_STRBYTES includes the terminating zero byte, and std::string(hash) stops at
    // it.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return std::nullopt;
    }
    return std::string(hash);
}

bool verifyPassword(const std::string& hash, std::string_view password) {
    if (!passwordHashingReady()) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool isPasswordHash(const std::string& hash) {
    if (!passwordHashingReady()) return false;
    // A text of STRBYTES or more bytes could not fit with its zero byte, and the prefix check
    // keeps only "$argon2id$" hashes.
    if (hash.size() >= crypto_pwhash_STRBYTES ||
        hash.rfind(crypto_pwhash_STRPREFIX, 0) != 0) {
        return false;
    }
    // -1: not a hash of this algorithm; 0 or 1: a valid hash.
    return crypto_pwhash_str_needs_rehash(hash.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

bool needsRehash(const std::string& hash) {
    if (!isPasswordHash(hash)) return false;
    // "$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$salt$digest": a hash with
    // stronger limits than ours is kept as it is.
    unsigned long long memoryKiB = 0, passes = 0;
    unsigned lanes = 0;
    // %*u skips the version; a result of 3 means memory, passes and lanes were all read.
    if (std::sscanf(hash.c_str(), "$argon2id$v=%*u$m=%llu,t=%llu,p=%u$", &memoryKiB, &passes,
                    &lanes) != 3) {
        return false;
    }
    // m is in KiB, so it is multiplied by 1024 before being compared with the byte limit; for
    // example, m=65536 gives 67108864 bytes, which equals the interactive limit, so the hash is
    // not weaker.
    return passes < crypto_pwhash_OPSLIMIT_INTERACTIVE ||
           memoryKiB * 1024 < crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

void spendVerificationTime() {
    unsigned char random[16];
    // Hashing random bytes does the same work as a real check; the result is thrown away and the
    // buffer is zeroed.
    randombytes_buf(random, sizeof random);
    const std::optional<std::string> unused =
        hashPassword(std::string_view(reinterpret_cast<const char*>(random), sizeof random));
    sodium_memzero(random, sizeof random);
}

}  // namespace varkell::users
