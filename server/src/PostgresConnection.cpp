/*
 * Speaks to PostgreSQL for the store: each operation is a fixed SQL text that goes through
 * query(), which prepares it once per connection and sends the values apart from it. checked()
 * takes ownership of each result and turns a failed one into StoreFailure, so the methods after it
 * read rows without looking at the status. Results come back as text and are parsed here. Table
 * rows are JSON arrays in store_row, while accounts and sessions have tables of their own.
 * create_schema() must have run on the database before the other operations can work.
 */
#include "PostgresConnection.h"

#include "Transaction.h"

#include <libpq-fe.h>

#include <cstdlib>

namespace pingxi::tables {

namespace {

// Safe to run at each start, as each statement skips what exists already. The column opened must
// be added before the index that uses it. The unique index on the first cell of AccountData rows
// allows one save per account, and insert_save_row relies on it to notice a row that is already
// there.
constexpr const char* schema = R"(
CREATE TABLE IF NOT EXISTS store_table (name TEXT PRIMARY KEY, header TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS store_row (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    table_name TEXT NOT NULL,
    cells JSONB NOT NULL);
CREATE INDEX IF NOT EXISTS store_row_by_table ON store_row (table_name, id);
CREATE INDEX IF NOT EXISTS store_row_by_first_cell ON store_row (table_name, (cells ->> 0));
CREATE UNIQUE INDEX IF NOT EXISTS save_row_by_account ON store_row ((cells ->> 0)) WHERE table_name = 'AccountData';
CREATE TABLE IF NOT EXISTS account (
    name TEXT PRIMARY KEY, password_hash TEXT NOT NULL, created_at BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS session (
    token_hash TEXT PRIMARY KEY,
    account TEXT NOT NULL REFERENCES account (name) ON DELETE CASCADE,
    expires_at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS session_by_expiry ON session (expires_at);
ALTER TABLE session ADD COLUMN IF NOT EXISTS opened BIGSERIAL;
CREATE INDEX IF NOT EXISTS session_by_account ON session (account, opened);
)";

// Any fixed number: services starting together take turns creating the schema.
constexpr const char* lock_schema = "SELECT pg_advisory_xact_lock(7261035)";
// The lock goes by a hash of the name, so two tables whose names hash alike merely wait for each
// other.
constexpr const char* lock_table_sql = "SELECT pg_advisory_xact_lock(hashtext($1))";
constexpr const char* select_header = "SELECT header FROM store_table WHERE name = $1";
constexpr const char* upsert_header = "INSERT INTO store_table (name, header) VALUES ($1, $2) "
                                      "ON CONFLICT (name) DO UPDATE SET header = excluded.header";
// The readers of rows expect the id first and the cells second; ordering by id gives the order of
// insertion.
constexpr const char* select_rows = "SELECT id, cells::text FROM store_row WHERE table_name = $1 ORDER BY id";
// The same expression as the index, so that the index serves it.
constexpr const char* select_first_cell = "SELECT id, cells::text FROM store_row WHERE table_name = $1 "
                                          "AND cells ->> 0 = $2 AND jsonb_typeof(cells -> 0) IN ('string', 'number') "
                                          "ORDER BY id";
// ->> compares as text, so the number 7 matches "7". The type test keeps out true, null and nested
// values, whose text could otherwise match.
constexpr const char* select_cell = "SELECT id, cells::text FROM store_row WHERE table_name = $1 "
                                    "AND jsonb_typeof(cells -> $3::int) IN ('string', 'number') "
                                    "AND cells ->> $3::int = $2 ORDER BY id";
constexpr const char* insert_row_sql = "INSERT INTO store_row (table_name, cells) VALUES ($1, $2::jsonb)";
// Each progress cell at the larger of the stored and the sent value, in one
// statement: it locks the account's row only, so other accounts' saves go on.
constexpr const char* merge_save_row =
    "UPDATE store_row r SET cells = ("
    "  SELECT jsonb_agg(CASE WHEN n.i = 1 THEN n.v ELSE to_jsonb(GREATEST(n.v::numeric,"
    "      CASE WHEN jsonb_typeof(o.v) = 'number' THEN o.v::numeric ELSE 0 END)) END ORDER BY n.i)"
    "  FROM jsonb_array_elements($2::jsonb) WITH ORDINALITY n(v, i)"
    "  LEFT JOIN jsonb_array_elements(r.cells) WITH ORDINALITY o(v, i) ON o.i = n.i)"
    " WHERE r.table_name = 'AccountData' AND r.cells ->> 0 = $1 RETURNING r.cells::text";
// When the account has a row already, this returns no row instead of failing, and write_save()
// tells the two cases apart by that.
constexpr const char* insert_save_row = "INSERT INTO store_row (table_name, cells) VALUES ('AccountData', $1::jsonb) "
                                        "ON CONFLICT DO NOTHING RETURNING cells::text";
constexpr const char* update_row_sql = "UPDATE store_row SET cells = $2::jsonb WHERE id = $1::bigint";
constexpr const char* delete_rows_sql = "DELETE FROM store_row WHERE table_name = $1";
// A table with a header but no rows is listed with 0. The "C" collation sorts by bytes, whatever
// the database's locale.
constexpr const char* select_tables = "SELECT t.name, (SELECT COUNT(*) FROM store_row r WHERE r.table_name = t.name) "
                                      "FROM store_table t ORDER BY t.name COLLATE \"C\"";
// RETURNING yields a row only for a new account, which is how add_account() learns that a name was
// taken.
constexpr const char* insert_account =
    "INSERT INTO account (name, password_hash, created_at) VALUES ($1, $2, EXTRACT(EPOCH FROM now())::bigint) "
    "ON CONFLICT (name) DO NOTHING RETURNING name";
constexpr const char* select_password = "SELECT password_hash FROM account WHERE name = $1";
constexpr const char* update_password = "UPDATE account SET password_hash = $2 WHERE name = $1";
constexpr const char* insert_session =
    "INSERT INTO session (token_hash, account, expires_at) VALUES ($1, $2, $3::bigint)";
// A session ends at the very second of expires_at: with 100 stored it is valid at 99 and gone at
// 100. delete_expired uses the exact opposite test, so it removes no session that is still valid.
constexpr const char* select_session = "SELECT account FROM session WHERE token_hash = $1 AND expires_at > $2::bigint";
constexpr const char* delete_session = "DELETE FROM session WHERE token_hash = $1";
constexpr const char* delete_expired = "DELETE FROM session WHERE expires_at <= $1::bigint";
// With $2 = 2 and sessions opened as 4, 7 and 9, the one opened as 4 goes. The order comes from
// the sequence behind opened, so sessions with equal expiry times still have a clear order.
constexpr const char* delete_oldest = "DELETE FROM session WHERE account = $1 AND token_hash NOT IN "
                                      "(SELECT token_hash FROM session WHERE account = $1 "
                                      "ORDER BY opened DESC LIMIT $2::bigint)";

// A string_view need not end in a zero byte, but libpq reads the parameters as C strings, so each
// is copied.
std::string text(std::string_view value) { return std::string(value); }

// libpq's messages end with a line break.
std::string trimmed(std::string message)
{
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

} // namespace

void PostgresConnection::ResultDeleter::operator()(pg_result* result) const { PQclear(result); }

// libpq returns an object even for a failed connection, which holds the error message; null means
// that memory ran out.
PostgresConnection::PostgresConnection(const std::string& conninfo) : connection_(PQconnectdb(conninfo.c_str()))
{
    if (!connection_ || PQstatus(connection_) != CONNECTION_OK) {
        // libpq's message names the host and the reason, never the password.
        const std::string reason = connection_ ? trimmed(PQerrorMessage(connection_)) : "out of memory";
        // The destructor does not run when the constructor throws, so the connection is freed
        // here. The reason was copied first because its text belongs to the connection.
        PQfinish(connection_);
        connection_ = nullptr;
        throw StoreFailure("cannot connect to PostgreSQL: " + reason);
    }
}

PostgresConnection::~PostgresConnection() { PQfinish(connection_); }

// Reads the state libpq last noted and sends nothing, so a lost server shows only after a call has
// failed on it.
bool PostgresConnection::broken() const { return PQstatus(connection_) != CONNECTION_OK; }

PostgresConnection::Result PostgresConnection::checked(pg_result* raw) const
{
    // Owned before the status is looked at, so that the throw below frees it too. A null result
    // counts as a fatal error, and its message is then taken from the connection.
    Result result(raw);
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw StoreFailure("storage error: "
            + trimmed(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(connection_)));
    return result;
}

PostgresConnection::Result PostgresConnection::query(const char* sql, const std::vector<std::string>& params)
{
    // The map compares pointers, not text, so `sql` must stay valid and unchanged as long as the
    // connection; a buffer reused for another statement would run the old one.
    auto name = prepared_.find(sql);
    if (name == prepared_.end()) {
        std::string next = "s" + std::to_string(prepared_.size());
        // The parameters' types are inferred, as for a statement sent whole.
        checked(PQprepare(connection_, next.c_str(), sql, static_cast<int>(params.size()), nullptr));
        // Recorded only after the server accepted it: a failed prepare leaves no entry, and the
        // next one takes the same name. The names run s0, s1 and so on.
        name = prepared_.emplace(sql, std::move(next)).first;
    }
    // These point into `params`, which outlives the call below. The order of `params` is that of
    // $1, $2 and so on.
    std::vector<const char*> values;
    for (const auto& param : params)
        values.push_back(param.c_str());
    // The final 0 asks for results as text, which the strtoll calls and string copies in this
    // class depend on.
    return checked(PQexecPrepared(connection_, name->second.c_str(), static_cast<int>(values.size()), values.data(),
        nullptr, nullptr, 0));
}

// PQexec, unlike a prepared statement, accepts several statements in one string, as the schema
// needs. It stops at the first that fails and returns that error.
void PostgresConnection::exec(const char* sql) { checked(PQexec(connection_, sql)); }

void PostgresConnection::create_schema()
{
    in_transaction(*this, "BEGIN", [](PostgresConnection& c) {
        // First, so that a second service waits here until the first has committed, and then finds
        // everything in place.
        c.exec(lock_schema);
        // Tables that exist already are no news for the operator's log.
        c.exec("SET LOCAL client_min_messages = warning");
        c.exec(schema);
        // Under the same lock, and committed together with the schema or not at all.
        c.fix_save_columns();
    });
}

void PostgresConnection::each_id_and_cells(const Result& result, const Take& take) const
{
    // The whole result is in memory already, so `take` may run other statements on this
    // connection. The cell text belongs to the result and goes with it.
    for (int row = 0; row < PQntuples(result.get()); ++row)
        take(std::strtoll(PQgetvalue(result.get(), row, 0), nullptr, 10), PQgetvalue(result.get(), row, 1));
}

std::optional<Header> PostgresConnection::header(std::string_view table)
{
    const auto result = query(select_header, {text(table)});
    if (PQntuples(result.get()) == 0)
        return std::nullopt;
    return parse_header(PQgetvalue(result.get(), 0, 0));
}

void PostgresConnection::put_header(std::string_view table, const Header& header)
{
    query(upsert_header, {text(table), dump(Json(header))});
}

void PostgresConnection::each_row(std::string_view table, const Take& take)
{
    each_id_and_cells(query(select_rows, {text(table)}), take);
}

void PostgresConnection::each_match(std::string_view table, std::size_t column, std::string_view value,
    const Take& take)
{
    // Column 0 has an index on its exact expression; other columns pass their number as $3 and
    // test each row of the table.
    const auto result = column == 0 ? query(select_first_cell, {text(table), text(value)})
                                    : query(select_cell, {text(table), text(value), std::to_string(column)});
    each_id_and_cells(result, take);
}

void PostgresConnection::insert_row(std::string_view table, const std::string& cells)
{
    query(insert_row_sql, {text(table), cells});
}

std::optional<Json> PostgresConnection::write_save(const Json& row, SaveWrite write)
{
    const std::string account = row[0].get<std::string>();
    const std::string cells = dump(row);
    // A second round only when another writer made the row between our two statements.
    for (int round = 0; round < 2; ++round) {
        // The sent name stays and each other cell takes the larger value: stored ["a1", 5, 9] and
        // sent ["a1", 7, 3] give ["a1", 7, 9]. A stored cell that is missing or no number counts
        // as 0, and stored cells beyond the sent ones are dropped. No row back means that there is
        // no save yet, so the insert follows.
        if (write == SaveWrite::update)
            if (const auto merged = query(merge_save_row, {account, cells}); PQntuples(merged.get()) == 1)
                return parse_cells(PQgetvalue(merged.get(), 0, 0));
        if (const auto inserted = query(insert_save_row, {cells}); PQntuples(inserted.get()) == 1)
            return row;
        // The account has a save already; it is left as it was.
        if (write == SaveWrite::create)
            return std::nullopt;
    }
    // Reached when the row was there for both inserts but for neither update, so it must have come
    // and gone in between.
    throw StoreFailure("storage error: the save row of " + account + " changed under the write");
}

void PostgresConnection::update_row(std::int64_t id, const std::string& cells)
{
    // An id that is no longer there changes nothing and raises no error.
    query(update_row_sql, {std::to_string(id), cells});
}

// Leaves the table's header, so the table is still listed, with 0 rows.
void PostgresConnection::delete_rows(std::string_view table) { query(delete_rows_sql, {text(table)}); }

// Needs an open transaction: outside one, the lock ends with this very statement.
void PostgresConnection::lock_table(std::string_view table) { query(lock_table_sql, {text(table)}); }

std::vector<TableSummary> PostgresConnection::list_tables()
{
    const auto result = query(select_tables, {});
    std::vector<TableSummary> tables;
    for (int row = 0; row < PQntuples(result.get()); ++row)
        tables.push_back({PQgetvalue(result.get(), row, 0), std::strtoll(PQgetvalue(result.get(), row, 1), nullptr, 10)});
    return tables;
}

bool PostgresConnection::add_account(std::string_view name, std::string_view password_hash)
{
    return PQntuples(query(insert_account, {text(name), text(password_hash)}).get()) == 1;
}

std::optional<std::string> PostgresConnection::password_hash(std::string_view name)
{
    const auto result = query(select_password, {text(name)});
    if (PQntuples(result.get()) == 0)
        return std::nullopt;
    return std::string(PQgetvalue(result.get(), 0, 0));
}

void PostgresConnection::replace_password_hash(std::string_view name, std::string_view password_hash)
{
    query(update_password, {text(name), text(password_hash)});
}

std::vector<std::string> PostgresConnection::account_names()
{
    const auto result = query("SELECT name FROM account ORDER BY name", {});
    std::vector<std::string> names;
    for (int row = 0; row < PQntuples(result.get()); ++row)
        names.emplace_back(PQgetvalue(result.get(), row, 0));
    return names;
}

void PostgresConnection::add_session(std::string_view token_hash, std::string_view account, std::int64_t expires_at)
{
    // An unknown account breaks the foreign key and a repeated token hash the primary key; both
    // throw StoreFailure.
    query(insert_session, {text(token_hash), text(account), std::to_string(expires_at)});
}

std::optional<std::string> PostgresConnection::session_account(std::string_view token_hash, std::int64_t now)
{
    const auto result = query(select_session, {text(token_hash), std::to_string(now)});
    if (PQntuples(result.get()) == 0)
        return std::nullopt;
    return std::string(PQgetvalue(result.get(), 0, 0));
}

void PostgresConnection::remove_session(std::string_view token_hash) { query(delete_session, {text(token_hash)}); }

void PostgresConnection::remove_expired_sessions(std::int64_t now)
{
    // `now` is the caller's clock, in the same unit as the expires_at given to add_session().
    query(delete_expired, {std::to_string(now)});
}

void PostgresConnection::keep_newest_sessions(std::string_view account, std::int64_t keep)
{
    // A `keep` of 0 removes all of the account's sessions.
    query(delete_oldest, {text(account), std::to_string(keep)});
}

} // namespace pingxi::tables
