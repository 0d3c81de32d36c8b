#include "platform/sqlite/sqlite_tables.h"

#include "platform/csv_cell.h"
#include "platform/csv_reader.h"
#include "platform/log.h"

#include "SaveRecord.h"

#include <nlohmann/json.hpp>
#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

namespace pingxi {

namespace {

using Json = nlohmann::ordered_json;

// Caller texts beyond these are refused before they reach the store.
constexpr std::size_t max_name_bytes = 256;
constexpr std::size_t max_text_bytes = 1 << 20;

// Table names are values in these tables, never SQL identifiers; a row's
// cells are one JSON array.
constexpr std::string_view schema = R"(
CREATE TABLE IF NOT EXISTS store_table (name TEXT PRIMARY KEY, header TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS store_row (
    table_name TEXT NOT NULL,
    position INTEGER NOT NULL,
    cells TEXT NOT NULL,
    PRIMARY KEY (table_name, position));
CREATE TABLE IF NOT EXISTS store_source (name TEXT PRIMARY KEY, digest TEXT NOT NULL);
)";

// What a content file held when its table was seeded from it: BLAKE2b of its
// bytes, in hex. A table whose file says otherwise is seeded again.
std::string digest_of(std::string_view bytes)
{
    unsigned char hash[16];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr, 0);
    char hex[2 * sizeof hash + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return hex;
}

std::optional<std::string> read_bytes(const std::filesystem::path& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be read: " + std::generic_category().message(errno);
        return std::nullopt;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        error = path.string() + ": cannot be read";
        return std::nullopt;
    }
    return bytes;
}

std::string dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Empty when the name is acceptable, else what is wrong with it.
std::string check_name(std::string_view what, std::string_view name)
{
    if (name.empty())
        return std::string(what) + " is empty";
    if (name.size() > max_name_bytes)
        return std::string(what) + " is longer than " + std::to_string(max_name_bytes) + " bytes";
    return {};
}

std::string check_text(std::string_view what, std::string_view text)
{
    if (text.size() > max_text_bytes)
        return std::string(what) + " is larger than " + std::to_string(max_text_bytes) + " bytes";
    return {};
}

std::optional<Json> parse_record(std::string_view text, std::string& error)
{
    error = check_text("record", text);
    if (!error.empty())
        return std::nullopt;
    Json record = Json::parse(text.begin(), text.end(), nullptr, false);
    if (record.is_discarded() || !record.is_object()) {
        error = "record is not a JSON object";
        return std::nullopt;
    }
    for (const auto& item : record.items()) {
        error = check_name("field name", item.key());
        if (error.empty() && item.value().is_structured())
            error = "field \"" + item.key() + "\" holds an array or object; a cell holds text or a number";
        if (!error.empty())
            return std::nullopt;
    }
    return record;
}

bool parse_header(const std::string& text, std::vector<std::string>& header)
{
    const Json fields = Json::parse(text, nullptr, false);
    if (fields.is_discarded() || !fields.is_array())
        return false;
    header.clear();
    for (const auto& field : fields)
        header.push_back(field.is_string() ? field.get<std::string>() : dump(field));
    return true;
}

// The JSON path of a row's cell, for SQLite's json functions.
std::string cell_path(std::size_t column) { return "$[" + std::to_string(column) + "]"; }

void put_cell(Json& row, std::size_t column, const Json& value)
{
    while (row.size() <= column)
        row.push_back("");
    row[column] = value;
}

sqlite::Statement& fresh(sqlite::Statement& statement)
{
    statement.reset();
    return statement;
}

// Steps a query of (position, cells) to its end, handing each row to `take`;
// false, with `error` set, when the read was cut short.
template <typename Take>
bool each_row(sqlite::Statement& query, const sqlite::Database& db, Take&& take, std::string& error)
{
    while (query.step_row())
        take(query.column_int(0), query.column_text(1));
    const bool failed = query.failed();
    if (failed)
        error = "storage error: " + db.last_error();
    query.reset();
    return !failed;
}

// Rolls back unless committed, so that a failed write leaves the store as it was.
class Transaction {
public:
    explicit Transaction(sqlite::Database& db) : db_(db), open_(db.exec("BEGIN IMMEDIATE")) {}
    ~Transaction()
    {
        if (open_)
            db_.exec("ROLLBACK");
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool is_open() const { return open_; }
    bool commit()
    {
        if (!open_ || !db_.exec("COMMIT"))
            return false;
        open_ = false;
        return true;
    }

private:
    sqlite::Database& db_;
    bool open_;
};

} // namespace

SqliteTables::SqliteTables(sqlite::Database db, Log& log)
    : RemoteTables(log)
    , db_(std::move(db))
    , select_header_(db_.prepare("SELECT header FROM store_table WHERE name = ?1"))
    , upsert_header_(db_.prepare("INSERT INTO store_table (name, header) VALUES (?1, ?2) "
                                 "ON CONFLICT (name) DO UPDATE SET header = excluded.header"))
    , select_rows_(db_.prepare("SELECT position, cells FROM store_row WHERE table_name = ?1 ORDER BY position"))
    , select_matching_(db_.prepare("SELECT position, cells FROM store_row WHERE table_name = ?1 "
                                   "AND json_type(cells, ?2) IN ('text', 'integer', 'real') "
                                   "AND CAST(json_extract(cells, ?2) AS TEXT) = ?3 ORDER BY position"))
    , insert_row_(db_.prepare("INSERT INTO store_row (table_name, position, cells) "
                              "SELECT ?1, COALESCE(MAX(position), -1) + 1, ?2 FROM store_row WHERE table_name = ?1"))
    , update_row_(db_.prepare("UPDATE store_row SET cells = ?3 WHERE table_name = ?1 AND position = ?2"))
    , delete_rows_(db_.prepare("DELETE FROM store_row WHERE table_name = ?1"))
    , select_source_(db_.prepare("SELECT digest FROM store_source WHERE name = ?1"))
    , upsert_source_(db_.prepare("INSERT INTO store_source (name, digest) VALUES (?1, ?2) "
                                 "ON CONFLICT (name) DO UPDATE SET digest = excluded.digest"))
    , accounts_(db_)
{
    hasher_ = std::thread([this] { hash_passwords(); });
}

SqliteTables::~SqliteTables()
{
    {
        std::lock_guard lock(work_mutex_);
        stopping_ = true;
        to_hash_.clear();
    }
    work_arrived_.notify_all();
    hasher_.join();
}

std::unique_ptr<SqliteTables> SqliteTables::open(const std::filesystem::path& database,
    const std::filesystem::path& content_dir, Log& log, std::string* why)
{
    const std::string location = database.string();
    if (location != ":memory:" && database.has_parent_path()) {
        // A folder that cannot be made shows up as the open failure below.
        std::error_code ignored;
        std::filesystem::create_directories(database.parent_path(), ignored);
    }
    std::string error;
    bool damaged = false;
    std::unique_ptr<SqliteTables> tables = try_open(location, log, error, damaged);
    if (!tables && damaged) {
        // Set aside, not deleted: in this mode it holds the accounts and their save rows.
        std::error_code failed;
        const std::filesystem::path moved = sqlite::set_aside(database, failed);
        if (failed) {
            error += "; it cannot be moved aside: " + failed.message();
        } else {
            log.warning("table store " + location + " cannot be used (" + error + "); moved it to " + moved.string()
                + ", with the accounts and save rows it held, and started a fresh store");
            tables = try_open(location, log, error, damaged);
        }
    }
    if (!tables) {
        error = "table store " + location + " cannot be used: " + error;
        log.error(error);
        if (why)
            *why = error;
        return nullptr;
    }
    tables->seed(content_dir);
    return tables;
}

std::unique_ptr<SqliteTables> SqliteTables::try_open(const std::string& location, Log& log, std::string& error, bool& damaged)
{
    damaged = false;
    std::error_code ignored;
    if (location != ":memory:" && std::filesystem::is_directory(location, ignored)) {
        damaged = true;
        error = "it is a folder, not a file";
        return nullptr;
    }
    sqlite::Database db = sqlite::Database::open(location, error);
    if (!db.is_open())
        return nullptr;
    const auto failed = [&db, &error, &damaged](bool held_tables) {
        const int code = sqlite3_errcode(db.handle()) & 0xff;
        // A database that held tables and refuses ours is of another shape.
        damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT || (held_tables && code == SQLITE_ERROR);
        error = code == SQLITE_OK ? "it cannot be read as a store" : db.last_error();
        if (held_tables && code == SQLITE_ERROR)
            error = "it is a database of another shape (" + error + ")";
        return nullptr;
    };
    sqlite::Statement check = db.prepare("PRAGMA quick_check");
    if (!check.ok() || !check.step_row())
        return failed(false);
    if (std::string verdict = check.column_text(0); verdict != "ok") {
        damaged = true;
        error = verdict;
        return nullptr;
    }
    check = {};
    sqlite::Statement count = db.prepare("SELECT count(*) FROM sqlite_schema");
    const bool held_tables = count.step_row() && count.column_int(0) > 0;
    count = {};
    // A new file's tables are made in one transaction: one wait on the disk,
    // not one for each table. A failure closes the file, which takes it back.
    if (!(db.exec("BEGIN IMMEDIATE") && db.exec(schema) && db.exec(SqliteAccounts::schema) && db.exec("COMMIT")))
        return failed(held_tables);
    std::unique_ptr<SqliteTables> tables(new SqliteTables(std::move(db), log));
    if (!tables->prepared()) {
        // Our tables stand, but not as ours: another program's, or an older shape.
        damaged = true;
        const std::string detail = tables->db_.last_error();
        error = "it is a database of another shape" + (detail == "not an error" ? std::string() : " (" + detail + ")");
        return nullptr;
    }
    return tables;
}

bool SqliteTables::prepared() const
{
    return select_header_.ok() && upsert_header_.ok() && select_rows_.ok() && select_matching_.ok() && insert_row_.ok()
        && update_row_.ok() && delete_rows_.ok() && select_source_.ok() && upsert_source_.ok() && accounts_.ready();
}

void SqliteTables::seed(const std::filesystem::path& content_dir)
{
    const auto folder = content_dir / "tables";
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code ignored;
        if (entry->is_regular_file(ignored) && entry->path().extension() == ".csv")
            files.push_back(entry->path());
    }
    if (error)
        log().warning("content tables in " + folder.string() + " cannot be listed: " + error.message());
    std::sort(files.begin(), files.end());

