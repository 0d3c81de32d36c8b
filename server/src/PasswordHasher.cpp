/*
 * Makes and checks password hashes through libsodium, with a semaphore limiting how many run at
 * once. hash() and verify() each hold a permit for the whole computation, while hash_now() takes
 * none and leaves that to its caller. The constructor fixes the cost and prepares the dummy hash
 * that verify() falls back on.
 */
#include "PasswordHasher.h"

#include <sodium.h>

#include <stdexcept>

namespace pingxi::tables {

namespace {

// Holds one of the hasher's permits for as long as it lives.
class Permit {
public:
    explicit Permit(std::counting_semaphore<>& permits) : permits_(permits) { permits_.acquire(); }
    ~Permit() { permits_.release(); }
    Permit(const Permit&) = delete;
    Permit& operator=(const Permit&) = delete;

private:
    std::counting_semaphore<>& permits_;
};

} // namespace

// The number of permits must be at least 1, or hash() and verify() would wait forever.
PasswordHasher::PasswordHasher(HashCost cost, std::size_t concurrent)
    : opslimit_(cost == HashCost::interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN)
    , memlimit_(cost == HashCost::interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN)
    , permits_(static_cast<std::ptrdiff_t>(concurrent))
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    char secret[33];
    randombytes_buf(secret, sizeof secret - 1);
    // Needs both cost limits set, so that the dummy costs as much as a real hash.
    dummy_ = hash_now(std::string_view(secret, sizeof secret - 1));
}

std::string PasswordHasher::hash_now(std::string_view password) const
{
    char text[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(text, password.data(), password.size(), opslimit_, memlimit_,
            crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("out of memory for a password hash");
    return text;
}

std::string PasswordHasher::hash(std::string_view password)
{
    Permit permit(permits_);
    return hash_now(password);
}

bool PasswordHasher::verify(const std::optional<std::string>& stored, std::string_view password)
{
    Permit permit(permits_);
    const std::string& against = stored ? *stored : dummy_;
    const bool matches = crypto_pwhash_str_verify(against.c_str(), password.data(), password.size()) == 0;
    // Tested only after the full check, since an early return for a missing hash would show in the
    // time taken; even a match with the dummy is refused.
    return stored && matches;
}

bool PasswordHasher::needs_rehash(const std::string& stored) const
{
    return crypto_pwhash_str_needs_rehash(stored.c_str(), opslimit_, memlimit_) != 0;
}

} // namespace pingxi::tables
