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

PasswordHasher::PasswordHasher(HashCost cost, std::size_t concurrent)
    : opslimit_(cost == HashCost::interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN)
    , memlimit_(cost == HashCost::interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN)
    , permits_(static_cast<std::ptrdiff_t>(concurrent))
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    dummy_ = dummy_hash();
}

// A stored hash of this hasher's cost with a random salt and a random digest,
// which no password matches: written out rather than computed, so that making
// a hasher costs no hash (the game opens one at every start).
std::string PasswordHasher::dummy_hash() const
{
    auto base64 = [](const unsigned char* bytes, std::size_t size) {
        std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL_NO_PADDING), '\0');
        sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
        text.resize(text.find('\0'));
        return text;
    };
    unsigned char salt[crypto_pwhash_SALTBYTES];
    unsigned char digest[32];
    randombytes_buf(salt, sizeof salt);
    randombytes_buf(digest, sizeof digest);
    std::string dummy = "$argon2id$v=19$m=" + std::to_string(memlimit_ / 1024) + ",t=" + std::to_string(opslimit_)
        + ",p=1$" + base64(salt, sizeof salt) + "$" + base64(digest, sizeof digest);
    if (needs_rehash(dummy))
        throw std::runtime_error("the dummy password hash is not of the hasher's cost");
    return dummy;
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