    // A first run stores every table in one transaction, so that it waits on
    // the disk once; each table in a savepoint of it, so that one that cannot
    // be stored leaves the others. A table is stored again when its file has
    // changed since, so that an author's edit shows at the next start; a start
    // with every table stored as its file holds it writes nothing.
    std::optional<Transaction> seeding;
    std::vector<std::string> stored_tables;
    for (const auto& file : files) {
        const std::string name = file.stem().string();
        std::string problem;
        const std::optional<std::string> bytes = read_bytes(file, problem);
        if (!bytes) {
            log().error(problem + " (content table " + name + " left as it was)");
            continue;
        }
        const std::string digest = digest_of(*bytes);
        Header stored;
        const Lookup lookup = read_header(name, stored);
        if (lookup == Lookup::failed) {
            log().error("content table " + name + " cannot be looked up: " + db_.last_error());
            continue;
        }
        if (lookup == Lookup::found && stored_digest(name) == digest)
            continue;
        const CsvResult csv = CsvReader::read_text(*bytes, file.string());
        if (!csv.table) {
            log().error(csv.error + " (content table " + name + " left as it was)");
            continue;
        }
        if (!seeding && !seeding.emplace(db_).is_open()) {
            log().error("content tables cannot be seeded: " + db_.last_error());
            return;
        }
        if (problem = write_table(name, *csv.table); problem.empty() && !fresh(upsert_source_).bind(1, name).bind(2, digest).run())
            problem = "storage error: " + db_.last_error();
        if (!problem.empty())
            log().error("content table " + name + " not replaced: " + problem);
        else
            stored_tables.push_back(name + (lookup == Lookup::found ? " stored again, its file changed: " : " loaded from ") + file.string());
    }
    if (stored_tables.empty())
        return;
    if (!seeding->commit()) {
        log().error("content tables cannot be seeded: " + db_.last_error());
        return;
    }
    for (const std::string& stored : stored_tables)
        log().info("content table " + stored);
}

