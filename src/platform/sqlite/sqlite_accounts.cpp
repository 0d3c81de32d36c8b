/*
 * Keeps account rows through two prepared statements, a lookup and an insert, and makes and checks
 * password hashes with libsodium. The static hash and matches touch no database. The row methods
 * share the statements, so each one resets its statement before binding and again after stepping,
 * which leaves no read open between calls.
 */
#include "platform/sqlite/sqlite_accounts.h"

#include <sodium.h>

namespace pingxi {

SqliteAccounts::SqliteAccounts(sqlite::Database& db)
    : select_hash_(db.prepare("SELECT password_hash FROM store_account WHERE name = ?1"))
    // Atomic on the primary key: of two registrations of one name, one wins.
    , insert_(db.prepare("INSERT INTO store_account (name, password_hash) VALUES (?1, ?2) "
                         "ON CONFLICT (name) DO NOTHING RETURNING name"))
    , sodium_ready_(sodium_init() >= 0)
{
}

bool SqliteAccounts::ready() const { return sodium_ready_ && select_hash_.ok() && insert_.ok(); }

std::optional<std::string> SqliteAccounts::hash(std::string_view password)
{
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return std::nullopt;
    return std::string(hash);
}

bool SqliteAccounts::matches(const std::string& hash, std::string_view password)
{
    return !hash.empty() && crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

SqliteAccounts::Outcome SqliteAccounts::exists(std::string_view name)
{
    select_hash_.reset();
    const bool found = select_hash_.bind(1, name).step_row();
    // Read before the reset, which clears the flag; a failed read would otherwise look like an
    // unknown name.
    const bool failed = select_hash_.failed();
    select_hash_.reset();
    return failed ? Outcome::failed : found ? Outcome::yes : Outcome::no;
}

SqliteAccounts::Outcome SqliteAccounts::add(std::string_view name, const std::string& hash)
{
    insert_.reset();
    // A taken name returns no row, and neither does an error, so failed() is what separates `no`
    // from `failed`.
    const bool added = insert_.bind(1, name).bind(2, std::string_view(hash)).step_row();
    const bool failed = insert_.failed();
    insert_.reset();
    return failed ? Outcome::failed : added ? Outcome::yes : Outcome::no;
}

std::optional<std::string> SqliteAccounts::stored_hash(std::string_view name)
{
    select_hash_.reset();
    std::string hash;
    // The text is copied out while the row is current; the reset below ends it.
    if (select_hash_.bind(1, name).step_row())
        hash = select_hash_.column_text(0);
    const bool failed = select_hash_.failed();
    select_hash_.reset();
    if (failed)
        return std::nullopt;
    return hash;
}

} // namespace pingxi
