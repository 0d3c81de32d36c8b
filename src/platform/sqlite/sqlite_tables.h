#pragma once

#include "platform/csv_table.h"
#include "platform/remote_tables.h"
#include "platform/sqlite/sqlite_accounts.h"
#include "platform/sqlite/sqlite_db.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pingxi {

// The in-process table store, kept in SQLite. Each operation runs when it is
// called and posts its response, which deliver() hands out between frames.
// Cells are JSON values: text stays text and numbers stay numbers. Accounts
// live in the same file; a password costs one argon2id hash (a fraction of a
// second) when it is registered or checked, so that work goes to a thread of
// its own and its answer comes at a later frame, in the order asked. Save
// rows follow the table service's own rules (its SaveRecord): a record that is
// not a save record is refused whole, a row is written whole, its progress
// only grows, and an account has one row.
class SqliteTables final : public RemoteTables {
public:
    // Opens (creating) the store at `database`, or in memory for ":memory:",
    // and loads every content_dir/tables/*.csv whose table the store does not
    // hold yet. A file that is damaged, not a database or a database of
    // another shape, or a folder in its place, is set aside (the log says
    // where) and a fresh store begins. Null, with the reason logged and in
    // `why`, when no store can be opened there.
    static std::unique_ptr<SqliteTables> open(const std::filesystem::path& database,
        const std::filesystem::path& content_dir, Log& log, std::string* why = nullptr);

    void get_table(std::string_view table) override;
    void get_objects(std::string_view table, std::string_view field, std::string_view value) override;
    void create_object(std::string_view table, std::string_view record_json) override;
    void update_objects(std::string_view table, std::string_view field, std::string_view value,
        std::string_view record_json) override;
    void account_exists(std::string_view name) override;
    void register_account(std::string_view name, std::string_view password) override;
    void login(std::string_view name, std::string_view password) override;

    // Replaces the table's header and rows in one transaction. A CSV cell that
    // is a plain integer literal is stored as a number, every other cell as
    // text. False, with the reason logged, when nothing was changed.
    bool replace_table(std::string_view name, const CsvTable& table);

    // Waits for the password work in hand, which is then dropped.
    ~SqliteTables() override;

    // A password is still being hashed or checked.
    bool busy() const override;

protected:
    void collect() override;

private:
    // One attempt at the store; `damaged` when what stands there should be set aside.
    static std::unique_ptr<SqliteTables> try_open(const std::string& location, Log& log, std::string& error, bool& damaged);
    // A password to hash (registration) or check (login) away from the frame
    // loop, and what came of it.
    struct PasswordWork {
        QueryKind kind = QueryKind::login;
        std::string name;
        std::string password;
        std::string stored; // login: the name's hash, empty for an unknown name
        std::string error;  // refused before any hashing
        std::uint64_t attempt = 0;
        std::optional<std::string> hashed;
        bool matched = false;
    };
    void queue(PasswordWork work);
    void hash_passwords();
    void finish(PasswordWork& work);

    using Header = std::vector<std::string>;
    enum class Lookup { found, absent, failed };
    struct Match {
        std::string_view field;
        std::string_view value;
    };

    SqliteTables(sqlite::Database db, Log& log);
    bool prepared() const;
    void seed(const std::filesystem::path& content_dir);
    Lookup read_header(std::string_view table, Header& header);
    // The digest of the file the table was last seeded from, if it was.
    std::optional<std::string> stored_digest(std::string_view table);
    bool write_header(std::string_view table, const Header& header);
    bool insert_row(std::string_view table, const std::string& cells);
    // The table's header and rows in place of what it held, inside the open
    // transaction; empty when stored, else why not (and nothing changed).
    std::string write_table(std::string_view name, const CsvTable& table);
    // Empty when the session may use the table at all, else why not.
    // Empty when the table, field and value may be asked for, else why not.
    std::string request_error(std::string_view table, const Match* match) const;
    std::string access_error(std::string_view table) const;
    // Whether a read of the table may hand out this row: for "AccountData"
    // only the session account's own.
    bool visible(std::string_view table, const Header& header, const std::string& cells) const;
    void read_rows(QueryKind kind, std::string_view table, const Match* match);
    // Creates a row from the record, or with a match rewrites the matching
    // rows' cells for the record's fields (creating the row when none matches).
    void write_record(QueryKind kind, std::string_view table, std::string_view record_json, const Match* match);

    sqlite::Database db_;
    sqlite::Statement select_header_;
    sqlite::Statement upsert_header_;
    sqlite::Statement select_rows_;
    sqlite::Statement select_matching_;
    sqlite::Statement insert_row_;
    sqlite::Statement update_row_;
    sqlite::Statement delete_rows_;
    sqlite::Statement select_source_;
    sqlite::Statement upsert_source_;
    SqliteAccounts accounts_;
    // The account of the last registration or accepted login.
    std::optional<std::string> session_;
    // Registrations and logins asked for; only the last one's outcome opens the session.
    std::uint64_t attempts_ = 0;

    mutable std::mutex work_mutex_;
    std::condition_variable work_arrived_;
    bool hashing_ = false;
    std::deque<PasswordWork> to_hash_;
    std::vector<PasswordWork> hashed_;
    bool stopping_ = false;
    std::thread hasher_;
};

} // namespace pingxi
