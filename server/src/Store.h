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
    // Without a match, appends the record as a new row; with one, writes the
    // record's cells into every matching row, or appends it when none matches.
    // A field the header lacks gets a new column at the end. Returns the rows written.
    virtual Json write_record(std::string_view table, const Json& record, const Match* match) = 0;
    // Replaces the table's header and rows at once.
    virtual void replace_table(std::string_view table, const Header& header, const Json& rows) = 0;
    virtual std::optional<Header> header(std::string_view table) = 0;
    virtual std::vector<TableSummary> list_tables() = 0;

    virtual Registration add_account(std::string_view name, std::string_view password_hash) = 0;
    virtual std::optional<std::string> password_hash(std::string_view name) = 0;

    // Times are seconds since the epoch.
    virtual void add_session(std::string_view token_hash, std::string_view account, std::int64_t expires_at) = 0;
    virtual std::optional<std::string> session_account(std::string_view token_hash, std::int64_t now) = 0;
    virtual void remove_session(std::string_view token_hash) = 0;
    virtual void remove_expired_sessions(std::int64_t now) = 0;
};

} // namespace pingxi::tables
