#pragma once

#include "ConnectionPool.h"
#include "PostgresConnection.h"
#include "Store.h"

#include <cstddef>
#include <string>

namespace pingxi::tables {

// The store in a PostgreSQL database, for when one machine is outgrown: any
// number of services may share it. Saves lock only their own row; imports of
// one content table take turns.
class PostgresStore final : public Store {
public:
    // Connects once to create the schema; throws StoreFailure when it cannot.
    PostgresStore(std::string conninfo, std::size_t connections);

    Json read_rows(std::string_view table, const Match* match) override;
    std::optional<Json> write_save(const Json& row, SaveWrite write) override;
    void replace_table(std::string_view table, const Header& header, const Json& rows) override;
    std::optional<Header> header(std::string_view table) override;
    std::vector<TableSummary> list_tables() override;

    Registration add_account(std::string_view name, std::string_view password_hash) override;
    std::optional<std::string> password_hash(std::string_view name) override;
    void replace_password_hash(std::string_view name, std::string_view password_hash) override;
    std::vector<std::string> account_names() override;

    void add_session(std::string_view token_hash, std::string_view account, std::int64_t expires_at) override;
    std::optional<std::string> session_account(std::string_view token_hash, std::int64_t now) override;
    void remove_session(std::string_view token_hash) override;
    void remove_expired_sessions(std::int64_t now) override;
    void keep_newest_sessions(std::string_view account, std::int64_t keep) override;

private:
    // Runs `work` on a pooled connection, in one transaction when asked; a
    // connection that broke on the way is dropped, not lent out again.
    template <typename Work>
    auto with_connection(Work&& work);
    template <typename Work>
    auto transaction(Work&& work);

    ConnectionPool<PostgresConnection> pool_;
};

} // namespace pingxi::tables
