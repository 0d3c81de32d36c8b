/*
 * Issues, looks up and ends login sessions kept in the store. Opening makes the token, and later
 * calls hash the token they are given and search by that hash. Expiry is an absolute wall-clock
 * second, set at opening.
 */
#include "SessionTable.h"

#include <sodium.h>

#include <algorithm>
#include <cstdint>

namespace pingxi::tables {

namespace {

constexpr std::size_t token_bytes = 32;

std::int64_t now_seconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string hex(const unsigned char* bytes, std::size_t size)
{
    // sodium_bin2hex also writes a closing zero: 32 bytes need 65 characters, and pop_back leaves
    // 64.
    std::string text(size * 2 + 1, '\0');
    sodium_bin2hex(text.data(), text.size(), bytes, size);
    text.pop_back();
    return text;
}

bool well_formed(std::string_view token)
{
    // Upper-case hex is refused too: the hash covers the text, so other spelling would find no
    // row.
    return token.size() == token_bytes * 2
        && std::all_of(token.begin(), token.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Tokens are random, so a fast hash suffices to keep them out of the store.
std::string token_hash(std::string_view token)
{
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
        nullptr, 0);
    return hex(digest, sizeof digest);
}

} // namespace

std::string SessionTable::open(std::string_view account)
{
    unsigned char bytes[token_bytes];
    randombytes_buf(bytes, sizeof bytes);
    const std::string token = hex(bytes, sizeof bytes);
    const std::int64_t now = now_seconds();
    store_.remove_expired_sessions(now);
    store_.add_session(token_hash(token), account, now + lifetime_.count());
    // Trimmed after the insert, so the new session counts towards the limit.
    store_.keep_newest_sessions(account, most_per_account);
    return token;
}

std::optional<std::string> SessionTable::account(std::string_view token)
{
    if (!well_formed(token))
        return std::nullopt;
    return store_.session_account(token_hash(token), now_seconds());
}

bool SessionTable::close(std::string_view token)
{
    // The lookup comes first, so an expired token gives false.
    if (!account(token))
        return false;
    store_.remove_session(token_hash(token));
    return true;
}

} // namespace pingxi::tables
