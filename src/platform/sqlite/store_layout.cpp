/*
 * Tells which of two table layouts a SQLite file has by comparing column names, and rewrites a
 * file of the earlier layout into the service's. The check reads table columns only, and migrate()
 * does not repeat it, so a caller runs of() first. A migration copies the file, reads the save
 * rows out of the copy into memory, rebuilds the copy's tables in one transaction and finally
 * renames it over the original. A failure on the way removes the copy and comes back as text,
 * which is empty on success.
 */
#include "platform/sqlite/store_layout.h"

#include "platform/csv_cell.h"
#include "platform/log.h"

#include "SaveRecord.h"
#include "SqliteConnection.h"
#include "Transaction.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace pingxi {

namespace {

using tables::Json;
using tables::SaveRecord;
using Columns = std::set<std::string>;

// The columns are a minimum: a table with further columns still fits. They are kept in a set
// because std::includes needs both sides sorted.
struct Shape {
    const char* table;
    Columns columns;
};

// The columns each layout's tables must have (a table may be missing; it is made).
const std::vector<Shape>& shapes(StoreLayout::Kind kind)
{
    static const std::vector<Shape> service = {
        {"store_table", {"name", "header"}},
        {"store_row", {"id", "table_name", "cells"}},
        {"account", {"name", "password_hash", "created_at"}},
        {"session", {"token_hash", "account", "expires_at"}},
        {"store_source", {"name", "digest"}},
    };
    static const std::vector<Shape> earlier = {
        {"store_table", {"name", "header"}},
        {"store_row", {"table_name", "position", "cells"}},
        {"store_account", {"name", "password_hash"}},
        {"store_source", {"name", "digest"}},
    };
    return kind == StoreLayout::Kind::earlier ? earlier : service;
}

// A table that does not exist gives an empty set rather than an error, which is how callers
// recognise a missing one.
Columns columns_of(sqlite::Database& db, const char* table)
{
    Columns columns;
    sqlite::Statement query = db.prepare("SELECT name FROM pragma_table_info(?1)");
    query.bind(1, std::string_view(table));
    while (query.step_row())
        columns.insert(query.column_text(0));
    return columns;
}

std::string utc_stamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    return stamp;
}

void remove_with_side_files(const std::filesystem::path& file)
{
    std::error_code ignored;
    // The empty suffix stands for the database file itself. A side file that is not there is the
    // usual case, so errors are dropped.
    for (const char* side : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(file.string() + side, ignored);
}

// A progress cell as the save row holds it: a whole number of 0 or more; a
// number written as text counts as that number; anything else is 0.
Json progress_of(const Json& cell, bool& readable)
{
    Json number = cell.is_string() ? Json(csv_cell(cell.get<std::string>())) : cell;
    // The unsigned test comes first, so the signed read only meets numbers that fit it. 12 is
    // kept, while -3 and 2.5 both become 0 with readable false.
    readable = number.is_number_unsigned() || (number.is_number_integer() && number.get<std::int64_t>() >= 0);
    return readable ? number : Json(0);
}

// The rows go into the new layout; the other members only feed the log. When read_save_rows
// reports an error the rows may be incomplete and must not be used.
struct SaveRows {
    std::vector<Json> rows;
    std::set<std::string> dropped_columns;
    int unreadable_cells = 0;
    int rows_of_no_account = 0;
};

// The earlier AccountData rows, each by its header's names, as rows of the
// save record's columns; an account's second row merged into its first.
SaveRows read_save_rows(sqlite::Database& db, std::string& error)
{
    SaveRows saves;
    sqlite::Statement header_query = db.prepare("SELECT header FROM store_table WHERE name = 'AccountData'");
    Json header = Json::array();
    // Without a stored header the array stays empty, so no row below finds its account and each
    // counts as a row of no account. Text that is not JSON parses to a discarded value, which
    // fails the array test.
    if (header_query.step_row())
        header = Json::parse(header_query.column_text(0), nullptr, false);
    if (header_query.failed() || !header.is_array()) {
        error = "the header of AccountData cannot be read";
        return saves;
    }
    const tables::Header& fixed = SaveRecord::columns();
    std::map<std::string, std::size_t> by_account;
    sqlite::Statement rows = db.prepare(
        "SELECT cells FROM store_row WHERE table_name = 'AccountData' ORDER BY position");
    while (rows.step_row()) {
        const Json cells = Json::parse(rows.column_text(0), nullptr, false);
        if (!cells.is_array()) {
            error = "a stored AccountData row is damaged";
            return saves;
        }
        // Each row starts with an empty name and zeros in the fixed column order, so a column the
        // old header lacks ends as 0 and the old order of columns does not matter.
        Json row = Json::array({""});
        for (std::size_t i = 1; i < fixed.size(); ++i)
            row.push_back(0);
        bool owned = false;
        // Stops at the shorter of the two: with four header names and three cells, the fourth
        // column keeps its default.
        for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i) {
            const std::string field = header[i].is_string() ? header[i].get<std::string>() : header[i].dump();
            const auto at = std::find(fixed.begin(), fixed.end(), field);
            if (at == fixed.end()) {
                saves.dropped_columns.insert(field);
            } else if (at == fixed.begin()) {
                // The first fixed column holds the account name. Only non-empty text counts as
                // one, which also guarantees that the string read after this loop cannot throw.
                owned = cells[i].is_string() && !cells[i].get<std::string>().empty();
                row[0] = cells[i];
            } else {
                bool readable = true;
                row[static_cast<std::size_t>(at - fixed.begin())] = progress_of(cells[i], readable);
                saves.unreadable_cells += readable ? 0 : 1;
            }
        }
        if (!owned) {
            ++saves.rows_of_no_account;
            continue;
        }
        const std::string account = row[0].get<std::string>();
        // The map holds indexes, not references, because push_back may move the rows. Accounts a,
        // b, a in order of position give two rows, the third merged into index 0.
        if (const auto found = by_account.find(account); found != by_account.end()) {
            saves.rows[found->second] = SaveRecord::merged(saves.rows[found->second], row);
        } else {
            by_account.emplace(account, saves.rows.size());
            saves.rows.push_back(std::move(row));
        }
    }
    // The loop ends alike at the last row and on a failure. Without this test a read cut short
    // would pass for the whole set and later saves would be lost.
    if (rows.failed())
        error = "the AccountData rows cannot be read: " + db.last_error();
    return saves;
}

