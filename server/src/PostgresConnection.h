#pragma once

#include "RowAccess.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace pingxi::tables {

// One libpq connection. Every statement goes out with its values as separate
// parameters. Every failure throws StoreFailure.
class PostgresConnection final : public RowAccess {
public:
    explicit PostgresConnection(const std::string& conninfo);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    // Runs one or more statements without parameters.
    void exec(const char* sql);
    // True once the server is gone: the connection must not be reused.
    bool broken() const;
    void create_schema();

    std::optional<Header> header(std::string_view table) override;
    void put_header(std::string_view table, const Header& header) override;
    void each_row(std::string_view table, const Take& take) override;
    void each_match(std::string_view table, std::size_t column, std::string_view value, const Take& take) override;
    void insert_row(std::string_view table, const std::string& cells) override;
    // One statement each way, each its own transaction: the row's lock is
    // held for the statement only.
    std::optional<Json> write_save(const Json& row, SaveWrite write) override;
    void update_row(std::int64_t id, const std::string& cells) override;
    void delete_rows(std::string_view table) override;

    // Holds back other writers of the same table until the transaction ends.
    void lock_table(std::string_view table);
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
    struct ResultDeleter {
        void operator()(pg_result* result) const;
    };
    using Result = std::unique_ptr<pg_result, ResultDeleter>;

    // Runs one statement, prepared on this connection at its first use: `sql`
    // is a string literal, and known by its address.
    Result query(const char* sql, const std::vector<std::string>& params);
    Result checked(pg_result* result) const;
    void each_id_and_cells(const Result& result, const Take& take) const;

    pg_conn* connection_ = nullptr;
    // The names of the statements prepared so far.
    std::map<const char*, std::string> prepared_;
};

} // namespace pingxi::tables
