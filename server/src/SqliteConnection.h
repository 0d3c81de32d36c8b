#pragma once

#include "RowAccess.h"

#include "platform/sqlite/sqlite_db.h"

#include <filesystem>
#include <map>

namespace pingxi::tables {

// One connection to the store's SQLite file, with its statements prepared on
// first use. Every failure throws StoreFailure.
class SqliteConnection final : public RowAccess {
public:
    explicit SqliteConnection(const std::filesystem::path& file);

    // Runs one statement without parameters (BEGIN, COMMIT, a pragma), kept
    // prepared under its address: `sql` is a string literal.
    void exec(const char* sql);
    // Runs one or more statements, parsed anew.
    void exec_script(const char* sql);
    // The service's tables, each made when missing, in a transaction of its own.
    void create_schema();
    // The same inside the caller's open transaction, for one that changes an
    // older layout into this one and must commit or roll back as a whole.
    void create_tables();

    std::optional<Header> header(std::string_view table) override;
    void put_header(std::string_view table, const Header& header) override;
    void each_row(std::string_view table, const Take& take) override;
    void each_match(std::string_view table, std::size_t column, std::string_view value, const Take& take) override;
    void insert_row(std::string_view table, const std::string& cells) override;
    std::optional<Json> write_save(const Json& row, SaveWrite write) override;
    void update_row(std::int64_t id, const std::string& cells) override;
    void delete_rows(std::string_view table) override;

    std::vector<TableSummary> list_tables();
    bool add_account(std::string_view name, std::string_view password_hash);
    std::optional<std::string> password_hash(std::string_view name);
    void replace_password_hash(std::string_view name, std::string_view password_hash);
    std::vector<std::string> account_names();
    void add_session(std::string_view token_hash, std::string_view account, std::int64_t expires_at);
    std::optional<std::string> session_account(std::string_view token_hash, std::int64_t now);
    void remove_session(std::string_view token_hash);
    void remove_expired_sessions(std::int64_t now);
    void keep_newest_sessions(std::string_view account, std::int64_t keep);

private:
    sqlite::Statement& statement(const char* sql);
    // Steps the query to its end, then resets it; throws when cut short.
    template <typename Visit>
    void each(sqlite::Statement& query, Visit&& visit);
    // For writes without result rows; a query or a RETURNING clause goes through each().
    void run(sqlite::Statement& statement);
    [[noreturn]] void fail(std::string_view what) const;

    sqlite::Database db_;
    // Keyed by the address of the SQL constant, not its text, so statement() must be given
    // pointers that stay valid. Declared after db_, so the statements are destroyed before the
    // database they belong to.
    std::map<const char*, sqlite::Statement> statements_;
};

} // namespace pingxi::tables
