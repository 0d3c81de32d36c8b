// The front end under floods and tricks, against the real program on
// loopback: heads two readers could take two ways, lines forged in the log,
// one address taking every connection, bodies that would fill the memory,
// and logins that would hold up everything else.
#include "api_client.h"
#include "raw_connection.h"
#include "service_process.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace pingxi::tables::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Content-Length is taken from the dumped text, so it holds for names of any length. Connection:
// close lets read_all return as soon as the answer is complete.
std::string login_request(const std::string& name, const std::string& password)
{
    const std::string body = Json{{"name", name}, {"password", password}}.dump();
    return "POST /v1/sessions HTTP/1.1\r\nHost: t\r\nConnection: close\r\nContent-Type: application/json\r\n"
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class RequestLimitsTest : public ::testing::Test {
protected:
    // Extra settings follow the database path, so a test names only what it wants to differ.
    std::vector<std::string> settings(std::vector<std::string> more = {}) const
    {
        std::vector<std::string> args{"--db", (folder_.path() / "tables.db").string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    pingxi::testing::TempDir folder_;
};

TEST_F(RequestLimitsTest, HeadsThatTwoReadersCouldTakeTwoWaysAreRefusedWithOneAnswerAndOneLogLine)
{
    ServiceProcess service(settings());
    // Each on /health, which answers 200 whatever it is sent as a body: a
    // 400 is the reader's. 0: closed unanswered, as no HTTP request at all.
    const std::string get = "GET /health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n";
    // This one ends the header block, so cases append chunk data to it directly. The plain get
    // stops before the blank line: each case adds its own header lines and must end the block
    // itself.
    const std::string chunked = get + "Transfer-Encoding: chunked\r\n\r\n";
    struct Case {
        const char* why;
        std::string request;
        int status;
    };
    // The 200 cases show that the strict reader still takes valid requests. For a length beside a
    // coding, the body 0 CR LF CR LF is exactly five bytes: by its length it is five bytes of
    // data, by its coding an empty body. The literal after \x01 is split because a following c
    // would be read as part of the hex escape.
    const Case cases[] = {
        {"well formed", get + "\r\n", 200},
        {"a chunked body with a trailer", chunked + "2\r\n{}\r\n0\r\nX-T: a\r\n\r\n", 200},
        {"one empty line before the request line, which HTTP allows", "\r\n" + get + "\r\n", 200},
        {"white space before a colon", get + "Transfer-Encoding : chunked\r\n\r\n0\r\n\r\n", 400},
        {"a tab before a colon", get + "Transfer-Encoding\t: chunked\r\n\r\n0\r\n\r\n", 400},
        {"white space inside a name", get + "X Forwarded: 1\r\n\r\n", 400},
        {"a line without a colon", get + "X-A\r\n\r\n", 400},
        {"an empty name", get + ": b\r\n\r\n", 400},
        {"a control character in a value", get + "X-A: b\x01" "c\r\n\r\n", 400},
        {"a NUL in a value", get + std::string("X-A: b\0c\r\n\r\n", 11), 400},
        {"a bare CR in a value", get + "X-A: b\rc\r\n\r\n", 400},
        {"two lengths", get + "Content-Length: 0\r\nContent-Length: 0\r\n\r\n", 400},
        {"a length beside a coding", get + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
        {"a coding other than chunked", get + "Transfer-Encoding: chunked, identity\r\n\r\n0\r\n\r\n", 400},
        {"two codings", get + "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
        {"two Hosts", get + "Host: u\r\n\r\n", 400},
        {"obs-fold in a header", get + "X-A: one\r\n two\r\n\r\n", 400},
        {"obs-fold with a tab", get + "X-A: one\r\n\ttwo\r\n\r\n", 400},
        {"obs-fold of white space alone", get + "X-A: one\r\n \r\n\r\n", 400},
        {"obs-fold of Host", "GET /health HTTP/1.1\r\nHost: t\r\n u\r\nConnection: close\r\n\r\n", 400},
        {"obs-fold of Content-Length", get + "Content-Length: 1\r\n 0\r\n\r\n0123456789", 400},
        {"a first header line that begins with white space", "GET /health HTTP/1.1\r\n Host: t\r\nConnection: close\r\n\r\n", 400},
        {"obs-fold in a trailer", chunked + "2\r\n{}\r\n0\r\nX-T: a\r\n b\r\n\r\n", 400},
        {"a bare LF ending the request line", "GET /health HTTP/1.1\nHost: t\r\nConnection: close\r\n\r\n", 400},
        {"a bare LF ending a header line", "GET /health HTTP/1.1\r\nHost: t\nConnection: close\r\n\r\n", 400},
        {"a bare LF as the blank line", get + "\n", 400},
        {"a bare LF ending a chunk-size line", chunked + "2\n{}\r\n0\r\n\r\n", 400},
        {"a bare LF after a chunk's data", chunked + "2\r\n{}\n0\r\n\r\n", 400},
        {"a bare LF ending the last chunk", chunked + "2\r\n{}\r\n0\n\r\n", 400},
        {"a bare LF ending a trailer line", chunked + "2\r\n{}\r\n0\r\nX-T: a\n\r\n", 400},
        {"a bare LF ending the trailers", chunked + "2\r\n{}\r\n0\r\n\n", 400},
        {"white space after a chunk's size", chunked + "2 \r\n{}\r\n0\r\n\r\n", 400},
        {"white space before a chunk extension", chunked + "2 ;x=y\r\n{}\r\n0\r\n\r\n", 400},
        {"two spaces after the method", "GET  /health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n", 400},
        {"a space inside the target", "GET /hea lth HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n", 400},
        {"two spaces before the version", "GET /health  HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n", 400},
        {"a space after the version", "GET /health HTTP/1.1 \r\nHost: t\r\nConnection: close\r\n\r\n", 400},
        {"a tab after the method", "GET\t/health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n", 0},
        {"two empty lines before the request line", "\r\n\r\n" + get + "\r\n", 0},
        {"a bare LF before the request line", "\n" + get + "\r\n", 0},
    };
    std::size_t failed = 0;
    for (const auto& c : cases) {
        RawConnection connection(service.port());
        ASSERT_TRUE(connection.send(c.request)) << c.why;
        const std::string answer = connection.read_all(3s);
        // "HTTP/1.1 " is nine characters, so atoi starts at the status and stops at the space
        // after it. An empty answer gives 0, the value for a connection closed unanswered.
        const int status = answer.starts_with("HTTP/1.1 ") ? std::atoi(answer.c_str() + 9) : 0;
        EXPECT_EQ(status, c.status) << c.why << "\n" << answer;
        // Counts every status line in the answer. Were the rest of a refused request read as a new
        // request, a second one would show up here.
        std::size_t heads = 0;
        for (auto at = answer.find("HTTP/1.1 "); at != std::string::npos; at = answer.find("HTTP/1.1 ", at + 1))
            ++heads;
        EXPECT_EQ(heads, c.status == 0 ? 0u : 1u) << c.why << ": one answer\n" << answer;
        // Adds one for each case not expected to be served, those closed without an answer
        // included, as they must leave a log line too.
        failed += c.status != 200;
    }
    // terminate also joins the thread that reads the log, so the text taken below is complete.
    service.terminate();
    // Between the start and the stop, one line for each failure.
    const std::string log = service.log();
    // Finds the newline that ends the "listening on" line. If that text is missing, the inner find
    // gives npos, the outer one then does too, and the ASSERT below stops the test.
    const auto served = log.find('\n', log.find("listening on "));
    const auto stopping = log.find("SIGTERM");
    ASSERT_NE(served, std::string::npos) << log;
    ASSERT_NE(stopping, std::string::npos) << log;
    // Counts newlines after the start line and before the word SIGTERM. With two failures there
    // are two: the start line's own newline is skipped, and the one ending the SIGTERM line comes
    // later.
    const auto lines = static_cast<std::size_t>(std::count(log.begin() + static_cast<long>(served) + 1,
        log.begin() + static_cast<long>(stopping), '\n'));
    EXPECT_EQ(lines, failed) << "each failure logged once\n" << log;
}

TEST_F(RequestLimitsTest, WhatAClientSendsCannotForgeALogLineAndEachFailureIsLoggedOnce)
{
    ServiceProcess service(settings());
    // %0a is a newline and %1b an escape character. Decoded and logged as they are, they would
    // start a line that reads like a real registration and send a control sequence to a terminal.
    const std::string forged = "GET /nope%0aaccount%20registered:%20admin%1b[2J HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(request_status(service.port(), forged), 404);
    // The three bytes match Content-Length, so the request is well framed and the 400 comes from
    // the JSON.
    const std::string bad_json = "POST /v1/sessions HTTP/1.1\r\nHost: t\r\nConnection: close\r\nContent-Length: 3\r\n\r\n{x}";
    EXPECT_EQ(request_status(service.port(), bad_json), 400);
    service.terminate();
    const std::string log = service.log();
    EXPECT_EQ(log.find("\naccount registered: admin"), std::string::npos) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << log;
    // The decoded path stays on one line, with the newline and the escape character written out as
    // visible text.
    EXPECT_NE(log.find("GET /nope\\naccount registered: admin\\x1b[2J -> 404"), std::string::npos) << log;
    // Moves on by one character after each hit, so two hits on the same line count as two.
    const auto count = [&log](const std::string& text) {
        std::size_t found = 0;
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++found;
        return found;
    };
    EXPECT_EQ(count("/nope"), 1u) << log;
    EXPECT_EQ(count("POST /v1/sessions"), 1u) << log;
}

TEST_F(RequestLimitsTest, OneAddressCannotHoldEveryConnection)
{
    ServiceProcess service(settings({"--connections-per-address", "8"}));
    std::vector<std::unique_ptr<RawConnection>> held;
    // Without Connection: close each connection stays open after its answer. Waiting for the 200
    // makes sure the service has taken this one before the next is opened, so all eight slots are
    // in use after the loop.
    for (int i = 0; i < 8; ++i) {
        held.push_back(std::make_unique<RawConnection>(service.port(), "127.0.0.2"));
        ASSERT_TRUE(held.back()->send("GET /health HTTP/1.1\r\nHost: t\r\n\r\n"));
        EXPECT_EQ(held.back()->status(300ms), 200);
    }
    const std::string health = "GET /health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(request_status(service.port(), health, "127.0.0.2", 2s), 0) << "a ninth connection from one address";
    EXPECT_EQ(request_status(service.port(), health, "127.0.0.3"), 200) << "another address";
    // Gives up one of the eight. The service needs a moment to notice before the slot can be used
    // again.
    held.pop_back();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(request_status(service.port(), health, "127.0.0.2"), 200) << "a slot given back";
}

TEST_F(RequestLimitsTest, BufferedBodiesStayWithinTheBudgetAndTheirMemoryReturns)
{
    // Large blocks go back to the system when freed (under the sanitizer too).
    const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    // The child inherits the environment when it is spawned, so this must be set before the
    // service is constructed. The option goes after those already there, and the old value is put
    // back once the child runs.
    setenv("ASAN_OPTIONS", (asan + ":quarantine_size_mb=0").c_str(), 1);
    // The budget is 32 MiB. The long read timeout keeps the unfinished bodies from being cut off
    // while memory is being measured.
    ServiceProcess service(settings({"--body-budget", std::to_string(32 << 20), "--read-timeout", "30"}));
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    // Taken before any client connects; the limits below are on the growth from here, not on the
    // whole size.
    const long before = service.resident_bytes();
    constexpr int clients = 160;
    // 160 bodies of one byte less than 1 MiB come to nearly 160 MiB, five times the budget.
    constexpr std::size_t body = (1 << 20) - 1;
    const std::string chunk(body - 1, 'x');
    std::vector<std::unique_ptr<RawConnection>> senders;
    for (int i = 0; i < clients; ++i) {
        // From several addresses, each within its connection cap.
        senders.push_back(std::make_unique<RawConnection>(service.port(), "127.0.1." + std::to_string(1 + i % 8)));
        ASSERT_TRUE(senders.back()->connected());
        // All but the last byte: the service must hold what came.
        senders.back()->send("POST /v1/sessions HTTP/1.1\r\nHost: t\r\nContent-Length: " + std::to_string(body) + "\r\n\r\n");
    }
    // The heads are all sent by now; eight threads then send the bodies at the same time. Thread t
    // takes senders t, t + 8, t + 16 and so on, so no two threads share a connection.
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = t; i < clients; i += 8)
                senders[i]->send(chunk);
        });
    for (auto& thread : threads)
        thread.join();
    std::this_thread::sleep_for(500ms);
    const long held = service.resident_bytes();
    // Allows the 32 MiB budget and 64 MiB for everything else, 96 MiB in all. Holding all the
    // bodies would take about 160 MiB and fail.
    EXPECT_LT(held - before, (32L + 64L) << 20) << "held " << (held >> 20) << " MiB";
    int busy = 0;
    for (auto& sender : senders) {
        // A body that was accepted gets no answer, since its last byte never comes, so those reads
        // end with the 50 ms.
        const std::string answer = sender->read_all(50ms);
        // A 503 counts only if it also tells the client when to try again.
        busy += answer.starts_with("HTTP/1.1 503") && answer.find("Retry-After") != std::string::npos;
    }
    // The budget has room for 32 such bodies, so about 128 of the 160 should be refused; asking
    // for more than 80 leaves a margin.
    EXPECT_GT(busy, clients / 2) << "bodies beyond the budget were taken";
    senders.clear();
    std::this_thread::sleep_for(500ms);
    // 16 MiB is half the budget, so a service that kept its full buffers after the clients left
    // would fail here.
    EXPECT_LT(service.resident_bytes() - before, 16L << 20) << "the bodies' memory stayed";
    EXPECT_EQ(request_status(service.port(), "GET /health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n"), 200);
}

TEST_F(RequestLimitsTest, AFloodOfLoginsLeavesEverythingElseAnswering)
{
    // Real hashes, so that logins take real time; two at once.
    ServiceProcess service(settings(), HashCost::real);
    ApiClient api(service.port());
    const std::string token = api.register_account("reader", "pw");
    ASSERT_FALSE(token.empty());
    for (int a = 2; a <= 5; ++a)
        ASSERT_FALSE(api.register_account("own" + std::to_string(a), "pw").empty());
    // Creates the row that the saves below replace.
    ASSERT_EQ(api.post(ApiClient::rows_path("AccountData"), Json{{"Account", "reader"}, {"MPX01", 0}}, token).status, 201);

    // Four addresses log in to their own accounts, 60 at once each.
    std::atomic<int> busy = 0;
    // Counted apart from busy, so that the end can demand the header on every single 503.
    std::atomic<int> busy_with_retry = 0;
    std::vector<std::thread> flood;
    for (int a = 2; a <= 5; ++a)
        for (int i = 0; i < 60; ++i)
            flood.emplace_back([&, a] {
                // The address index is captured by value, since the loop variable has moved on by
                // the time the thread runs. In all 4 * 60 = 240 logins start.
                RawConnection connection(service.port(), "127.0.0." + std::to_string(a));
                connection.send(login_request("own" + std::to_string(a), "pw"));
                // The patience is long because a login that was queued is answered only after
                // those ahead of it.
                const std::string answer = connection.read_all(60s);
                if (answer.starts_with("HTTP/1.1 503")) {
                    ++busy;
                    busy_with_retry += answer.find("Retry-After: ") != std::string::npos;
                }
            });
    // Gives the flood time to fill the queue, so that what follows is measured under load.
    std::this_thread::sleep_for(200ms);
    // Meanwhile another address logs in, and reads and saves go on.
    const int stranger = request_status(service.port(), login_request("reader", "pw"), "127.0.0.9", 60s);
    std::vector<double> waits;
    const std::string own = ApiClient::rows_path("AccountData", "Account", "reader");
    for (int i = 0; i < 30; ++i) {
        const auto start = Clock::now();
        EXPECT_EQ(api.get("/health").status, 200);
        EXPECT_EQ(api.get(ApiClient::rows_path("Shop")).status, 200);
        EXPECT_EQ(api.put(own, Json{{"Account", "reader"}, {"MPX01", i}}, token).status, 200);
        // Each round makes three requests one after the other, so this is their mean: a round of
        // 0.9 s counts as 0.3 s.
        waits.push_back(std::chrono::duration<double>(Clock::now() - start).count() / 3);
    }
    // The counters are final only once all the threads have ended, so they are read after this.
    for (auto& thread : flood)
        thread.join();
    // In ascending order, so back() is the slowest round.
    std::sort(waits.begin(), waits.end());
    // The goal is far lower (bench/); this margin holds on a busy machine.
    EXPECT_LT(waits.back(), 0.5) << "a request waited behind the logins";
    // At least one login must have been turned away; if all had been queued, the queue would grow
    // with the flood.
    EXPECT_GT(busy.load(), 0) << "the hash queue has no bound";
    EXPECT_EQ(busy_with_retry.load(), busy.load());
    // One login from a fifth address has to get in, even though the other four sent far more than
    // the queue takes.
    EXPECT_EQ(stranger, 200) << "four addresses took the whole queue";
}

} // namespace
} // namespace pingxi::tables::testing
