// What an operator runs beside the service: /metrics for a scraper, on the
// API's port or a port of its own, and an online backup of the SQLite file.
#include "api_client.h"
#include "raw_connection.h"
#include "service_process.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <regex>
#include <thread>

namespace pingxi::tables::testing {
namespace {

using namespace std::chrono_literals;

// Returns the raw answer, status line and headers included, so callers can test how it starts.
// Asking for Connection: close lets read_all return when the service closes, not after the full
// five seconds.
std::string get_text(int port, const std::string& path)
{
    RawConnection connection(port);
    connection.send("GET " + path + " HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    return connection.read_all(5s);
}

class OperatorTest : public ::testing::Test {
protected:
    // The service and the backup command are both given this path, so they work on the same file.
    std::filesystem::path database() const { return folder_.path() / "tables.db"; }
    // A member of the fixture, so it outlives the ServiceProcess each test makes as a local: the
    // service has stopped before the folder object goes.
    pingxi::testing::TempDir folder_;
};

TEST_F(OperatorTest, MetricsCountRequestsSavesLoginsAndConnections)
{
    ServiceProcess service({"--db", database().string()});
    ApiClient api(service.port());
    const std::string token = api.register_account("counted", "pw");
    ASSERT_EQ(api.post(ApiClient::rows_path("AccountData"), Json{{"Account", "counted"}, {"MPX01", 1}}, token).status, 201);
    EXPECT_EQ(api.post("/v1/sessions", {{"name", "counted"}, {"password", "wrong"}}).status, 401);
    // With the wrong password above this makes two requests on /v1/sessions: the duration count
    // below is 2, with one login and one refusal. Registering gave a token too, but is not
    // expected among the logins.
    EXPECT_EQ(api.post("/v1/sessions", {{"name", "counted"}, {"password", "pw"}}).status, 200);
    EXPECT_EQ(api.get("/health").status, 200);
    // The expected label is the route pattern with {name} in it, not the name asked for, so asking
    // for many names does not make many series.
    EXPECT_EQ(api.get("/v1/accounts/someone").status, 200);

    const std::string text = get_text(service.port(), "/metrics");
    ASSERT_TRUE(text.starts_with("HTTP/1.1 200")) << text;
    EXPECT_NE(text.find("Content-Type: text/plain; version=0.0.4"), std::string::npos) << text;
    // Regular expressions, hence the escaped braces and plus sign. Open connections is a range,
    // not a fixed number, since the scrape itself comes over a connection.
    const char* lines[] = {
        R"(pingxi_http_requests_total\{route="/health",status="200"\} 1)",
        R"(pingxi_http_requests_total\{route="/v1/accounts/\{name\}",status="200"\} 1)",
        R"(pingxi_http_request_duration_seconds_count\{route="/v1/sessions"\} 2)",
        R"(pingxi_http_request_duration_seconds_bucket\{route="/health",le="\+Inf"\} 1)",
        R"(pingxi_saves_total 1)",
        R"(pingxi_logins_total 1)",
        R"(pingxi_logins_refused_total 1)",
        R"(pingxi_storage_errors_total 0)",
        R"(pingxi_open_connections [1-9])",
        R"(pingxi_hash_queue_depth 0)",
        R"(pingxi_slowed_addresses 0)",
        R"(# TYPE pingxi_http_request_duration_seconds histogram)",
    };
    // The newlines around each pattern make it match a whole line: a saves total of 10 would not
    // pass for 1.
    for (const char* line : lines)
        EXPECT_TRUE(std::regex_search(text, std::regex(std::string("\n") + line + "\n"))) << line << "\n" << text;
}

TEST_F(OperatorTest, MetricsCanHaveALoopbackPortOfTheirOwn)
{
    // Port 0 leaves the choice to the system, so the test has to read the port from the log. The
    // constructor waits only for the "listening on" line, so the metrics line must be in the log
    // by then.
    ServiceProcess service({"--db", database().string(), "--metrics-port", "0"});
    std::smatch found;
    const std::string log = service.log();
    ASSERT_TRUE(std::regex_search(log, found, std::regex(R"(metrics on http://127\.0\.0\.1:(\d+)/metrics)"))) << log;
    const int port = std::stoi(found[1]);
    EXPECT_TRUE(get_text(port, "/metrics").starts_with("HTTP/1.1 200"));
    // The separation is checked both ways: the metrics port serves no API route, and the API's
    // port no longer serves metrics.
    EXPECT_TRUE(get_text(port, "/health").starts_with("HTTP/1.1 404"));
    EXPECT_TRUE(get_text(service.port(), "/metrics").starts_with("HTTP/1.1 404")) << "still on the API's port";
}

TEST_F(OperatorTest, BackupCopiesTheDatabaseWhileTheServiceWrites)
{
    ServiceProcess service({"--db", database().string()});
    ApiClient api(service.port());
    const std::string token = api.register_account("saver", "pw");
    const std::string own = ApiClient::rows_path("AccountData", "Account", "saver");
    std::atomic<bool> saving = true;
    std::atomic<int> saves = 0;
    std::thread writer([&] {
        ApiClient client(service.port());
        // Only this thread changes saves, and only a 200 adds one, so MPX01 goes up by one with
        // each accepted save: after three of them the next writes 4.
        while (saving)
            saves += client.put(own, Json{{"Account", "saver"}, {"MPX01", saves + 1}}, token).status == 200;
    });
    // Lets the writer get going, so that the backup runs among saves.
    std::this_thread::sleep_for(100ms);
    const auto copy = folder_.path() / "copy.db";
    const CommandResult made = run_program({"backup", copy.string(), "--db", database().string()});
    // The writer is stopped and joined before the first ASSERT after it started. A failed ASSERT
    // returns from the test, and destroying a thread that is still joinable ends the whole
    // process.
    saving = false;
    writer.join();
    ASSERT_EQ(made.exit_code, 0) << made.err;
    EXPECT_GT(saves.load(), 0);
    // Compared for equality, so a bit for the group or for others fails the test as much as a
    // missing owner bit.
    EXPECT_EQ(std::filesystem::status(copy).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* query = nullptr;
    // The account was registered before the backup began, so the copy must hold it exactly once.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM account WHERE name = 'saver'", -1, &query, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(query, 0), 1);
    sqlite3_finalize(query);
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &query, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
    // The text belongs to the statement, so it is compared before the statement is finalized.
    // SQLite gives the single row "ok" when it finds no damage.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)), "ok");
    sqlite3_finalize(query);
    sqlite3_close(db);

    struct Case {
        const char* why;
        std::vector<std::string> args;
        const char* error;
    };
    // The first case needs the copy made above to be there already. Each error is only a piece of
    // the expected stderr text.
    const Case refused[] = {
        {"a file that exists", {"backup", copy.string(), "--db", database().string()}, "exists already"},
        {"no database", {"backup", (folder_.path() / "other.db").string(), "--db", (folder_.path() / "none.db").string()},
            "no database"},
        {"PostgreSQL", {"backup", (folder_.path() / "pg.db").string(), "--pg", "dbname=x"}, "pg_dump"},
    };
    for (const auto& c : refused) {
        const CommandResult result = run_program(c.args);
        // Exactly 1 means the program itself refused: run_program gives -1 when it could not start
        // it, and 128 or more when a signal ended it.
        EXPECT_EQ(result.exit_code, 1) << c.why;
        EXPECT_NE(result.err.find(c.error), std::string::npos) << c.why << ": " << result.err;
    }
}

} // namespace
} // namespace pingxi::tables::testing
