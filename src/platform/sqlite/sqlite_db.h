#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

struct sqlite3;
struct sqlite3_stmt;

namespace pingxi::sqlite {

// A prepared statement. Errors are reported by return values, never thrown.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, std::string_view sql);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    bool ok() const { return stmt_ != nullptr; }

    // Parameters are numbered from 1, as in SQL.
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, std::string_view text);
    Statement& bind_null(int index);

    // Steps once: true while a row is available.
    bool step_row();
    // Runs to completion; false on an error.
    bool run();
    void reset();
    // True when the last step or run ended in an error, not in a row or the end,
    // so that a loop over step_row() can tell a cut-short read from a finished one.
    bool failed() const { return failed_; }

    std::int64_t column_int(int index) const;
    std::string column_text(int index) const;
    bool column_is_null(int index) const;

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
};

// An open database connection.
class Database {
public:
    Database() = default;
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // Opens (creating) a file, or ":memory:". On failure the returned
    // database is not open and `error` says why.
    static Database open(const std::string& path, std::string& error);

    bool is_open() const { return db_ != nullptr; }
    // Runs one or more statements with no parameters; false and `error` set on failure.
    bool exec(std::string_view sql, std::string* error = nullptr);
    Statement prepare(std::string_view sql) { return Statement(db_, sql); }
    std::string last_error() const;
    sqlite3* handle() const { return db_; }

private:
    explicit Database(sqlite3* db) : db_(db) {}
    sqlite3* db_ = nullptr;
};

// Renames a store that cannot be used (damaged, of another shape, or a
// folder where the file belongs), with its WAL and shared-memory files, to
// one new name beside it ("<file>.damaged-<UTC time>"), so that what it held
// can still be examined and a fresh store can begin. Empty, with `error`
// set, when it cannot be renamed.
std::filesystem::path set_aside(const std::filesystem::path& path, std::error_code& error);

} // namespace pingxi::sqlite
