/*
 * Drives HttpTables through its public calls and checks both what goes over the wire and what
 * comes back. Requests go to a loopback server scripted by the test or, where PINGXI_TABLES_SERVER
 * is defined, to the service's own program run as a child process. An outcome arrives either as a
 * TableResponse handed to the fixture's subscriber during deliver(), or as a captured log line
 * holding " failed: ". The fixture's settle() calls deliver() until the expected number of
 * outcomes is in, and answer() and failure() build on it. A test therefore makes its request first
 * and asks for the outcome afterwards.
 */
#include "platform/curl/http_tables.h"
#include "platform/log.h"
#include "support/loopback_server.h"
#include "support/temp_dir.h"
#include "support/test_certificate.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

// posix_spawn() takes the child's environment as an argument; passing this one gives the service
// the same environment as the test.
extern char** environ;

namespace pingxi {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// Handlers run on the server's threads, so this touches only the response it is given.
void send(httplib::Response& res, int status, const json& body)
{
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

using testing::LoopbackServer;

// The subscriber made in connect() captures the fixture, and the counts rest on the fixture's log.
// Tests keep their clients in locals, which are destroyed before the fixture is.
class HttpTablesTest : public ::testing::Test {
protected:
    HttpTablesTest()
    {
        // Failures are provoked on purpose here, so they stay off stderr and are captured for
        // failures() and failure() to read.
        log.set_stderr(false);
        log.set_capture(true);
    }

    // The address given replaces whatever the options hold; the other options pass through
    // unchanged.
    std::unique_ptr<HttpTables> connect(std::string address, HttpTables::Options options = {})
    {
        options.address = std::move(address);
        auto tables = std::make_unique<HttpTables>(std::move(options), log);
        tables->subscribe([this](const TableResponse& response) {
            // in_frame is true only around the deliver() call in settle(), so an answer handed
            // over from within a request call, or between frames, fails here.
            EXPECT_TRUE(in_frame) << "an answer arrived outside the frame loop's delivery";
            EXPECT_EQ(std::this_thread::get_id(), main_thread);
            responses.push_back(response);
        });
        return tables;
    }

    // Counts captured lines by the text " failed: ", so other log lines do not disturb settle().
    // Clearing the log sets the count back to zero.
    std::size_t failures() const
    {
        return static_cast<std::size_t>(
            std::count_if(log.lines().begin(), log.lines().end(), [](const auto& l) { return l.find(" failed: ") != std::string::npos; }));
    }

    // Runs frames until `count` more answers or failures have come.
    void settle(HttpTables& tables, std::size_t count = 1)
    {
        // Turns the relative count into a total: with one answer and one failure already held, a
        // count of 2 waits until there are four.
        count += responses.size() + failures();
        // The deadline turns a lost answer into a failed test instead of an endless loop.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (responses.size() + failures() < count && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(2ms);
            in_frame = true;
            tables.deliver();
            in_frame = false;
        }
        // The comparison is exact, so more outcomes than asked for fail as well. A failed ASSERT
        // leaves only this function, and the caller runs on, possibly with no responses.
        ASSERT_EQ(responses.size() + failures(), count);
    }

    // The payload of the one answer to the last request.
    json answer(HttpTables& tables)
    {
        // The request has been made by now, but its answer cannot be lost by clearing: the
        // subscriber is called only from the deliver() inside settle().
        responses.clear();
        log.clear();
        settle(tables);
        EXPECT_EQ(responses.size(), 1u) << log.lines().front();
        // When no answer came, a null value is returned, because back() on an empty vector is
        // undefined; the caller's own comparison then fails.
        return responses.empty() ? json() : json::parse(responses.back().payload);
    }

    // The logged failure of the last request, which no subscriber saw.
    std::string failure(HttpTables& tables)
    {
        responses.clear();
        log.clear();
        settle(tables);
        EXPECT_TRUE(responses.empty()) << responses.front().payload;
        // With nothing logged the result is an empty string, in which a caller's find() for the
        // expected text fails.
        return log.lines().empty() ? std::string() : log.lines().back();
    }

    Log log;
    // Answers in the order of delivery, from whichever clients connect() made; answer() and
    // failure() empty it, settle() alone does not.
    std::vector<TableResponse> responses;
    bool in_frame = false;
    // Taken when the fixture is built, on the thread that then runs the test body and calls
    // deliver().
    const std::thread::id main_thread = std::this_thread::get_id();
};

#ifdef PINGXI_TABLES_SERVER
// The table service's own program on a free loopback port, with the content
// imported by its admin command first; stopped with SIGTERM when it goes.
class RealService {
public:
    // The work sits in start() because the ASSERT macros return from their function, which a
    // constructor does not allow.
    explicit RealService(const std::map<std::string, std::vector<json>>& content) { start(content); }
    ~RealService()
    {
        // kill() with a pid of -1 would signal every process the user may signal, so a service
        // that was never spawned is skipped.
        if (pid_ > 0)
            ::kill(pid_, SIGTERM);
        // Waits for the exit, so the service is no longer running when dir_, with its database and
        // log, is destroyed after this body.
        finish(pid_);
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    // Imports every table, one finished run after another, into one database file, then serves
    // that file and waits until the service has logged its port.
    void start(const std::map<std::string, std::vector<json>>& content)
    {
        const std::string database = (dir_ / "tables.db").string();
        for (const auto& [name, rows] : content) {
            const auto csv = dir_ / (name + ".csv");
            {
                // The block closes the stream, which flushes the file before the import reads it.
                std::ofstream out(csv, std::ios::binary);
                // Every cell is quoted and its inner quotes doubled, so a\"b is written as
                // \"a\"\"b\" and commas stay inside their cell. Cells must be JSON strings:
                // get<std::string>() throws on a number, which is why the content writes its ids
                // as \"0\" and \"1\".
                for (const auto& row : rows)
                    for (std::size_t i = 0; i < row.size(); ++i)
                        out << '"' << std::regex_replace(row[i].get<std::string>(), std::regex("\""), "\"\"") << '"'
                            << (i + 1 < row.size() ? "," : "\r\n");
            }
            ASSERT_EQ(finish(spawn({"import", name, csv.string(), "--db", database})), 0) << log_text();
        }
        // Port 0 lets the system choose a free port, so runs side by side do not collide; the
        // number chosen is learned from the log.
        pid_ = spawn({"serve", "--db", database, "--port", "0", "--test-hash-cost"});
        const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+))");
        std::smatch found;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        // The match results point into this string, so it has to outlive them and stay unchanged
        // between the match and the reading of the port.
        std::string text;
        // waitpid() with WNOHANG gives 0 while the child runs, so a service that exits during
        // startup ends the wait at once instead of after 30 seconds.
        while (!std::regex_search(text = log_text(), found, listening) && std::chrono::steady_clock::now() < deadline
            && waitpid(pid_, nullptr, WNOHANG) == 0)
            std::this_thread::sleep_for(10ms);
        ASSERT_FALSE(found.empty()) << "the service did not start:\n" << text;
        port_ = std::stoi(found[1]);
    }

