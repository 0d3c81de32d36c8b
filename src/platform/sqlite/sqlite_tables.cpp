/*
 * Runs the table service inside the process, passing requests straight to its API object instead
 * of over a network. Opening checks the database file, migrates or sets it aside where needed, and
 * seeds content tables from CSV files. Ordinary requests are answered within send(); logins and
 * registrations go to a worker thread, and collect() delivers their answers. The work queues are
 * shared under work_mutex_, while the session token, device cookie and attempt counter belong to
 * the thread that calls send() and collect().
 */
#include "platform/sqlite/sqlite_tables.h"

#include "platform/csv_cell.h"
#include "platform/csv_reader.h"
#include "platform/log.h"
#include "platform/sqlite/sqlite_db.h"
#include "platform/sqlite/store_layout.h"

#include "AccountService.h"
#include "HttpApi.h"
#include "PasswordHasher.h"
#include "RequestHead.h"
#include "SessionTable.h"
#include "Settings.h"
#include "SqliteStore.h"
#include "TableName.h"

#include <httplib.h>
#include <sodium.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

namespace pingxi {

namespace {

using tables::Json;

// The client address the service's per-address limits see.
constexpr const char* in_process_address = "in-process";

// The content files' digests, beside the service's tables in the same file.
constexpr const char* sources_schema = "CREATE TABLE IF NOT EXISTS store_source (name TEXT PRIMARY KEY, digest TEXT NOT NULL)";

// What a content file held when its table was seeded from it: BLAKE2b of its
// bytes, in hex. A table whose file says otherwise is seeded again.
std::string digest_of(std::string_view bytes)
{
    // 16 bytes of hash become 32 hex digits, and the extra byte holds the terminator.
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

// A folder of its own for a store that lives only as long as it is open.
class PassingFolder {
public:
    explicit PassingFolder(std::string& error)
    {
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable string.
        // On failure path_ stays empty, which the owner tests for and the destructor takes as
        // nothing to remove.
        std::string pattern = (std::filesystem::temp_directory_path() / "pingxi-tables.XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
        else
            error = "no folder for it can be made: " + std::generic_category().message(errno);
    }
    ~PassingFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    PassingFolder(const PassingFolder&) = delete;
    PassingFolder& operator=(const PassingFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace

// The service's parts as its program puts them together, without the HTTP
// server: the store, the password hasher, the sessions, the accounts and the
// request handling with the access rules of each table.
struct SqliteTables::Service {
    // Members are built in the order of their declaration, not of this list. The digest connection
    // is opened in the body, once the store has opened the same file. A constructor has no return
    // value for a failure, so it throws, and try_open() turns that into a message.
    Service(const std::filesystem::path& file, Log& log)
        // The frame loop and the password thread read at once.
        : store(file, 2)
        , hasher(defaults.hash_cost, 1)
        , sessions(store, std::chrono::hours(defaults.session_hours))
        , accounts(store, hasher, sessions)
        , api(store, accounts, sessions, log)
    {
        std::string error;
        sources = sqlite::Database::open(file.string(), error);
        if (!sources.is_open() || !sources.exec(sources_schema, &error))
            throw tables::StoreFailure("the content files' digests cannot be kept: " + error);
    }

    // Stands first because the hasher and the sessions are built from its values. The order below
    // matters as well: each part is handed parts declared above it, so those are constructed
    // earlier and destroyed later.
    const tables::Settings defaults;
    // The folder of a store that passes with it (":memory:"), removed after
    // everything in it is closed.
    std::unique_ptr<PassingFolder> folder;
    tables::SqliteStore store;
    sqlite::Database sources;
    tables::PasswordHasher hasher;
    tables::SessionTable sessions;
    tables::AccountService accounts;
    tables::HttpApi api;
};

SqliteTables::SqliteTables(std::unique_ptr<Service> service, Log& log)
    : TableServiceTables(log), service_(std::move(service))
{
    // Started in the body, when all members exist, because the thread uses the mutex, the queues
    // and service_ at once.
    hasher_ = std::thread([this] { hash_passwords(); });
}

SqliteTables::~SqliteTables()
{
    {
        std::lock_guard lock(work_mutex_);
        // Set under the mutex so that the worker cannot miss it between testing its condition and
        // going to sleep. Queued work is dropped; the join waits only for a request already being
        // handled.
        stopping_ = true;
        to_hash_.clear();
    }
    work_arrived_.notify_all();
    hasher_.join();
    // Its token dies with this object: the session is closed, not left to expire.
    if (!token_.empty())
        close_session(token_);
}

std::unique_ptr<SqliteTables> SqliteTables::open(const std::filesystem::path& database,
    const std::filesystem::path& content_dir, Log& log, std::string* why)
{
    std::string error;
    std::unique_ptr<Service> service;
    // The store and the digest connection each open the database by path, and separate ":memory:"
    // connections would each get a database of their own. A real file in a temporary folder gives
    // them one to share.
    const bool passing = database == ":memory:";
    std::filesystem::path file = database;
    if (passing) {
        auto folder = std::make_unique<PassingFolder>(error);
        if (!folder->path().empty()) {
            file = folder->path() / "tables.db";
            bool damaged = false;
            // If this fails, the folder object still owns the folder and removes it on leaving the
            // block. On success the service takes it over.
            service = try_open(file, log, error, damaged);
            if (service)
                service->folder = std::move(folder);
        }
    } else {
        if (database.has_parent_path()) {
            // A folder that cannot be made shows up as the open failure below.
            std::error_code ignored;
            std::filesystem::create_directories(database.parent_path(), ignored);
        }
        bool damaged = false;
        service = try_open(file, log, error, damaged);
        // Only a file judged damaged is moved. After other failures, such as a failed migration or
        // an open that was refused, it stays where it is, because a fresh store in its place would
        // hide usable data.
        if (!service && damaged) {
            // Set aside, not deleted: it holds the accounts and their save rows.
            std::error_code failed;
            const std::filesystem::path moved = sqlite::set_aside(database, failed);
            if (failed) {
                error += "; it cannot be moved aside: " + failed.message();
            } else {
                log.warning("table store " + file.string() + " cannot be used (" + error + "); moved it to "
                    + moved.string() + ", with the accounts and save rows it held, and started a fresh store");
                service = try_open(file, log, error, damaged);
            }
        }
    }
    // After a successful second attempt, error may still hold the first one's text, so success is
    // judged by service alone.
    if (!service) {
        error = "table store " + database.string() + " cannot be used: " + error;
        log.error(error);
        if (why)
            *why = error;
        return nullptr;
    }
    std::unique_ptr<SqliteTables> tables(new SqliteTables(std::move(service), log));
    // Seeding reports its problems in the log and returns nothing: a bad content file does not
    // keep the store from opening.
    tables->seed(content_dir);
    return tables;
}

std::unique_ptr<SqliteTables::Service> SqliteTables::try_open(const std::filesystem::path& file, Log& log,
    std::string& error, bool& damaged)
{
    // Callers act on this flag by renaming the file, so it is set only where the content itself is
    // at fault, or a folder stands in the file's place.
    damaged = false;
    std::error_code ignored;
    if (std::filesystem::is_directory(file, ignored)) {
        damaged = true;
        error = "it is a folder, not a file";
        return nullptr;
    }
    StoreLayout::Kind kind = StoreLayout::Kind::service;
    {
        // This connection lives only inside the block, so it is closed before the migration or the
        // service opens the file.
        sqlite::Database db = sqlite::Database::open(file.string(), error);
        if (!db.is_open())
            return nullptr;
        sqlite::Statement check = db.prepare("PRAGMA quick_check");
        if (!check.ok() || !check.step_row()) {
            // The mask strips the extended part of the code. A code of SQLITE_OK means the check
            // gave no row without an error, and SQLite's own message would then say nothing
            // useful.
            const int code = sqlite3_errcode(db.handle()) & 0xff;
            damaged = code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
            error = code == SQLITE_OK ? "it cannot be read as a store" : db.last_error();
            return nullptr;
        }
        if (std::string verdict = check.column_text(0); verdict != "ok") {
            damaged = true;
            error = verdict;
            return nullptr;
        }
        // Ends the check's read before the layout is examined on the same connection.
        check = {};
        std::string detail;
        kind = StoreLayout::of(db, detail);
        if (kind == StoreLayout::Kind::other) {
            damaged = true;
            error = "it is a database of another shape (" + detail + ")";
            return nullptr;
        }
    }
    if (kind == StoreLayout::Kind::earlier) {
        // An empty string means success. On failure damaged is still false, so open() does not set
        // the file aside.
        if (const std::string failed = StoreLayout::migrate(file, log); !failed.empty()) {
            error = "it holds the in-process store's earlier layout, which cannot be moved into the table service's ("
                + failed + "); the file is left as it was";
            return nullptr;
        }
    }
    try {
        return std::make_unique<Service>(file, log);
    } catch (const std::exception& failure) {
        error = failure.what();
        return nullptr;
    }
}

void SqliteTables::seed(const std::filesystem::path& content_dir)
{
    const auto folder = content_dir / "tables";
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // A listing error ends the loop, but the files found so far are still seeded after the
    // warning.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code ignored;
        if (entry->is_regular_file(ignored) && entry->path().extension() == ".csv")
            files.push_back(entry->path());
    }
    if (error)
        log().warning("content tables in " + folder.string() + " cannot be listed: " + error.message());
    // Directory order is unspecified; sorting makes the seeding and its log lines come in the same
    // order at each start.
    std::sort(files.begin(), files.end());

    // A table is stored again when its file has changed since, so that an
    // author's edit shows at the next start; a start with every table stored
    // as its file holds it writes nothing.
    sqlite::Database& sources = service_->sources;
    for (const auto& file : files) {
        // The file name without its extension is the table name: "items.csv" fills "items".
        const std::string name = file.stem().string();
        std::string problem;
        const std::optional<std::string> bytes = read_bytes(file, problem);
        if (!bytes) {
            log().error(problem + " (content table " + name + " left as it was)");
            continue;
        }
        const std::string digest = digest_of(*bytes);
        bool stored = false;
        try {
            // A matching digest is not enough to skip a file, since the digest row could outlast
            // its table. The table must be there too.
            stored = service_->store.header(name).has_value();
        } catch (const tables::StoreFailure& failure) {
            log().error("content table " + name + " cannot be looked up: " + failure.what());
            continue;
        }
        sqlite::Statement source = sources.prepare("SELECT digest FROM store_source WHERE name = ?1");
        source.bind(1, name);
        if (stored && source.step_row() && source.column_text(0) == digest)
            continue;
        // Ends the read on this connection before the store writes through its own; an unfinished
        // one could hold a lock or an old snapshot.
        source = {};
        // Parses the bytes that were digested rather than reading the file again, so an edit in
        // between cannot pair one version's digest with another's rows.
        const CsvResult csv = CsvReader::read_text(*bytes, file.string());
        if (!csv.table) {
            log().error(csv.error + " (content table " + name + " left as it was)");
            continue;
        }
        // The digest is written only after the table is stored. If the replacement fails or the
        // process ends in between, the old digest no longer matches and the next start tries
        // again; the other order would make a stale table look current.
        if (!replace_table(name, *csv.table))
            continue;
        sqlite::Statement keep = sources.prepare("INSERT INTO store_source (name, digest) VALUES (?1, ?2) "
                                                 "ON CONFLICT (name) DO UPDATE SET digest = excluded.digest");
        if (!keep.bind(1, name).bind(2, digest).run())
            log().warning("content table " + name + ": the digest of its file cannot be kept (" + sources.last_error()
                + "); it is stored again at the next start");
        log().info("content table " + name + (stored ? " stored again, its file changed: " : " loaded from ") + file.string());
    }
}

// An empty error stands for success throughout: the name checks run first, and the rows are built
// only if none of them objected. The two account tables are refused, so a content file that bears
// their name cannot overwrite what players have stored.
bool SqliteTables::replace_table(std::string_view name, const CsvTable& table)
{
    std::string error;
    if (name.empty())
        error = "table name is empty";
    else if (!tables::valid_table_name(name))
        error = "bad table name: 1 to 256 bytes without control characters";
    else if (name == account_table || name == account_data_table)
        error = "it holds players' data, not content";
    if (error.empty()) {
        Json rows = Json::array();
        for (const auto& row : table.rows) {
            Json cells = Json::array();
            for (const auto& cell : row)
                cells.push_back(csv_cell(cell));
            rows.push_back(std::move(cells));
        }
        try {
            service_->store.replace_table(name, table.header, rows);
        } catch (const tables::StoreFailure& failure) {
            error = failure.what();
        }
    }
    if (!error.empty())
        log().error("content table " + std::string(name) + " not replaced: " + error);
    return error.empty();
}

// Called from both threads, so it takes the token and cookie as arguments instead of reading the
// members, which the worker must not touch.
SqliteTables::Reply SqliteTables::handle(const TableRequest& request, const std::string& token,
    const std::string& device_cookie) const
{
    // The request as the service's HTTP server hands it to the API.
    httplib::Headers headers{{"Content-Length", std::to_string(request.body.size())}};
    if (!request.body.empty())
        headers.emplace("Content-Type", "application/json");
    if (!token.empty())
        headers.emplace("Authorization", "Bearer " + token);
    if (!device_cookie.empty())
        headers.emplace("Cookie", device_cookie);
    httplib::Request http;
    std::size_t declared = 0;
    Reply reply;
    // A nonzero result is the HTTP status of a refusal. The API is then never reached, and the
    // reply carries only that status.
    if (const int refused = tables::RequestHead(request.method, request.target, std::move(headers))
                                .take(http, service_->defaults.max_body_bytes, declared)) {
        reply.status = refused;
        return reply;
    }
    http.body = request.body;
    http.remote_addr = in_process_address;
    httplib::Response response;
    service_->api.handle(http, response);
    reply.status = response.status;
    reply.body = std::move(response.body);
    // The value is read as a number of base 10, so "30" gives 30; text that does not begin with a
    // number gives 0.
    if (response.has_header("Retry-After"))
        reply.retry_after = std::strtol(response.get_header_value("Retry-After").c_str(), nullptr, 10);
    if (response.has_header("Set-Cookie")) {
        // Its name and value; the attributes after them are the service's business.
        const std::string line = response.get_header_value("Set-Cookie");
        // "id=abc; Path=/" is kept as "id=abc", the form a Cookie header takes. Without a
        // semicolon the whole line is kept.
        reply.device_cookie = line.substr(0, line.find(';'));
    }
    return reply;
}

void SqliteTables::send(TableRequest request)
{
    // Everything but a login or registration is handled and answered before send() returns.
    if (request.kind != QueryKind::login && request.kind != QueryKind::register_account) {
        answer(request, handle(request, token_, device_cookie_), true);
        return;
    }
    // A new attempt ends the old session, whatever its outcome.
    if (request.kind == QueryKind::login && !token_.empty()) {
        close_session(token_);
        token_.clear();
    }
    // The cookie is copied and the attempt numbered here, on the calling thread. Logins and
    // registrations share the counter, so either kind makes an earlier attempt outdated.
    PasswordWork work{std::move(request), device_cookie_, ++attempts_, {}};
    {
        std::lock_guard lock(work_mutex_);
        to_hash_.push_back(std::move(work));
    }
    work_arrived_.notify_one();
}

// Changes token_ and device_cookie_ without a lock, so it must run on the thread that calls send()
// and collect(), never on the worker.
void SqliteTables::answer(const TableRequest& request, const Reply& reply, bool latest)
{
    // The cookie is taken before the failure check, so one that comes with a refused or outdated
    // attempt is kept too.
    if (!reply.device_cookie.empty())
        device_cookie_ = reply.device_cookie;
    TableAnswer answered = read_table_answer(request, reply.status, reply.body, reply.retry_after);
    if (answered.failed) {
        post_failure(request.kind, request.table, answered.failure);
        return;
    }
    if (!answered.session_token.empty() && latest) {
        token_ = std::move(answered.session_token);
    } else if (!answered.session_token.empty()) {
        // A later attempt has been asked for: this one's session never holds.
        close_session(answered.session_token);
    }
    // An outdated attempt still gets its response posted; only its session is dropped.
    post(std::move(answered.response));
}

void SqliteTables::close_session(const std::string& token)
{
    try {
        service_->sessions.close(token);
    } catch (const tables::StoreFailure& failure) {
        // Left to expire; it opens nothing without its token, which is gone.
        log().warning(std::string("a session that ended cannot be closed in the store: ") + failure.what());
    }
}

void SqliteTables::hash_passwords()
{
    for (;;) {
        PasswordWork work;
        {
            std::unique_lock lock(work_mutex_);
            work_arrived_.wait(lock, [this] { return stopping_ || !to_hash_.empty(); });
            // Tested before the queue is touched, so a stop wins over waiting work.
            if (stopping_)
                return;
            work = std::move(to_hash_.front());
            to_hash_.pop_front();
            // Set under the same lock as the removal from the queue; otherwise busy() could find
            // an empty queue and no hashing while this request was under way.
            hashing_ = true;
        }
        // Runs without the lock, so send() and collect() need not wait for the slow hashing. The
        // empty token means the request goes out with no session.
        work.reply = handle(work.request, {}, work.device_cookie);
        // The password is not kept past its answer.
        work.request.body.clear();
        std::lock_guard lock(work_mutex_);
        // The result is stored before the lock is released with hashing_ cleared, so once busy()
        // turns false, finished work is already there for collect().
        hashed_.push_back(std::move(work));
        hashing_ = false;
    }
}

bool SqliteTables::busy() const
{
    std::lock_guard lock(work_mutex_);
    // False means that nothing is queued or in progress; finished answers may still be waiting for
    // collect().
    return hashing_ || !to_hash_.empty();
}

void SqliteTables::collect()
{
    std::vector<PasswordWork> done;
    {
        std::lock_guard lock(work_mutex_);
        // Takes the whole batch in one short lock and answers outside it, since answering may go
        // to the store to close a session.
        done.swap(hashed_);
    }
    // If a login was attempt 1 and a registration attempt 2 has been sent since, the login's reply
    // compares 1 with 2 and its session is closed instead of kept.
    for (auto& work : done)
        answer(work.request, work.reply, work.attempt == attempts_);
}

} // namespace pingxi