// Copies the file into `copy` (made anew) with SQLite's backup API, which
// reads one consistent state of it.
std::string copy_database(const std::filesystem::path& file, const std::filesystem::path& copy)
{
    std::string error;
    sqlite::Database from = sqlite::Database::open(file.string(), error);
    if (!from.is_open())
        return "it cannot be opened: " + error;
    sqlite::Database into = sqlite::Database::open(copy.string(), error);
    if (!into.is_open())
        return copy.string() + " cannot be made: " + error;
    // The destination comes first in this call, and SQLite reports a failure to start on the
    // destination's connection.
    sqlite3_backup* backup = sqlite3_backup_init(into.handle(), "main", from.handle(), "main");
    if (!backup)
        return "it cannot be copied: " + into.last_error();
    // -1 copies all pages in one step, so success is SQLITE_DONE and not SQLITE_OK. The finish
    // call is needed even after a failed step, to release the backup; the step's error is the one
    // reported, being the first cause.
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        return "it cannot be copied: " + std::string(sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished));
    return {};
}

} // namespace

StoreLayout::Kind StoreLayout::of(sqlite::Database& db, std::string& detail)
{
    const Columns rows = columns_of(db, "store_row");
    // Either sign is enough: a position column in store_row, or a store_account table. A file with
    // no tables shows neither and counts as the service's.
    const Kind kind = rows.contains("position") || !columns_of(db, "store_account").empty() ? Kind::earlier : Kind::service;
    for (const Shape& shape : shapes(kind)) {
        const Columns found = columns_of(db, shape.table);
        // Other tables may be absent, but an earlier file must have store_row, since the migration
        // reads it and renames it.
        const bool missing = found.empty() && kind == Kind::earlier && std::string_view(shape.table) == "store_row";
        if (missing || (!found.empty() && !std::includes(found.begin(), found.end(), shape.columns.begin(), shape.columns.end()))) {
            detail = std::string("its table ") + shape.table + " has other columns";
            return Kind::other;
        }
    }
    return kind;
}