    // The program's stderr goes to one file for all its runs.
    pid_t spawn(std::vector<std::string> args)
    {
        // posix_spawn() does not search PATH, so the first argument doubles as the path of the
        // program to run.
        args.insert(args.begin(), PINGXI_TABLES_SERVER);
        // These pointers lead into the strings of args, so args must not change until
        // posix_spawn() has returned. The list is taken by value because argv needs writable
        // characters.
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // Appending keeps the messages of the earlier imports when the service starts, so
        // log_text() can show all of them when something fails.
        posix_spawn_file_actions_addopen(&actions, 2, (dir_ / "service.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        pid_t pid = -1;
        // posix_spawn() reports an error through its result and may leave the pid unspecified.
        // Setting it to -1 makes finish() return -1 and the destructor send no signal.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    // The program's exit code; a run that outlasts its time is killed and counts as -1.
    static int finish(pid_t pid)
    {
        // waitpid() takes -1 as any child and 0 as any child of the process group, so neither may
        // reach it.
        if (pid <= 0)
            return -1;
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                // SIGKILL cannot be caught or ignored, so this blocking wait ends soon; it also
                // collects the child, which would otherwise stay a zombie.
                waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(5ms);
        }
        // A run ended by a signal has no exit code and also gives -1, so a crashed import is not
        // mistaken for a successful one.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Reads the whole file anew at each call, since the child keeps appending to it. Before the
    // file exists the result is an empty string.
    std::string log_text() const
    {
        std::ifstream in(dir_ / "service.log", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    testing::TempDir dir_;
    // -1 stands for no process, both before start() has spawned the service and when spawning
    // failed.
    pid_t pid_ = -1;
    int port_ = 0;
};
// The content that the service is seeded with.
const std::map<std::string, std::vector<json>> content = {
    {"NorTalk", {{"編號", "句1"}, {"0", "a & b=c"}, {"1", "平溪 ?#/%"}}},
};

// Three rows are imported but two come back: the first holds the column names. So rows[1][1] is
// the second column of the row with id 1.
TEST_F(HttpTablesTest, TableReadsRoundTripWithEncodedParts)
{
    RealService service(content);
    auto tables = connect(service.address());
    tables->get_table("NorTalk");
    const json rows = answer(*tables);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1][1], "平溪 ?#/%");
    EXPECT_EQ(responses.back().kind, QueryKind::get_table);
    EXPECT_EQ(responses.back().table, "NorTalk");

    // Each value holds characters with a meaning of their own in a URL. Sent as they are, & would
    // start a new parameter and # would cut the query short, and no row would be found.
    for (const std::string value : {"a & b=c", "平溪 ?#/%"}) {
        tables->get_objects("NorTalk", "句1", value);
        const json found = answer(*tables);
        ASSERT_EQ(found.size(), 1u) << value;
        EXPECT_EQ(found[0][1], value);
        EXPECT_EQ(responses.back().kind, QueryKind::get_objects);
    }
    // No match is an answer with an empty array, not a failure; answer() would find no response if
    // it were logged instead.
    tables->get_objects("NorTalk", "句1", "nothing like it");
    EXPECT_EQ(answer(*tables), json::array());
}

// Names are compared without regard to case and come back in lower case, while passwords keep
// their case. Amy, AMY and amy are one account, but secret1 does not open what Secret1 registered.
TEST_F(HttpTablesTest, AccountsRegisterAndLogInAtTheService)
{
    RealService service(content);
    auto tables = connect(service.address());
    tables->account_exists("Amy");
    EXPECT_EQ(answer(*tables), json::parse(R"({"name":"amy","exists":false})"));
    EXPECT_EQ(responses.back().kind, QueryKind::account_exists);
    EXPECT_EQ(responses.back().table, "Account");

    tables->register_account("Amy", "Secret1");
    EXPECT_EQ(answer(*tables), json::parse(R"({"name":"amy","registered":true})"));
    EXPECT_EQ(responses.back().kind, QueryKind::register_account);
    tables->account_exists("AMY");
    EXPECT_EQ(answer(*tables)["exists"], true);
    tables->register_account("amy", "other");
    EXPECT_EQ(answer(*tables), json::parse(R"({"name":"amy","registered":false,"error":"name taken"})"));

    tables->login("amy", "secret1");
    EXPECT_EQ(answer(*tables), json::parse(R"({"name":"amy","accepted":false,"error":"invalid credentials"})"));
    EXPECT_EQ(responses.back().kind, QueryKind::login);
    // An unknown name is refused in the same words as a wrong password.
    tables->login("nobody", "Secret1");
    EXPECT_EQ(answer(*tables)["error"], "invalid credentials");
    tables->login("AMY", "Secret1");
    EXPECT_EQ(answer(*tables), json::parse(R"({"name":"amy","accepted":true})"));
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find("Secret1"), std::string::npos) << line;
}

TEST_F(HttpTablesTest, SaveRowsGoWithTheSessionAndOnlyTheSessionsOwn)
{
    RealService service(content);
    auto tables = connect(service.address());
    // Without a session the service says 401; further down, with a session for another account, it
    // says 403.
    tables->get_objects("AccountData", "Account", "amy");
    EXPECT_NE(failure(*tables).find("HTTP 401"), std::string::npos) << "no session yet";

    // Each registration's session creates that account's empty save.
    tables->register_account("amy", "pw-amy");
    tables->create_object("AccountData", R"({"Account":"amy","MPX01":0})");
    tables->register_account("bob", "pw-bob");
    tables->create_object("AccountData", R"({"Account":"bob","MPX01":2})");
    // The four requests were made without waiting and are answered in that order: amy's
    // registration, her row, bob's registration, his row. Each row is created under the session
    // that the registration just before it opened.
    settle(*tables, 4);
    ASSERT_EQ(responses.size(), 4u);
    EXPECT_EQ(responses[1].kind, QueryKind::create_object);
    // Only Account and MPX01 were sent; the remaining columns come back as 0.
    EXPECT_EQ(json::parse(responses[3].payload), json::parse(R"([["bob",2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]])"));

    // Logging in replaces bob's session, left from his registration, so the requests below go out
    // as amy.
    tables->login("amy", "pw-amy");
    EXPECT_EQ(answer(*tables)["accepted"], true);
    tables->get_objects("AccountData", "Account", "amy");
    EXPECT_EQ(answer(*tables), json::parse(R"([["amy",0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]])"));
    tables->update_objects("AccountData", "Account", "amy", R"({"Account":"amy","MPX01":2})");
    EXPECT_EQ(answer(*tables), json::parse(R"([["amy",2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]])"));
    EXPECT_EQ(responses.back().kind, QueryKind::update_objects);

    tables->get_objects("AccountData", "Account", "bob");
    EXPECT_NE(failure(*tables).find("HTTP 403"), std::string::npos);
    tables->update_objects("AccountData", "Account", "bob", R"({"Account":"bob","MPX01":0})");
    EXPECT_NE(failure(*tables).find("HTTP 403"), std::string::npos);
    tables->create_object("AccountData", R"({"Account":"bob","MPX01":0})");
    EXPECT_NE(failure(*tables).find("HTTP 403"), std::string::npos);
    tables->get_table("Account");
    EXPECT_NE(failure(*tables).find("HTTP 403"), std::string::npos);
    tables->create_object("NorTalk", R"({"編號":"9","句1":"x"})");
    EXPECT_NE(failure(*tables).find("HTTP 403"), std::string::npos) << "content is read-only";

    // The login is not waited for: its answer is responses[0] and the rows are responses[1]. The
    // last failure() left the list empty, so both are counted from zero.
    tables->login("bob", "pw-bob");
    tables->get_objects("AccountData", "Account", "bob");
    settle(*tables, 2);
    ASSERT_EQ(responses.size(), 2u);
    EXPECT_EQ(json::parse(responses[1].payload), json::parse(R"([["bob",2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]])")) << "amy's update left bob's row alone";
}

#endif // PINGXI_TABLES_SERVER

using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

// Each case has its own server and client and must end in one log line naming the table, the
// operation and the reason, with no call to the subscriber.
TEST_F(HttpTablesTest, FailuresAreLoggedAndReachNoSubscriber)
{
    struct Case {
        const char* name;
        Handler handler;
        std::string logged;
    };
    // 4096 letters with two quotes and two brackets make 4100 bytes, about four times the 1024
    // allowed below.
    const std::string big = json::array({std::string(4096, 'x')}).dump();
    const Case cases[] = {
        {"server error", [](const auto&, auto& res) { send(res, 500, {{"error", "boom"}}); }, "HTTP 500: boom"},
        {"refused", [](const auto&, auto& res) { send(res, 403, {{"error", "forbidden"}}); }, "HTTP 403: forbidden"},
        {"unknown path", [](const auto&, auto& res) { res.status = 404; }, "failed: HTTP 404"},
        {"slow", [](const auto&, auto& res) { std::this_thread::sleep_for(1500ms); send(res, 200, json::array()); },
            "Timeout"},
        {"oversized", [&big](const auto&, auto& res) { res.set_content(big, "application/json"); },
            "larger than 1024 bytes"},
        {"oversized, without a length",
            [&big](const auto&, auto& res) {
                // A chunked response announces no length, so the client has to count as bytes
                // arrive. In pieces of 512 the limit of 1024 is passed with the third. A write
                // fails once the client has hung up, and returning false then ends the response.
                res.set_chunked_content_provider("application/json", [&big](std::size_t, httplib::DataSink& sink) {
                    for (std::size_t at = 0; at < big.size(); at += 512)
                        if (!sink.write(big.data() + at, std::min<std::size_t>(512, big.size() - at)))
                            return false;
                    sink.done();
                    return true;
                });
            },
            "larger than 1024 bytes"},
        {"not rows", [](const auto&, auto& res) { send(res, 200, {{"rows", 1}}); }, "not a JSON array of rows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the client, so that the client is destroyed first and the server is
        // still there until then.
        LoopbackServer server([&c](httplib::Server& s) { s.Get("/v1/tables/NorTalk/rows", c.handler); });
        HttpTables::Options options;
        // The slow handler sleeps 1500 ms, three times this limit, so the client gives up well
        // before the answer is sent.
        options.total_timeout = 500ms;
        options.max_response_bytes = 1024;
        auto tables = connect(server.address(), options);
        tables->get_table("NorTalk");
        const std::string line = failure(*tables);
        EXPECT_NE(line.find("remote table NorTalk: get table failed: "), std::string::npos) << line;
        EXPECT_NE(line.find(c.logged), std::string::npos) << line;
    }
}

TEST_F(HttpTablesTest, ServiceDownIsAFailure)
{
    std::string address;
    {
        // This server runs only to obtain a port that was just free; after the block nothing
        // listens there, and connecting is refused.
        LoopbackServer gone([](httplib::Server&) {});
        address = gone.address();
    }
    auto tables = connect(address);
    tables->login("amy", "pw");
    const std::string line = failure(*tables);
    EXPECT_NE(line.find("remote table Account: login failed: Couldn't connect"), std::string::npos) << line;
}

TEST_F(HttpTablesTest, AnswersWaitForTheNextFrame)
{
    // Set on the server's thread and read on the test's, hence atomic.
    std::atomic<bool> served = false;
    LoopbackServer server([&](httplib::Server& s) {
        s.Get("/v1/accounts/amy", [&](const auto&, auto& res) {
            send(res, 200, {{"exists", true}});
            served = true;
        });
    });
    auto tables = connect(server.address());
    tables->account_exists("amy");
    while (!served)
        std::this_thread::sleep_for(1ms);
    // The handler sets served before its response has left the server. The pause lets the answer
    // reach the client, so the empty list shows that it is held back until deliver() and is not
    // merely late.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(responses.empty());
    EXPECT_EQ(answer(*tables)["exists"], true);
}

TEST_F(HttpTablesTest, RequestsAreEncodedAndCarryTheSessionOnlyAfterALogin)
{
    struct Seen {
        std::string method, target, authorization, body;
    };
    // Guards seen, which the server's threads append to. Everything the handler refers to is
    // declared before the server and so outlives it.
    std::mutex mutex;
    std::vector<Seen> seen;
    std::atomic<bool> accept = true;
    LoopbackServer server([&](httplib::Server& s) {
        const Handler record = [&](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            seen.push_back({req.method, req.target, req.get_header_value("Authorization"), req.body});
            if (req.path == "/v1/sessions" && accept)
                send(res, 200, {{"name", "amy"}, {"token", "tok-1"}});
            else if (req.path == "/v1/sessions")
                send(res, 401, {{"error", "invalid credentials"}});
            else
                send(res, req.method == "POST" ? 201 : 200, json::array());
        };
        s.Get(".*", record);
        s.Post(".*", record);
        s.Put(".*", record);
    });
    // The added slash must not double up: the targets expected below still start with a single
    // one.
    auto tables = connect(server.address() + "/");
    // The four requests are made without waiting for one another. Still, the first goes without a
    // token and the update carries the one from the login ahead of it, so the session is applied
    // in request order.
    tables->get_objects("Na me&?/#", "fi=eld", "v&lue 平");
    tables->login("Amy", "p&ss word");
    tables->update_objects("AccountData", "Account", "amy", R"({"Account":"amy"})");
    tables->account_exists("A/B");
    settle(*tables, 4);
    // Changed only after the first four requests are settled, so the first login cannot meet the
    // refusal. The refused login also ends the old session: the last GET is expected to carry no
    // token.
    accept = false;
    tables->login("amy", "wrong");
    tables->get_table("AccountData");
    settle(*tables, 2);

    // Encoded parts use %20 for a space and one escape per UTF-8 byte, so 平 becomes %E5%B9%B3. The
    // slash in A/B becomes %2F and stays within its path segment. Account names are lowered,
    // passwords are not.
    const std::vector<Seen> expected = {
        {"GET", "/v1/tables/Na%20me%26%3F%2F%23/rows?field=fi%3Deld&value=v%26lue%20%E5%B9%B3", "", ""},
        {"POST", "/v1/sessions", "", R"({"name":"amy","password":"p&ss word"})"},
        {"PUT", "/v1/tables/AccountData/rows?field=Account&value=amy", "Bearer tok-1", R"({"Account":"amy"})"},
        {"GET", "/v1/accounts/a%2Fb", "Bearer tok-1", ""},
        {"POST", "/v1/sessions", "", R"({"name":"amy","password":"wrong"})"},
        {"GET", "/v1/tables/AccountData/rows", "", ""},
    };
    std::lock_guard lock(mutex);
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].method, expected[i].method);
        EXPECT_EQ(seen[i].target, expected[i].target);
        EXPECT_EQ(seen[i].authorization, expected[i].authorization);
        EXPECT_EQ(seen[i].body, expected[i].body);
    }
}

