#pragma once

#include "Settings.h"

#include <cstddef>
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

namespace pingxi::tables {

// Argon2id password hashes (libsodium). Each hash takes real time and memory,
// so only a few are computed at once; the rest wait their turn.
class PasswordHasher {
public:
    PasswordHasher(HashCost cost, std::size_t concurrent);

    // Throws std::runtime_error when the memory for the hash cannot be had.
    std::string hash(std::string_view password);
    // Without a stored hash, checks against a dummy one of the same cost, so
    // that an unknown account takes as long to refuse as a wrong password.
    bool verify(const std::optional<std::string>& stored, std::string_view password);
    // True when the stored hash was made at another cost than this hasher's.
    bool needs_rehash(const std::string& stored) const;

private:
    std::string hash_now(std::string_view password) const;
    std::string dummy_hash() const;

    unsigned long long opslimit_;
    std::size_t memlimit_;
    std::counting_semaphore<> permits_;
    std::string dummy_;
};

} // namespace pingxi::tables
