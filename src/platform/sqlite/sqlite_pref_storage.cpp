#include "platform/sqlite/sqlite_pref_storage.h"

#include "platform/log.h"

#include <sqlite3.h>

#include <ctime>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>

namespace pingxi {

namespace {

// A new file's tables are made in one transaction, which waits on the disk once.
constexpr const char* schema = R"(
    BEGIN IMMEDIATE;
    CREATE TABLE IF NOT EXISTS int_prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;
    CREATE TABLE IF NOT EXISTS text_prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;
    COMMIT;
)";

// Only `damaged` leads to moving the file aside. `unusable` covers failures such as a locked or
// unwritable file, whose contents may be fine and must stay where they are.
enum class Outcome { ready, damaged, unusable };

// The result of one try at opening; db and values mean something only when the outcome is `ready`.
struct Attempt {
    Outcome outcome = Outcome::unusable;
    std::string error;
    sqlite::Database db;
    PrefValues values;
};

Attempt fail(const sqlite::Database& db)
{
    const int code = sqlite3_errcode(db.handle()) & 0xff;
    const bool damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
    // SQLite's own text for "no error" would read as nonsense in the log.
    return {damaged ? Outcome::damaged : Outcome::unusable, code == SQLITE_OK ? "it cannot be read as a store" : db.last_error(), {}, {}};
}

// Empty when the two tables are the progress store's, else what they are.
std::string shape_error(sqlite::Database& db)
{
    struct Expected {
        const char* table;
        const char* columns;
    };
    for (const Expected& expected : {Expected{"int_prefs", "key TEXT, value INTEGER"}, Expected{"text_prefs", "key TEXT, value TEXT"}}) {
        sqlite::Statement kind = db.prepare("SELECT type FROM sqlite_schema WHERE name = ?1");
        kind.bind(1, std::string_view(expected.table));
        const std::string type = kind.step_row() ? kind.column_text(0) : std::string();
        sqlite::Statement columns = db.prepare("SELECT group_concat(name || ' ' || type, ', ') FROM pragma_table_info(?1)");
        columns.bind(1, std::string_view(expected.table));
        const std::string found = columns.step_row() ? columns.column_text(0) : std::string();
        if (type != "table" || found != expected.columns)
            return std::string("it is a database of another shape: ") + expected.table + " is "
                + (type.empty() ? std::string("missing") : "a " + type + " of (" + found + ")") + ", not a table of (" + expected.columns + ")";
    }
    return {};
}

// Reading every row is part of the check: a damaged page may pass quick_check's
// structure walk yet fail when its records are decoded.
template <class Value>
bool read_table(sqlite::Database& db, const char* sql, std::vector<std::pair<std::string, Value>>& into)
{
    sqlite::Statement select = db.prepare(sql);
    if (!select.ok())
        return false;
    // The loop ends on an error as well as at the last row, so failed() decides whether the list
    // is complete.
    while (select.step_row()) {
        if constexpr (std::is_same_v<Value, int>)
            into.emplace_back(select.column_text(0), static_cast<int>(select.column_int(1)));
        else
            into.emplace_back(select.column_text(0), select.column_text(1));
    }
    return !select.failed();
}

Attempt try_open(const std::filesystem::path& path)
{
    Attempt attempt;
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored))
        return {Outcome::damaged, "it is a folder, not a file", {}, {}};
    attempt.db = sqlite::Database::open(path.string(), attempt.error);
    sqlite::Database& db = attempt.db;
    if (!db.is_open())
        return attempt;
    // Closing normally would checkpoint the WAL into a damaged file, or delete
    // one SQLite cannot use, before we could keep them as they were found.
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    sqlite::Statement check = db.prepare("PRAGMA quick_check");
    if (!check.ok() || !check.step_row())
        return fail(db);
    if (std::string verdict = check.column_text(0); verdict != "ok")
        return {Outcome::damaged, verdict, {}, {}};
    check = {};

    // A database that holds tables must hold the store's, as the store's: one
    // of another shape is set aside as it was found, before anything is written.
    sqlite::Statement count = db.prepare("SELECT count(*) FROM sqlite_schema");
    const bool held_tables = count.step_row() && count.column_int(0) > 0;
    count = {};
    if (held_tables)
        if (std::string wrong = shape_error(db); !wrong.empty())
            return {Outcome::damaged, wrong, {}, {}};
    // Synchronous first: a new file's switch to the write-ahead log is then
    // written with as few waits on the disk as its later commits.
    if (!db.exec("PRAGMA synchronous = NORMAL") || !db.exec("PRAGMA journal_mode = WAL") || !db.exec(schema))
        return fail(db);
    if (!read_table(db, "SELECT key, value FROM int_prefs", attempt.values.ints)
        || !read_table(db, "SELECT key, value FROM text_prefs", attempt.values.texts))
        return fail(db);
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    attempt.outcome = Outcome::ready;
    return attempt;
}

} // namespace