TEST_F(HttpTablesTest, TheServicesDeviceCookieGoesWithTheNextLogin)
{
    std::mutex mutex;
    std::vector<std::string> cookies;
    LoopbackServer server([&](httplib::Server& s) {
        s.Post("/v1/sessions", [&](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            cookies.push_back(req.get_header_value("Cookie"));
            // The value carries the number of logins so far, d1 then d2, so a later request shows
            // which answer its cookie came from.
            res.set_header("Set-Cookie", "pingxi_device=d" + std::to_string(cookies.size())
                    + "; Path=/v1/sessions; Max-Age=31536000; HttpOnly; SameSite=Strict");
            send(res, 200, {{"name", "amy"}, {"token", "tok"}});
        });
    });
    auto tables = connect(server.address());
    for (int i = 0; i < 3; ++i)
        tables->login("amy", "pw");
    settle(*tables, 3);
    std::lock_guard lock(mutex);
    // The first login has no cookie to send, the second returns d1, and the third sends d2 alone
    // because the newer value replaced the older.
    EXPECT_EQ(cookies, (std::vector<std::string>{"", "pingxi_device=d1", "pingxi_device=d2"}));
}

TEST_F(HttpTablesTest, AccountRefusalsAreAnswersAndOtherTroubleIsAFailure)
{
    struct Case {
        const char* name;
        // login and register_account share this signature, so one table of cases can drive both
        // through a member pointer.
        void (HttpTables::*operation)(std::string_view, std::string_view);
        int status;
        json body;
        std::string answer; // empty: a failure whose log line holds `logged`
        std::string logged;
    };
    const Case cases[] = {
        {"wrong password", &HttpTables::login, 401, {{"error", "invalid credentials"}},
            R"({"name":"amy","accepted":false,"error":"invalid credentials"})", ""},
        {"slowed down", &HttpTables::login, 429, {{"error", "slow down"}},
            R"({"name":"amy","accepted":false,"error":"slow down","retry_after":30})", ""},
        {"name taken", &HttpTables::register_account, 409, {{"error", "name taken"}},
            R"({"name":"amy","registered":false,"error":"name taken"})", ""},
        {"bad name", &HttpTables::register_account, 400, {{"error", "bad name"}},
            R"({"name":"amy","registered":false,"error":"bad name"})", ""},
        {"service trouble", &HttpTables::login, 503, {{"error", "down for maintenance"}}, "",
            "login failed: HTTP 503: down for maintenance"},
        {"no session in a success", &HttpTables::register_account, 201, {{"name", "amy"}}, "",
            "register account failed: the answer carries no session"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server([&c](httplib::Server& s) {
            s.Post(R"(/v1/(accounts|sessions))", [&c](const auto&, auto& res) {
                send(res, c.status, c.body);
                // Sent in every case, yet only the expected answer to status 429 has a
                // retry_after; the other comparisons would fail if the header were passed on there
                // too.
                res.set_header("Retry-After", "30");
            });
        });
        auto tables = connect(server.address());
        (tables.get()->*c.operation)("Amy", "pw");
        if (c.answer.empty()) {
            EXPECT_NE(failure(*tables).find(c.logged), std::string::npos) << log.lines().back();
        } else {
            EXPECT_EQ(answer(*tables), json::parse(c.answer));
            EXPECT_EQ(responses.back().table, "Account");
        }
    }
}

TEST_F(HttpTablesTest, ShutdownFinishesTheRequestsAlreadyMade)
{
    std::atomic<int> saves = 0;
    LoopbackServer server([&](httplib::Server& s) {
        s.Post("/v1/tables/Log/rows", [&](const auto& req, auto& res) {
            // The delay keeps requests waiting when the client is destroyed, so the test does not
            // pass merely because they were already done.
            std::this_thread::sleep_for(20ms);
            ++saves;
            send(res, 201, json::array({json::parse(req.body)}));
        });
    });
    auto tables = connect(server.address());
    for (int i = 0; i < 3; ++i)
        tables->create_object("Log", R"({"n":1})");
    // Destruction has to wait for all three requests. deliver() is never called, so the count kept
    // by the server is the evidence.
    tables.reset();
    EXPECT_EQ(saves, 3);
}

TEST_F(HttpTablesTest, ServiceCertificatesAreVerified)
{
    testing::TempDir dir;
    const auto certificate = dir / "service.pem";
    const auto key = dir / "service.key";
    if (!testing::make_test_certificate(certificate, key))
        GTEST_SKIP() << "the openssl command cannot make a test certificate";
    LoopbackServer server([](httplib::Server& s) { s.Get("/v1/tables/NorTalk/rows", [](const auto&, auto& res) { send(res, 200, json::array()); }); },
        std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str()));

    // No ca_file is given, so the system's authorities decide, and the certificate just made is
    // not among them.
    auto trusting_the_system = connect(server.address("https", "localhost"));
    trusting_the_system->get_table("NorTalk");
    EXPECT_NE(failure(*trusting_the_system).find("SSL"), std::string::npos) << log.lines().back();

    HttpTables::Options options;
    // The same server is accepted once its certificate is named as an authority, which shows that
    // the failure above was a matter of trust and not of the connection.
    options.ca_file = certificate;
    auto trusting_the_file = connect(server.address("https", "localhost"), options);
    trusting_the_file->get_table("NorTalk");
    EXPECT_EQ(answer(*trusting_the_file), json::array());
}

TEST_F(HttpTablesTest, PlainHttpOnlyToThisMachine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://tables.example.org", ""},
        {"https://tables.example.org:8443/base", ""},
        {"http://127.0.0.1:8080", ""},
        {"http://localhost:8080/", ""},
        {"http://[::1]:8080", ""},
        {"http://tables.example.org", "plain http is only for a service on this machine"},
        {"http://127.0.0.1.example.org", "plain http is only for a service on this machine"},
        {"http://localhost.example.org", "plain http is only for a service on this machine"},
        {"ftp://tables.example.org", "not ftp"},
        {"tables.example.org", "not an address"},
        {"", "not an address"},
    };
    for (const auto& [address, error] : cases) {
        SCOPED_TRACE(address);
        const std::string found = HttpTables::address_error(address);
        if (*error)
            EXPECT_NE(found.find(error), std::string::npos) << found;
        else
            EXPECT_EQ(found, "");
    }
}

} // namespace
} // namespace pingxi
