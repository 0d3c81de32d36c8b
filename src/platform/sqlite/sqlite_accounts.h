#pragma once

#include "platform/sqlite/sqlite_db.h"

#include <string>
#include <string_view>

namespace pingxi {

// The accounts of the in-process table store: one row per name, with the
// password kept only as an argon2id hash (libsodium's pwhash string, which
// carries its own salt and cost).
class SqliteAccounts {
public:
    enum class Outcome { yes, no, failed };

    // The caller's database must hold `schema` and outlive this object.
    explicit SqliteAccounts(sqlite::Database& db);
    static constexpr std::string_view schema
        = "CREATE TABLE IF NOT EXISTS store_account (name TEXT PRIMARY KEY, password_hash TEXT NOT NULL);";
    // False, with the reason logged by the caller, when libsodium or a statement is unusable.
    bool ready() const;

    // Names are stored as given; callers lower-case them first.
    Outcome exists(std::string_view name);
    // yes: added; no: the name is taken.
    Outcome add(std::string_view name, std::string_view password);
    // yes only for a known name with this password.
    Outcome verify(std::string_view name, std::string_view password);

private:
    sqlite::Statement select_hash_;
    sqlite::Statement insert_;
    bool sodium_ready_;
};

} // namespace pingxi
