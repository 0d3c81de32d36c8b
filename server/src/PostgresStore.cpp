/*
 * Carries out each store operation by borrowing a connection from the pool and calling the
 * PostgresConnection method that does the SQL. Operations that must hold together go through
 * transaction(); the others go through with_connection(), where each statement commits by itself.
 * This class keeps no state but the pool, so what callers share lives in the database.
 */
#include "PostgresStore.h"

#include "Transaction.h"

namespace pingxi::tables {

template <typename Work>
auto PostgresStore::with_connection(Work&& work)
{
    // Held until `work` has returned, so `work` must hand back values of its own and nothing that
    // points into the connection.
    auto lease = pool_.acquire();
    try {
        return std::forward<Work>(work)(*lease);
    } catch (const StoreFailure&) {
        // A refused statement, such as one that breaks a constraint, leaves the connection usable,
        // so only a lost one is discarded. The caller gets the same exception either way.
        if (lease->broken())
            lease.discard();
        throw;
    }
}

template <typename Work>
auto PostgresStore::transaction(Work&& work)
{
    // Capturing `work` by reference is sound because the lambda runs before this call returns.
    return with_connection(
        [&work](PostgresConnection& c) { return in_transaction(c, "BEGIN", std::forward<Work>(work)); });
}

PostgresStore::PostgresStore(std::string conninfo, std::size_t connections)
    : pool_(connections, [conninfo = std::move(conninfo)] { return std::make_unique<PostgresConnection>(conninfo); })
{
    // create_schema() opens its own transaction, so it must not be wrapped in another.
    with_connection([](PostgresConnection& c) { c.create_schema(); });
}

Json PostgresStore::read_rows(std::string_view table, const Match* match)
{
    return transaction([&](PostgresConnection& c) { return c.read_rows(table, match); });
}

std::optional<Json> PostgresStore::write_save(const Json& row, SaveWrite write)
{
    // In a transaction the row would stay locked until a separate commit had made its trip to the
    // server.
    return with_connection([&](PostgresConnection& c) { return c.write_save(row, write); });
}

void PostgresStore::replace_table(std::string_view table, const Header& header, const Json& rows)
{
    transaction([&](PostgresConnection& c) {
        // Must come before the first change: a second import of this table then waits for the
        // first to commit, and their rows cannot mix. Readers do not take this lock.
        c.lock_table(table);
        c.replace_table(table, header, rows);
    });
}

std::optional<Header> PostgresStore::header(std::string_view table)
{
    return with_connection([&](PostgresConnection& c) { return c.header(table); });
}

std::vector<TableSummary> PostgresStore::list_tables()
{
    return with_connection([](PostgresConnection& c) { return c.list_tables(); });
}

Registration PostgresStore::add_account(std::string_view name, std::string_view password_hash)
{
    const bool created = with_connection([&](PostgresConnection& c) { return c.add_account(name, password_hash); });
    // False means just that the name exists; a storage failure has thrown before this.
    return created ? Registration::created : Registration::taken;
}

std::optional<std::string> PostgresStore::password_hash(std::string_view name)
{
    return with_connection([&](PostgresConnection& c) { return c.password_hash(name); });
}

void PostgresStore::replace_password_hash(std::string_view name, std::string_view password_hash)
{
    with_connection([&](PostgresConnection& c) { c.replace_password_hash(name, password_hash); });
}

std::vector<std::string> PostgresStore::account_names()
{
    return with_connection([](PostgresConnection& c) { return c.account_names(); });
}

void PostgresStore::add_session(std::string_view token_hash, std::string_view account, std::int64_t expires_at)
{
    with_connection([&](PostgresConnection& c) { c.add_session(token_hash, account, expires_at); });
}

std::optional<std::string> PostgresStore::session_account(std::string_view token_hash, std::int64_t now)
{
    return with_connection([&](PostgresConnection& c) { return c.session_account(token_hash, now); });
}

void PostgresStore::remove_session(std::string_view token_hash)
{
    with_connection([&](PostgresConnection& c) { c.remove_session(token_hash); });
}

void PostgresStore::remove_expired_sessions(std::int64_t now)
{
    with_connection([&](PostgresConnection& c) { c.remove_expired_sessions(now); });
}

void PostgresStore::keep_newest_sessions(std::string_view account, std::int64_t keep)
{
    with_connection([&](PostgresConnection& c) { c.keep_newest_sessions(account, keep); });
}

} // namespace pingxi::tables