// No other connection should hold the file open: in WAL mode that keeps its -wal file in place,
// and the migration then refuses to go on.
std::string StoreLayout::migrate(const std::filesystem::path& file, Log& log)
{
    // The copy lies in the same folder, so the closing rename stays within one file system and can
    // replace the file in a single step.
    const std::filesystem::path copy = file.string() + ".migrating";
    // What an attempt cut short left behind.
    remove_with_side_files(copy);
    const auto failed = [&copy](std::string why) {
        remove_with_side_files(copy);
        return why;
    };
    if (std::string error = copy_database(file, copy); !error.empty())
        return failed(error);
    // The earlier file is closed now; a journal of it left beside it would
    // be taken for the new file's.
    for (const char* side : {"-wal", "-journal"})
        if (std::error_code ignored; std::filesystem::exists(file.string() + side, ignored))
            return failed("its " + std::string(side + 1) + " file stays beside it after it was closed");

    std::string error;
    SaveRows saves;
    {
        // This connection lives only in the inner block, so it is closed before the copy is opened
        // again for the changes. The rows read here outlive it in saves.
        sqlite::Database db = sqlite::Database::open(copy.string(), error);
        if (!db.is_open())
            return failed("its copy cannot be opened: " + error);
        saves = read_save_rows(db, error);
        if (!error.empty())
            return failed(error);
    }
    int accounts = 0;
    try {
        tables::SqliteConnection connection(copy);
        // Creating store_account when it is missing lets the later INSERT and DROP run unchanged
        // on a file without accounts.
        tables::in_transaction(connection, "BEGIN IMMEDIATE", [&](tables::SqliteConnection& c) {
            // One statement a call.
            c.exec("CREATE TABLE IF NOT EXISTS store_account (name TEXT PRIMARY KEY, password_hash TEXT NOT NULL)");
            // The old table gives up its name first, because the new layout uses store_row for a
            // table of other columns.
            c.exec("ALTER TABLE store_row RENAME TO earlier_store_row");
            // store_table has the same columns in both layouts and was read above, so it can be
            // written before create_tables runs.
            c.put_header(SaveRecord::table, SaveRecord::columns());
            c.create_tables();
            // No id is given, so the order of this SELECT is what carries the old positions over.
            // AccountData is left out because its rows are rebuilt from saves below.
            c.exec("INSERT INTO store_row (table_name, cells) SELECT table_name, cells FROM earlier_store_row "
                   "WHERE table_name <> 'AccountData' ORDER BY table_name, position");
            // The earlier layout kept no creation time, so all moved accounts get the moment of
            // the migration. strftime returns text, hence the cast to a number.
            c.exec("INSERT INTO account (name, password_hash, created_at) "
                   "SELECT name, password_hash, CAST(strftime('%s', 'now') AS INTEGER) FROM store_account");
            for (const Json& row : saves.rows)
                c.insert_row(SaveRecord::table, tables::RowAccess::dump(row));
            accounts = static_cast<int>(c.account_names().size());
            // The old tables go last, once their rows have been copied.
            c.exec("DROP TABLE earlier_store_row");
            c.exec("DROP TABLE store_account");
        });
    } catch (const tables::StoreFailure& failure) {
        return failed(failure.what());
    }
    // A -wal file still here means some changes may not be in the main file, and the rename below
    // moves only that one.
    if (std::error_code ignored; std::filesystem::exists(copy.string() + "-wal", ignored))
        return failed("its new layout was not written out whole");

    // The earlier file stays, under a second name: the new one takes its place at once.
    std::string kept_base = file.string() + ".earlier-layout-" + utc_stamp();
    std::filesystem::path kept = kept_base;
    // Two migrations in the same second would share a stamp, so a taken name gets -2, then -3 and
    // so on.
    for (int n = 2; std::filesystem::exists(kept); ++n)
        kept = kept_base + "-" + std::to_string(n);
    std::error_code linked;
    // A hard link gives the old data a second name without copying it, and the data stays under
    // that name when the rename replaces the first. Where links are not possible a full copy
    // serves instead.
    std::filesystem::create_hard_link(file, kept, linked);
    if (linked) {
        std::error_code copied;
        std::filesystem::copy_file(file, kept, copied);
        if (copied)
            return failed("it cannot be kept as " + kept.string() + ": " + copied.message());
    }
    std::error_code moved;
    std::filesystem::rename(copy, file, moved);
    if (moved) {
        std::error_code ignored;
        // The original still stands under its own name, so the second name is not needed.
        std::filesystem::remove(kept, ignored);
        return failed("the new layout cannot take its place: " + moved.message());
    }

    log.info("table store " + file.string() + ": moved into the table service's layout (accounts: "
        + std::to_string(accounts) + ", save rows: " + std::to_string(saves.rows.size())
        + "); the earlier file is kept as " + kept.string());
    // The new file is in place by now, so what follows only reports what was left behind and
    // cannot fail the migration.
    std::string left;
    for (const auto& column : saves.dropped_columns)
        left += (left.empty() ? "" : ", ") + column;
    if (!left.empty())
        log.warning("table store " + file.string() + ": the save rows' columns " + left
            + " are not the save record's and stay only in " + kept.string());
    if (saves.unreadable_cells > 0)
        log.warning("table store " + file.string() + ": " + std::to_string(saves.unreadable_cells)
            + " progress cells were no whole number of 0 or more and start at 0; " + kept.string() + " keeps them");
    if (saves.rows_of_no_account > 0)
        log.warning("table store " + file.string() + ": " + std::to_string(saves.rows_of_no_account)
            + " save rows named no account and stay only in " + kept.string());
    return {};
}

} // namespace pingxi
