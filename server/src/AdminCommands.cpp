/*
 * Moves tables between CSV files and the store, and lists the store's tables. An import reads the
 * whole file into memory, checks and parses it, turns its cells into JSON and hands header and
 * rows to the store in one call. An export goes the other way, reading header and rows from the
 * store and writing each as a quoted CSV line. The store, the output stream and the log are
 * references that the caller has to keep alive.
 */
#include "AdminCommands.h"

#include "TableName.h"

#include "platform/csv_cell.h"
#include "platform/csv_reader.h"
#include "platform/log.h"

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

// Strings are written as they are, null as an empty field and other values as their JSON text.
// Quotes are added just where a comma, quote or line break needs them: say "hi" becomes "say
// ""hi""".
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

// A template because the header and a row are different containers; Json(cell) brings the elements
// of both to the type csv_field takes.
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

// Each check returns 1 before the store is touched, so replace_table is reached only with a fully
// parsed file.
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
    // A failed write leaves the stream in a failed state, so this one test after the flush covers
    // every line written above.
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
