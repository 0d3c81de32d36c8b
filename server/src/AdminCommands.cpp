/*
 * Moves whole tables between CSV text and the store, and copies a SQLite database file through
 * SQLite's backup interface. An import holds the file in memory and passes all its checks before
 * the one call that changes the store, so a refused file changes nothing. Export sends the field
 * names and the rows through the same quoting, one line at a time, to the output stream given at
 * construction. The backup uses neither the store nor that stream: it opens both databases itself,
 * and after the first open is tried its exits go through one closing step.
 */
#include "AdminCommands.h"

#include "TableName.h"

#include "platform/csv_cell.h"
#include "platform/csv_reader.h"
#include "platform/log.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <system_error>
#include <fstream>
#include <iterator>

namespace pingxi::tables {

namespace {

// Tables that hold players' data, which a content import must never replace.
bool player_table(const std::string& table) { return table == "Account" || table == "AccountData"; }

// Null and empty text both become an empty field, so the CSV does not tell them apart; numbers and
// booleans are written as their JSON text. Quotes are added just for a comma, a quote or a line
// break, with inner quotes doubled: a"b becomes "a""b".
std::string csv_field(const Json& cell)
{
    std::string text = cell.is_string() ? cell.get<std::string>() : cell.is_null() ? std::string() : cell.dump();
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

// Serves both the header's strings and a JSON row, because Json(cell) brings either kind of cell
// to the type csv_field takes.
template <typename Cells>
void write_line(std::ostream& out, const Cells& cells)
{
    bool first = true;
    for (const auto& cell : cells) {
        out << (first ? "" : ",") << csv_field(Json(cell));
        first = false;
    }
    out << '\n';
}

} // namespace

int AdminCommands::import_table(const std::string& table, const std::filesystem::path& file)
{
    if (player_table(table)) {
        log_.error(table + " holds players' data, not content: it cannot be imported");
        return 1;
    }
    if (!valid_table_name(table)) {
        log_.error("bad table name \"" + table.substr(0, 64) + "\": 1 to 256 bytes without control characters");
        return 1;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        log_.error(file.string() + ": cannot be read: " + std::generic_category().message(errno) + " (table " + table
            + " left as it was)");
        return 1;
    }
    // No store can hold a NUL in a cell; PostgreSQL refuses it outright.
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul), '\n') + 1;
        log_.error(file.string() + ":" + std::to_string(line) + ": a NUL character (table " + table + " left as it was)");
        return 1;
    }
    const CsvResult csv = CsvReader::read_text(text, file.string());
    if (!csv.table) {
        log_.error(csv.error + " (table " + table + " left as it was)");
        return 1;
    }
    if (csv.table->header.empty()) {
        log_.error(file.string() + ":1: no field names (table " + table + " left as it was)");
        return 1;
    }
    Json rows = Json::array();
    for (const auto& row : csv.table->rows) {
        Json cells = Json::array();
        for (const auto& cell : row)
            cells.push_back(csv_cell(cell));
        rows.push_back(std::move(cells));
    }
    // The first call here that touches the store, which is why the messages above can say that the
    // table was left as it was.
    store_.replace_table(table, csv.table->header, rows);
    log_.info("imported " + std::to_string(rows.size()) + " rows into " + table + " from " + file.string());
    return 0;
}

int AdminCommands::export_table(const std::string& table)
{
    const auto header = store_.header(table);
    if (!header) {
        log_.error("there is no table " + table);
        return 1;
    }
    write_line(out_, *header);
    for (const auto& row : store_.read_rows(table, nullptr))
        write_line(out_, row);
    out_.flush();
    // Tested after the flush, so that a write that failed late, on a full disk for example, still
    // gives exit code 1.
    return out_ ? 0 : 1;
}

int AdminCommands::list_tables()
{
    for (const auto& table : store_.list_tables())
        out_ << table.name << '\t' << table.rows << '\n';
    out_.flush();
    return out_ ? 0 : 1;
}

} // namespace pingxi::tables

namespace pingxi::tables {

int AdminCommands::backup(const std::filesystem::path& database, const std::filesystem::path& copy, Log& log)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(database, error)) {
        log.error("backup: no database " + database.string());
        return 1;
    }
    if (std::filesystem::exists(copy, error)) {
        log.error("backup: " + copy.string() + " exists already; name a new file");
        return 1;
    }
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    // Closes whatever is open; sqlite3_close accepts null, so this also serves before the second
    // open. Callers build the failure text from sqlite3_errmsg as an argument, hence before the
    // handle it reads is closed. A nonzero code also removes the partial copy.
    const auto done = [&](int code, const std::string& failure) {
        if (!failure.empty())
            log.error("backup: " + failure);
        sqlite3_close(from);
        sqlite3_close(to);
        if (code != 0)
            std::filesystem::remove(copy, error);
        return code;
    };
    if (sqlite3_open_v2(database.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return done(1, "cannot open " + database.string() + ": " + sqlite3_errmsg(from));
    // Takes all group and other permissions from the file that the next open creates. The mask
    // belongs to the whole process, so it is put back at once.
    const mode_t before = umask(077);
    const int opened = sqlite3_open_v2(copy.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    umask(before);
    if (opened != SQLITE_OK)
        return done(1, "cannot create " + copy.string() + ": " + sqlite3_errmsg(to));
    sqlite3_busy_timeout(from, 5000);
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        return done(1, sqlite3_errmsg(to));
    // All pages in one step, from one snapshot: in WAL mode the service's
    // writers go on beside it, and no write in between can start it over.
    int step = SQLITE_OK;
    while ((step = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || step == SQLITE_LOCKED)
        sqlite3_sleep(10);
    // Needed after a failed step too, since it frees the backup object. The step's error is
    // reported first, and finish's own only when the step reached SQLITE_DONE.
    const int finished = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finished != SQLITE_OK)
        return done(1, std::string("the copy failed: ") + sqlite3_errstr(step != SQLITE_DONE ? step : finished));
    log.info("backup: " + database.string() + " copied to " + copy.string());
    return done(0, "");
}

} // namespace pingxi::tables