std::optional<std::string> SqliteTables::stored_digest(std::string_view table)
{
    fresh(select_source_).bind(1, table);
    std::optional<std::string> digest;
    if (select_source_.step_row())
        digest = select_source_.column_text(0);
    select_source_.reset();
    return digest;
}

SqliteTables::Lookup SqliteTables::read_header(std::string_view table, Header& header)
{
    fresh(select_header_).bind(1, table);
    Lookup lookup = Lookup::absent;
    if (select_header_.step_row())
        lookup = parse_header(select_header_.column_text(0), header) ? Lookup::found : Lookup::failed;
    else if (select_header_.failed())
        lookup = Lookup::failed;
    select_header_.reset();
    return lookup;
}

bool SqliteTables::write_header(std::string_view table, const Header& header)
{
    return fresh(upsert_header_).bind(1, table).bind(2, dump(Json(header))).run();
}

bool SqliteTables::insert_row(std::string_view table, const std::string& cells)
{
    return fresh(insert_row_).bind(1, table).bind(2, cells).run();
}

void SqliteTables::get_table(std::string_view table) { read_rows(QueryKind::get_table, table, nullptr); }

void SqliteTables::get_objects(std::string_view table, std::string_view field, std::string_view value)
{
    const Match match{field, value};
    read_rows(QueryKind::get_objects, table, &match);
}

