#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pingxi::tables {

class Settings;

using Json = nlohmann::ordered_json;
using Header = std::vector<std::string>;

// A storage error (lost connection, full disk, damaged file): the request
// that met it fails as a whole and the store is left as it was.
class StoreFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Rows whose column named `field` holds `value`, as text or as a number.
struct Match {
    std::string field;
    std::string value;
};

struct TableSummary {
    std::string name;
    std::int64_t rows = 0;
};

enum class Registration { created, taken };
enum class SaveWrite { create, update };

// Where the service keeps its tables, accounts and sessions. Every method is
// safe to call from many threads; each write is one transaction, durable when
// the method returns.
class Store {
public:
    Store() = default;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    virtual ~Store() = default;

    // The store named by the settings (PostgreSQL when a connection string is
    // given, else the SQLite file). Throws StoreFailure when it cannot be used.
    static std::unique_ptr<Store> open(const Settings& settings);

    // The data rows in order; a table that does not exist has none.
    virtual Json read_rows(std::string_view table, const Match* match) = 0;
    // Writes a full save row in one transaction: a new row for an account
    // without one, else each progress cell at the larger of the stored and
    // the sent value. Returns the row as stored, or nothing when a create
    // finds the account's row already there.
    virtual std::optional<Json> write_save(const Json& row, SaveWrite write) = 0;
    // Replaces the table's header and rows at once.
    virtual void replace_table(std::string_view table, const Header& header, const Json& rows) = 0;
    virtual std::optional<Header> header(std::string_view table) = 0;
    virtual std::vector<TableSummary> list_tables() = 0;

    virtual Registration add_account(std::string_view name, std::string_view password_hash) = 0;
    virtual std::optional<std::string> password_hash(std::string_view name) = 0;
    virtual void replace_password_hash(std::string_view name, std::string_view password_hash) = 0;
    virtual std::vector<std::string> account_names() = 0;

    // Times are seconds since the epoch.
    virtual void add_session(std::string_view token_hash, std::string_view account, std::int64_t expires_at) = 0;
    virtual std::optional<std::string> session_account(std::string_view token_hash, std::int64_t now) = 0;
    virtual void remove_session(std::string_view token_hash) = 0;
    virtual void remove_expired_sessions(std::int64_t now) = 0;
    // Closes the account's oldest sessions beyond the newest `keep`.
    virtual void keep_newest_sessions(std::string_view account, std::int64_t keep) = 0;
};

} // namespace pingxi::tables
