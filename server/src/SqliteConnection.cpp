/*
 * Keeps tables, accounts and sessions in one SQLite database through a single connection. Methods
 * fetch a prepared statement by its SQL text, bind its parameters, and pass it to each() when it
 * returns rows or to run() when it only writes. Both turn a failure into a StoreFailure carrying
 * SQLite's own message. Table rows are JSON arrays in one shared table, told apart by table name,
 * so a new game table needs no new SQL table. The schema is made by create_schema(), not by
 * opening the connection.
 */
#include "SqliteConnection.h"

#include "SaveRecord.h"
#include "Transaction.h"

#include <sqlite3.h>

#include <string>

namespace pingxi::tables {

namespace {

// Table names and field names are values, never SQL identifiers. The index on
// a row's first cell serves lookups by key, such as a save row by account.
constexpr const char* schema = R"(
CREATE TABLE IF NOT EXISTS store_table (name TEXT PRIMARY KEY, header TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS store_row (id INTEGER PRIMARY KEY, table_name TEXT NOT NULL, cells TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS store_row_by_table ON store_row (table_name, id);
CREATE INDEX IF NOT EXISTS store_row_by_first_cell
    ON store_row (table_name, CAST(json_extract(cells, '$[0]') AS TEXT));
CREATE UNIQUE INDEX IF NOT EXISTS save_row_by_account
    ON store_row (CAST(json_extract(cells, '$[0]') AS TEXT)) WHERE table_name = 'AccountData';
CREATE TABLE IF NOT EXISTS account (
    name TEXT PRIMARY KEY, password_hash TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS session (
    token_hash TEXT PRIMARY KEY,
    account TEXT NOT NULL REFERENCES account (name) ON DELETE CASCADE,
    expires_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS session_by_expiry ON session (expires_at);
CREATE INDEX IF NOT EXISTS session_by_account ON session (account, expires_at);
)";

constexpr const char* select_header = "SELECT header FROM store_table WHERE name = ?1";
constexpr const char* upsert_header = "INSERT INTO store_table (name, header) VALUES (?1, ?2) "
                                      "ON CONFLICT (name) DO UPDATE SET header = excluded.header";
// SQLite gives a new row an id one above the largest present, so ordering by id returns rows in
// the order they were inserted.
constexpr const char* select_rows = "SELECT id, cells FROM store_row WHERE table_name = ?1 ORDER BY id";
// The same expression as the index, so that the index serves it.
constexpr const char* select_first_cell =
    "SELECT id, cells FROM store_row WHERE table_name = ?1 "
    "AND CAST(json_extract(cells, '$[0]') AS TEXT) = ?2 "
    "AND json_type(cells, '$[0]') IN ('text', 'integer', 'real') ORDER BY id";
// The type test keeps out null, booleans and nested values: json_extract turns true into 1, which
// would otherwise match "1". A row too short to have the cell has no type and is left out too. The
// cast lets the number 7 and the text "7" both match "7".
constexpr const char* select_cell = "SELECT id, cells FROM store_row WHERE table_name = ?1 "
                                    "AND json_type(cells, ?3) IN ('text', 'integer', 'real') "
                                    "AND CAST(json_extract(cells, ?3) AS TEXT) = ?2 ORDER BY id";
constexpr const char* insert_row_sql = "INSERT INTO store_row (table_name, cells) VALUES (?1, ?2)";
constexpr const char* update_row_sql = "UPDATE store_row SET cells = ?2 WHERE id = ?1";
constexpr const char* delete_rows_sql = "DELETE FROM store_row WHERE table_name = ?1";
constexpr const char* select_tables =
    "SELECT t.name, (SELECT COUNT(*) FROM store_row r WHERE r.table_name = t.name) FROM store_table t ORDER BY t.name";
// RETURNING yields a row only when the insert took place, which is how add_account() tells a new
// name from a taken one.
constexpr const char* insert_account = "INSERT INTO account (name, password_hash, created_at) "
                                       "VALUES (?1, ?2, CAST(strftime('%s', 'now') AS INTEGER)) "
                                       "ON CONFLICT (name) DO NOTHING RETURNING name";
constexpr const char* select_password = "SELECT password_hash FROM account WHERE name = ?1";
constexpr const char* update_password = "UPDATE account SET password_hash = ?2 WHERE name = ?1";
constexpr const char* insert_session = "INSERT INTO session (token_hash, account, expires_at) VALUES (?1, ?2, ?3)";
// The exact opposite of the test in delete_expired: a session that expires at second 1000 is live
// at 999 and gone at 1000.
constexpr const char* select_session = "SELECT account FROM session WHERE token_hash = ?1 AND expires_at > ?2";
constexpr const char* delete_session = "DELETE FROM session WHERE token_hash = ?1";
constexpr const char* delete_expired = "DELETE FROM session WHERE expires_at <= ?1";
// Sessions opened within the same second share an expiry, so rowid breaks the tie in favour of the
// later insert.
constexpr const char* delete_oldest = "DELETE FROM session WHERE account = ?1 AND token_hash NOT IN "
                                      "(SELECT token_hash FROM session WHERE account = ?1 "
                                      "ORDER BY expires_at DESC, rowid DESC LIMIT ?2)";

} // namespace

// The busy timeout is set first, so the statements after it wait up to ten seconds for a lock
// instead of failing at once. Foreign keys must be switched on for each connection; the cascade
// from account to session depends on it.
SqliteConnection::SqliteConnection(const std::filesystem::path& file)
{
    std::string error;
    db_ = sqlite::Database::open(file.string(), error);
    if (!db_.is_open())
        throw StoreFailure("cannot open " + file.string() + ": " + error);
    // WAL lets readers run beside the writer; NORMAL syncs at checkpoints,
    // which keeps every commit through a crash of the process.
    exec_script("PRAGMA busy_timeout = 10000; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                "PRAGMA foreign_keys = ON;");
    // One plan for a statement whatever its parameters' values. Without it
    // SQLite makes a statement whose table name is a parameter anew at every
    // bind, to see whether the partial index on the save rows applies (a
    // third of the commit thread's time went to that); the index on a row's
    // table and first cell serves those statements as well.
    sqlite3_db_config(db_.handle(), SQLITE_DBCONFIG_ENABLE_QPSG, 1, nullptr);
}

// Runs one statement through the cache. The SQL itself goes into the error text, so it should hold
// no values.
void SqliteConnection::exec(const char* sql)
{
    if (!statement(sql).run())
        fail(sql);
}

// Runs a text of several statements, which a single prepared statement cannot do, and caches
// nothing.
void SqliteConnection::exec_script(const char* sql)
{
    std::string error;
    if (!db_.exec(sql, &error))
        throw StoreFailure("storage error: " + error);
}

// BEGIN IMMEDIATE takes the write lock at the start, so of two processes starting together the
// second waits and then finds the tables made.
void SqliteConnection::create_schema()
{
    in_transaction(*this, "BEGIN IMMEDIATE", [](SqliteConnection& c) { c.create_tables(); });
}

void SqliteConnection::create_tables()
{
    // The tables must exist before the save columns are fixed, since that step reads and writes
    // headers.
    exec_script(schema);
    fix_save_columns();
}

// Prepares each SQL text once and hands out the same statement afterwards. A text can thus serve
// only one use at a time: asking for it again while its rows are being read resets that read.
// Callers bind every parameter anew.
sqlite::Statement& SqliteConnection::statement(const char* sql)
{
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        sqlite::Statement prepared = db_.prepare(sql);
        if (!prepared.ok())
            fail("cannot prepare a statement");
        found = statements_.emplace(sql, std::move(prepared)).first;
    }
    found->second.reset();
    return found->second;
}

// Reads the connection's last error, so it must be called before any other work on the connection
// replaces the message.
void SqliteConnection::fail(std::string_view what) const
{
    throw StoreFailure("storage error: " + std::string(what) + ": " + db_.last_error());
}

// Calls visit for each row. The row's statement is shared, so visit must copy what it wants to
// keep and must not run the same SQL text.
template <typename Visit>
void SqliteConnection::each(sqlite::Statement& query, Visit&& visit)
{
    // Reset on every way out, a throw included, so that no statement keeps
    // its snapshot (a single statement is a read transaction of its own).
    struct Reset {
        sqlite::Statement& query;
        ~Reset() { query.reset(); }
    } reset{query};
    while (query.step_row())
        visit(query);
    // step_row() ends the loop both at the last row and on an error; without this check a failed
    // read would pass for a short result.
    if (query.failed())
        fail("read cut short");
}

void SqliteConnection::run(sqlite::Statement& statement)
{
    if (!statement.run())
        fail("write refused");
}

std::optional<Header> SqliteConnection::header(std::string_view table)
{
    // Stays empty when the table has no stored header.
    std::optional<Header> header;
    each(statement(select_header).bind(1, table),
        [&header](sqlite::Statement& row) { header = parse_header(row.column_text(0)); });
    return header;
}

void SqliteConnection::put_header(std::string_view table, const Header& header)
{
    run(statement(upsert_header).bind(1, table).bind(2, dump(Json(header))));
}

void SqliteConnection::each_row(std::string_view table, const Take& take)
{
    each(statement(select_rows).bind(1, table),
        [&take](sqlite::Statement& row) { take(row.column_int(0), row.column_text(1)); });
}

void SqliteConnection::each_match(std::string_view table, std::size_t column, std::string_view value,
    const Take& take)
{
    // The first cell has its own statement because its expression must match the index. For
    // another column the position becomes a JSON path, so column 3 binds "$[3]".
    auto& query = column == 0
        ? statement(select_first_cell).bind(1, table).bind(2, value)
        : statement(select_cell).bind(1, table).bind(2, value).bind(3, "$[" + std::to_string(column) + "]");
    each(query, [&take](sqlite::Statement& row) { take(row.column_int(0), row.column_text(1)); });
}

void SqliteConnection::insert_row(std::string_view table, const std::string& cells)
{
    run(statement(insert_row_sql).bind(1, table).bind(2, cells));
}

std::optional<Json> SqliteConnection::write_save(const Json& row, SaveWrite write)
{
    // The one writer connection runs one transaction at a time: the row cannot
    // change between the look and the write.
    std::int64_t id = 0;
    std::optional<Json> stored;
    // The unique index on save rows allows one match at most. The callback only notes the row, so
    // the read is over before anything is written.
    each_match(SaveRecord::table, 0, row[0].get<std::string>(), [&](std::int64_t row_id, const std::string& cells) {
        id = row_id;
        stored = parse_cells(cells);
    });
    if (!stored) {
        run(statement(insert_row_sql).bind(1, SaveRecord::table).bind(2, dump(row)));
        return row;
    }
    if (write == SaveWrite::create)
        return std::nullopt;
    // A stored cell of 5 and a sent 3 stay at 5. When no cell grows, the merged row equals the
    // stored one and the write is skipped.
    Json merged = SaveRecord::merged(*stored, row);
    if (merged != *stored)
        update_row(id, dump(merged));
    return merged;
}

void SqliteConnection::update_row(std::int64_t id, const std::string& cells)
{
    run(statement(update_row_sql).bind(1, id).bind(2, cells));
}

void SqliteConnection::delete_rows(std::string_view table) { run(statement(delete_rows_sql).bind(1, table)); }

std::vector<TableSummary> SqliteConnection::list_tables()
{
    std::vector<TableSummary> tables;
    // Starts from the headers, so a table without rows is listed with a count of 0.
    each(statement(select_tables),
        [&tables](sqlite::Statement& row) { tables.push_back({row.column_text(0), row.column_int(1)}); });
    return tables;
}

bool SqliteConnection::add_account(std::string_view name, std::string_view password_hash)
{
    bool created = false;
    // Goes through each() because the insert returns a row. A taken name keeps its old password
    // hash and gives false.
    each(statement(insert_account).bind(1, name).bind(2, password_hash),
        [&created](sqlite::Statement&) { created = true; });
    return created;
}

std::optional<std::string> SqliteConnection::password_hash(std::string_view name)
{
    std::optional<std::string> hash;
    each(statement(select_password).bind(1, name), [&hash](sqlite::Statement& row) { hash = row.column_text(0); });
    return hash;
}

void SqliteConnection::replace_password_hash(std::string_view name, std::string_view password_hash)
{
    // An unknown name updates no row and raises no error.
    run(statement(update_password).bind(1, name).bind(2, password_hash));
}

std::vector<std::string> SqliteConnection::account_names()
{
    std::vector<std::string> names;
    each(statement("SELECT name FROM account ORDER BY name"),
        [&names](sqlite::Statement& row) { names.push_back(row.column_text(0)); });
    return names;
}

void SqliteConnection::add_session(std::string_view token_hash, std::string_view account, std::int64_t expires_at)
{
    // The foreign key makes this fail for an account that does not exist.
    run(statement(insert_session).bind(1, token_hash).bind(2, account).bind(3, expires_at));
}

std::optional<std::string> SqliteConnection::session_account(std::string_view token_hash, std::int64_t now)
{
    std::optional<std::string> account;
    each(statement(select_session).bind(1, token_hash).bind(2, now),
        [&account](sqlite::Statement& row) { account = row.column_text(0); });
    return account;
}

void SqliteConnection::remove_session(std::string_view token_hash)
{
    // Deleting a hash that is not stored is no error.
    run(statement(delete_session).bind(1, token_hash));
}

void SqliteConnection::remove_expired_sessions(std::int64_t now) { run(statement(delete_expired).bind(1, now)); }

void SqliteConnection::keep_newest_sessions(std::string_view account, std::int64_t keep)
{
    run(statement(delete_oldest).bind(1, account).bind(2, keep));
}

} // namespace pingxi::tables