void SqliteTables::read_rows(QueryKind kind, std::string_view table, const Match* match)
{
    std::string error = request_error(table, match);
    if (error.empty() && table == account_data_table && match
        && (match->field != account_data_owner || match->value != *session_))
        error = "only the session account's own row may be read";
    Header header;
    const bool needs_header = match || table == account_data_table;
    if (error.empty() && needs_header && read_header(table, header) == Lookup::failed)
        error = "storage error: " + db_.last_error();

    // An absent table reads as one without rows, like a field that no row has.
    std::string payload = "[";
    const auto append = [&](std::int64_t, const std::string& cells) {
        if (!visible(table, header, cells))
            return;
        payload += payload.size() > 1 ? "," : "";
        payload += cells;
    };
    if (error.empty() && !match) {
        each_row(fresh(select_rows_).bind(1, table), db_, append, error);
    } else if (error.empty()) {
        const auto column = std::find(header.begin(), header.end(), match->field);
        if (column != header.end()) {
            auto& query = fresh(select_matching_)
                              .bind(1, table)
                              .bind(2, cell_path(static_cast<std::size_t>(column - header.begin())))
                              .bind(3, match->value);
            each_row(query, db_, append, error);
        }
    }
    if (!error.empty()) {
        post_failure(kind, table, error);
        return;
    }
    post({kind, std::string(table), payload + "]"});
}

std::string SqliteTables::request_error(std::string_view table, const Match* match) const
{
    std::string error = check_name("table name", table);
    if (error.empty() && match)
        error = check_name("field name", match->field);
    if (error.empty() && match)
        error = check_text("value", match->value);
    if (error.empty())
        error = access_error(table);
    return error;
}

std::string SqliteTables::access_error(std::string_view table) const
{
    if (table == account_table)
        return "the table is kept by the store: use the account operations";
    if (table == account_data_table && !session_)
        return "no session: log in first";
    return {};
}

bool SqliteTables::visible(std::string_view table, const Header& header, const std::string& cells) const
{
    if (table != account_data_table)
        return true;
    const auto owner = std::find(header.begin(), header.end(), account_data_owner);
    if (owner == header.end() || !session_)
        return false;
    const auto column = static_cast<std::size_t>(owner - header.begin());
    const Json row = Json::parse(cells, nullptr, false);
    return row.is_array() && column < row.size() && row[column].is_string() && row[column].get<std::string>() == *session_;
}

void SqliteTables::create_object(std::string_view table, std::string_view record_json)
{
    write_record(QueryKind::create_object, table, record_json, nullptr);
}

void SqliteTables::update_objects(std::string_view table, std::string_view field, std::string_view value,
    std::string_view record_json)
{
    const Match match{field, value};
    write_record(QueryKind::update_objects, table, record_json, &match);
}