std::unique_ptr<SqlitePrefStorage> SqlitePrefStorage::open(const std::filesystem::path& path, Log& log, std::string* why)
{
    const auto cannot = [&](const std::string& reason) {
        log.error(reason);
        if (why)
            *why = reason;
        return nullptr;
    };
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return cannot("cannot create the folder for progress store " + path.string() + ": " + error.message());

    Attempt attempt = try_open(path);
    if (attempt.outcome == Outcome::damaged) {
        attempt.db = {};
        std::filesystem::path moved = sqlite::set_aside(path, error);
        if (error)
            return cannot("progress store " + path.string() + " cannot be used (" + attempt.error + ") and cannot be moved aside: "
                + error.message());
        log.warning("progress store " + path.string() + " cannot be used (" + attempt.error + "); moved it to " + moved.string()
            + " and started a fresh store");
        attempt = try_open(path);
    }
    if (attempt.outcome != Outcome::ready)
        return cannot("cannot open progress store " + path.string() + ": " + attempt.error);
    return std::unique_ptr<SqlitePrefStorage>(
        new SqlitePrefStorage(std::move(attempt.db), path, log, std::move(attempt.values)));
}

// The statements are prepared from db_, not from the parameter, which is empty once moved from.
SqlitePrefStorage::SqlitePrefStorage(sqlite::Database db, std::filesystem::path path, Log& log, PrefValues values)
    : db_(std::move(db)), path_(std::move(path)), log_(log), loaded_(std::move(values)),
      begin_(db_.prepare("BEGIN IMMEDIATE")), commit_(db_.prepare("COMMIT")), rollback_(db_.prepare("ROLLBACK")),
      put_int_(db_.prepare("INSERT INTO int_prefs (key, value) VALUES (?1, ?2) "
                           "ON CONFLICT (key) DO UPDATE SET value = excluded.value")),
      put_text_(db_.prepare("INSERT INTO text_prefs (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT (key) DO UPDATE SET value = excluded.value"))
{
}

// Hands the values over once; a second call returns empty lists, and later writes are not
// reflected here.
PrefValues SqlitePrefStorage::load() { return std::exchange(loaded_, {}); }

bool SqlitePrefStorage::write(const PrefBatch& batch)
{
    // IMMEDIATE takes the write lock now, so waiting for another writer happens before any row is
    // written. After the first failure `ok &&` skips the remaining statements, the commit
    // included.
    bool ok = begin_.run();
    // run() resets the statement each time, so the next entry can bind both parameters anew.
    for (const PrefInt& entry : batch.ints)
        ok = ok && put_int_.bind(1, entry.key).bind(2, std::int64_t{entry.value}).run();
    for (const PrefText& entry : batch.texts)
        ok = ok && put_text_.bind(1, entry.key).bind(2, entry.value).run();
    ok = ok && commit_.run();

    if (!ok) {
        // The reason is read first, because the rollback replaces the connection's last error. If
        // BEGIN itself failed, the rollback fails too and its result is ignored.
        std::string reason = db_.last_error();
        rollback_.run();
        if (!failing_)
            log_.error("cannot save progress to " + path_.string() + ": " + reason
                       + "; the changes are kept and tried again");
        failing_ = true;
        return false;
    }
    if (failing_)
        log_.info("saving progress to " + path_.string() + " works again");
    failing_ = false;
    return true;
}

} // namespace pingxi
