/*
 * Wraps SQLite connections and prepared statements in move-only owners that release their handles
 * when destroyed. A Database opens the file and prepares Statements, which are bound, stepped and
 * read; failures come back as return values and flags. A separate helper renames an unusable
 * database file together with its side files.
 */
#include "platform/sqlite/sqlite_db.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <utility>

namespace pingxi::sqlite {

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db)
{
    // The length is passed explicitly, so the SQL needs no terminator. A null connection, an SQL
    // error or empty SQL all leave stmt_ null, which ok() reports.
    if (db && sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        stmt_ = nullptr;
}

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)),
      failed_(std::exchange(other.failed_, false))
{
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        // Assigning an empty Statement is thus a way to end a read early, before the variable goes
        // out of scope.
        sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
        failed_ = std::exchange(other.failed_, false);
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, std::int64_t value)
{
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

Statement& Statement::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away before the
    // statement runs.
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::bind_null(int index)
{
    sqlite3_bind_null(stmt_, index);
    return *this;
}

bool Statement::step_row()
{
    if (!stmt_) {
        failed_ = true;
        return false;
    }
    const int rc = sqlite3_step(stmt_);
    failed_ = rc != SQLITE_ROW && rc != SQLITE_DONE;
    return rc == SQLITE_ROW;
}

bool Statement::run()
{
    if (!stmt_) {
        failed_ = true;
        return false;
    }
    int rc;
    // Rows are discarded. The reset afterwards lets the statement run again and keeps its
    // bindings, while the result is judged by the last step's code.
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt_);
    failed_ = rc != SQLITE_DONE;
    return !failed_;
}

// Unlike the reset inside run(), this also sets the parameters back to NULL.
void Statement::reset()
{
    failed_ = false;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::column_int(int index) const { return sqlite3_column_int64(stmt_, index); }

std::string Statement::column_text(int index) const
{
    // The text must be fetched before its byte count, since fetching may convert the value. NULL
    // reads as an empty string; column_is_null() tells the two apart.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index))) : std::string();
}

bool Statement::column_is_null(int index) const { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        // The v2 close puts off the real closing until the last statement is finalized, so a
        // Statement may outlive its Database.
        sqlite3_close_v2(db_);
        db_ = std::exchange(other.db_, nullptr);
    }
    return *this;
}

Database::~Database() { sqlite3_close_v2(db_); }

Database Database::open(const std::string& path, std::string& error)
{
    // The files hold password hashes, tokens and progress: the owner's alone.
    // SQLite gives the WAL and shared-memory files the main file's mode.
    if (!path.empty() && path != ":memory:" && !path.starts_with("file:"))
        if (const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0)
            ::close(fd);
    // SQLite's count of its memory in use takes one lock for the whole process
    // at every allocation, which threads on connections of their own then
    // queue for. Nothing here reads the count. This must come before SQLite
    // starts up; when it has started already the call changes nothing.
    static const bool uncounted = [] { return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK; }();
    (void)uncounted;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // A failed open can still yield a handle, which holds the message and has to be closed.
    // Without one, only the code can be described.
    if (rc != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return Database();
    }
    // Extended codes keep the primary code in the low byte, so callers mask with 0xff: 267 becomes
    // 11, SQLITE_CORRUPT.
    sqlite3_extended_result_codes(db, 1);
    // Another process at the file (an admin command, a backup) makes us wait a little, not fail.
    sqlite3_busy_timeout(db, 5000);
    return Database(db);
}

bool Database::exec(std::string_view sql, std::string* error)
{
    char* message = nullptr;
    // sqlite3_exec needs a terminated string, which a view does not promise.
    std::string text(sql);
    int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK && error)
        *error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

std::string Database::last_error() const { return db_ ? sqlite3_errmsg(db_) : "database not open"; }

namespace {

std::string utc_stamp()
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return stamp;
}

} // namespace

std::filesystem::path set_aside(const std::filesystem::path& path, std::error_code& error)
{
    // A second file set aside within the same second gets "-2" after the stamp, the next "-3".
    std::string base = path.string() + ".damaged-" + utc_stamp();
    std::filesystem::path target = base;
    for (int n = 2; std::filesystem::exists(target); ++n)
        target = base + "-" + std::to_string(n);

    // The main file goes first: if it cannot be renamed, the side files stay with it. They take
    // the new name plus their own suffix, so SQLite still finds them beside the moved file.
    std::filesystem::rename(path, target, error);
    if (error)
        return {};
    for (const char* side : {"-wal", "-shm"}) {
        std::filesystem::path from = path.string() + side;
        std::error_code ignored;
        if (std::filesystem::exists(from, ignored))
            std::filesystem::rename(from, target.string() + side, ignored);
    }
    return target;
}

} // namespace pingxi::sqlite