void SqliteTables::write_record(QueryKind kind, std::string_view table, std::string_view record_json, const Match* match)
{
    std::string error = request_error(table, match);
    std::optional<Json> record;
    if (error.empty())
        record = parse_record(record_json, error);
    const bool save_row = table == account_data_table;
    std::optional<Json> sent_row;
    if (error.empty() && save_row) {
        // The save row names its account; a write may neither name another
        // account nor reach rows by anything but the session's own name.
        const auto owner = record->find(account_data_owner);
        const bool own_record = owner != record->end() && owner->is_string() && *owner == *session_;
        const bool own_rows = !match || (match->field == account_data_owner && match->value == *session_);
        if (!own_record || !own_rows)
            error = "only the session account's own row may be written";
        else if (record_json.size() > tables::SaveRecord::largest_body)
            error = "a save record is at most " + std::to_string(tables::SaveRecord::largest_body) + " bytes";
        else
            sent_row = tables::SaveRecord::row_of(*record, error);
    }
    if (sent_row) {
        // The row is written whole, in the service's column order; a create
        // finds the account's own row, which only an update may change.
        Json full = Json::object();
        for (std::size_t i = 0; i < tables::SaveRecord::columns().size(); ++i)
            full[tables::SaveRecord::columns()[i]] = (*sent_row)[i];
        record = std::move(full);
    }
    const Match own_row{account_data_owner, session_ ? std::string_view(*session_) : std::string_view()};
    const Match* rows_to_write = sent_row ? &own_row : match;
    if (!error.empty()) {
        post_failure(kind, table, error);
        return;
    }

    Transaction transaction(db_);
    Header header;
    const Lookup lookup = transaction.is_open() ? read_header(table, header) : Lookup::failed;
    if (lookup == Lookup::failed) {
        post_failure(kind, table, "storage error: " + db_.last_error());
        return;
    }

    struct StoredRow {
        std::int64_t position;
        Json cells;
    };
    std::vector<StoredRow> matching;
    bool damaged = false;
    const auto match_column
        = rows_to_write ? std::find(header.begin(), header.end(), rows_to_write->field) : header.end();
    if (match_column != header.end()) {
        const auto keep = [&](std::int64_t position, const std::string& cells) {
            Json parsed = Json::parse(cells, nullptr, false);
            damaged = damaged || !parsed.is_array();
            matching.push_back({position, std::move(parsed)});
        };
        auto& query = fresh(select_matching_)
                          .bind(1, table)
                          .bind(2, cell_path(static_cast<std::size_t>(match_column - header.begin())))
                          .bind(3, rows_to_write->value);
        if (!each_row(query, db_, keep, error)) {
            post_failure(kind, table, error);
            return;
        }
    }
    if (damaged) {
        post_failure(kind, table, "a stored row is damaged");
        return;
    }
    if (sent_row && !match && !matching.empty()) {
        post_failure(kind, table, "the account has its save row; update it");
        return;
    }

    // A field without a column yet gets one at the end of the header.
    const std::size_t width = header.size();
    std::vector<std::pair<std::size_t, Json>> cells;
    for (const auto& item : record->items()) {
        auto at = static_cast<std::size_t>(std::find(header.begin(), header.end(), item.key()) - header.begin());
        if (at == header.size())
            header.push_back(item.key());
        cells.emplace_back(at, item.value());
    }
    bool stored = (lookup == Lookup::found && header.size() == width) || write_header(table, header);

    Json written = Json::array();
    if (matching.empty())
        matching.push_back({-1, Json::array()});
    for (auto& row : matching) {
        if (sent_row) {
            // A save row's progress cells only grow: a device behind another cannot undo its progress.
            Json stored = Json::array();
            for (const auto& [column, value] : cells)
                stored.push_back(column < row.cells.size() ? row.cells[column] : Json(0));
            const Json merged = tables::SaveRecord::merged(stored, *sent_row);
            for (std::size_t i = 0; i < cells.size(); ++i)
                put_cell(row.cells, cells[i].first, merged[i]);
        } else {
            for (const auto& [column, value] : cells)
                put_cell(row.cells, column, value);
        }
        if (row.position < 0)
            stored = stored && insert_row(table, dump(row.cells));
        else
            stored = stored
                && fresh(update_row_).bind(1, table).bind(2, row.position).bind(3, dump(row.cells)).run();
        written.push_back(std::move(row.cells));
    }
    if (!stored || !transaction.commit()) {
        post_failure(kind, table, "storage error: " + db_.last_error());
        return;
    }
    post({kind, std::string(table), dump(written)});
}

void SqliteTables::account_exists(std::string_view name)
{
    constexpr QueryKind kind = QueryKind::account_exists;
    const std::string account = account_name(name);
    const std::string error = check_name("account name", account);
    const SqliteAccounts::Outcome outcome = error.empty() ? accounts_.exists(account) : SqliteAccounts::Outcome::failed;
    if (outcome == SqliteAccounts::Outcome::failed) {
        post_failure(kind, account_table, error.empty() ? "storage error: " + db_.last_error() : error);
        return;
    }
    post({kind, std::string(account_table), dump(Json{{"name", account}, {"exists", outcome == SqliteAccounts::Outcome::yes}})});
}

void SqliteTables::register_account(std::string_view name, std::string_view password)
{
    PasswordWork work;
    work.kind = QueryKind::register_account;
    work.name = account_name(name);
    work.password = password;
    work.error = check_name("account name", work.name);
    if (work.error.empty())
        work.error = check_name("password", password);
    queue(std::move(work));
}

