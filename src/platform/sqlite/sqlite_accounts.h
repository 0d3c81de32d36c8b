#pragma once

#include "platform/sqlite/sqlite_db.h"

#include <optional>
#include <string>
#include <string_view>

namespace pingxi {

// The accounts of the in-process table store: one row per name, with the
// password kept only as an argon2id hash (libsodium's pwhash string, which
// carries its own salt and cost). Hashing and checking are pure and take a
// fraction of a second, so that they can run away from the frame loop; the
// rows are read and written by the store's own thread.
class SqliteAccounts {
public:
    enum class Outcome { yes, no, failed };

    // The caller's database must hold `schema` and outlive this object.
    explicit SqliteAccounts(sqlite::Database& db);
    static constexpr std::string_view schema
        = "CREATE TABLE IF NOT EXISTS store_account (name TEXT PRIMARY KEY, password_hash TEXT NOT NULL);";
    // False, with the reason logged by the caller, when libsodium or a statement is unusable.
    bool ready() const;

    // Nothing when libsodium cannot hash (out of memory). Any thread.
    static std::optional<std::string> hash(std::string_view password);
    // Whether the password is the one hashed; false for an empty hash. Any thread.
    static bool matches(const std::string& hash, std::string_view password);

    // Names are stored as given; callers lower-case them first.
    Outcome exists(std::string_view name);
    // yes: added; no: the name is taken.
    Outcome add(std::string_view name, const std::string& hash);
    // The name's hash, empty for an unknown name; nothing when the read failed.
    std::optional<std::string> stored_hash(std::string_view name);

private:
    sqlite::Statement select_hash_;
    sqlite::Statement insert_;
    bool sodium_ready_;
};

} // namespace pingxi