void SqliteTables::login(std::string_view name, std::string_view password)
{
    PasswordWork work;
    work.name = account_name(name);
    work.password = password;
    // A new attempt ends the old session, whatever its outcome.
    session_.reset();
    // A bad name is answered like an unknown one.
    if (!check_name("account name", work.name).empty()) {
        work.error = "invalid credentials";
    } else if (auto stored = accounts_.stored_hash(work.name)) {
        work.stored = std::move(*stored);
    } else {
        post_failure(QueryKind::login, account_table, "storage error: " + db_.last_error());
        return;
    }
    queue(std::move(work));
}

void SqliteTables::queue(PasswordWork work)
{
    work.attempt = ++attempts_;
    {
        std::lock_guard lock(work_mutex_);
        to_hash_.push_back(std::move(work));
    }
    work_arrived_.notify_one();
}

void SqliteTables::hash_passwords()
{
    for (;;) {
        PasswordWork work;
        {
            std::unique_lock lock(work_mutex_);
            work_arrived_.wait(lock, [this] { return stopping_ || !to_hash_.empty(); });
            if (stopping_)
                return;
            work = std::move(to_hash_.front());
            to_hash_.pop_front();
            hashing_ = true;
        }
        if (work.error.empty() && work.kind == QueryKind::register_account)
            work.hashed = SqliteAccounts::hash(work.password);
        else if (work.error.empty())
            work.matched = SqliteAccounts::matches(work.stored, work.password);
        work.password.clear();
        std::lock_guard lock(work_mutex_);
        hashed_.push_back(std::move(work));
        hashing_ = false;
    }
}

bool SqliteTables::busy() const
{
    std::lock_guard lock(work_mutex_);
    return hashing_ || !to_hash_.empty();
}

void SqliteTables::collect()
{
    std::vector<PasswordWork> done;
    {
        std::lock_guard lock(work_mutex_);
        done.swap(hashed_);
    }
    for (auto& work : done)
        finish(work);
}

void SqliteTables::finish(PasswordWork& work)
{
    const bool latest = work.attempt == attempts_;
    std::string error = work.error;
    if (work.kind == QueryKind::login) {
        Json answer{{"name", work.name}, {"accepted", error.empty() && work.matched}};
        if (answer["accepted"] == true && latest)
            session_ = work.name;
        else if (answer["accepted"] == false)
            answer["error"] = "invalid credentials";
        post({QueryKind::login, std::string(account_table), dump(answer)});
        return;
    }
    if (error.empty() && !work.hashed) {
        post_failure(QueryKind::register_account, account_table, "the password cannot be hashed (out of memory)");
        return;
    }
    if (error.empty()) {
        switch (accounts_.add(work.name, *work.hashed)) {
        case SqliteAccounts::Outcome::yes:
            // The new account's empty save is created next, under this session.
            if (latest)
                session_ = work.name;
            break;
        case SqliteAccounts::Outcome::no: error = "name taken"; break;
        case SqliteAccounts::Outcome::failed:
            post_failure(QueryKind::register_account, account_table, "storage error: " + db_.last_error());
            return;
        }
    }
    Json answer{{"name", work.name}, {"registered", error.empty()}};
    if (!error.empty())
        answer["error"] = error;
    post({QueryKind::register_account, std::string(account_table), dump(answer)});
}

bool SqliteTables::replace_table(std::string_view name, const CsvTable& table)
{
    std::string error = check_name("table name", name);
    if (error.empty()) {
        Transaction transaction(db_);
        if (!transaction.is_open())
            error = "storage error: " + db_.last_error();
        else if (error = write_table(name, table); error.empty() && !transaction.commit())
            error = "storage error: " + db_.last_error();
    }
    if (!error.empty())
        log().error("content table " + std::string(name) + " not replaced: " + error);
    return error.empty();
}

std::string SqliteTables::write_table(std::string_view name, const CsvTable& table)
{
    if (!db_.exec("SAVEPOINT table_write"))
        return "storage error: " + db_.last_error();
    bool stored = write_header(name, table.header) && fresh(delete_rows_).bind(1, name).run();
    for (auto row = table.rows.begin(); stored && row != table.rows.end(); ++row) {
        Json cells = Json::array();
        for (const auto& cell : *row)
            cells.push_back(csv_cell(cell));
        stored = insert_row(name, dump(cells));
    }
    if (stored && db_.exec("RELEASE table_write"))
        return {};
    const std::string error = "storage error: " + db_.last_error();
    db_.exec("ROLLBACK TO table_write");
    db_.exec("RELEASE table_write");
    return error;
}

} // namespace pingxi
