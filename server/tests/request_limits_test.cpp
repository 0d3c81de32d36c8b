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
#include <memory>
#include <thread>
#include <vector>

namespace pingxi::tables::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string login_request(const std::string& name, const std::string& password)
{
    const std::string body = Json{{"name", name}, {"password", password}}.dump();
    return "POST /v1/sessions HTTP/1.1\r\nHost: t\r\nConnection: close\r\nContent-Type: application/json\r\n"
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class RequestLimitsTest : public ::testing::Test {
protected:
    std::vector<std::string> settings(std::vector<std::string> more = {}) const
    {
        std::vector<std::string> args{"--db", (folder_.path() / "tables.db").string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    pingxi::testing::TempDir folder_;
};

TEST_F(RequestLimitsTest, HeadsThatTwoReadersCouldTakeTwoWaysAreRefused)
{
    ServiceProcess service(settings());
    struct Case {
        const char* why;
        const char* head;
    };
    const Case cases[] = {
        {"white space before a colon", "Transfer-Encoding : chunked\r\n"},
        {"white space inside a name", "X Forwarded: 1\r\n"},
        {"a control character in a value", "X-A: b\x01" "c\r\n"},
        {"two lengths", "Content-Length: 0\r\nContent-Length: 0\r\n"},
        {"a length beside a coding", "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n"},
        {"a coding other than chunked", "Transfer-Encoding: chunked, identity\r\n"},
        {"two codings", "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n"},
    };
    for (const auto& c : cases) {
        const std::string request = std::string("POST /v1/sessions HTTP/1.1\r\nHost: t\r\nConnection: close\r\n") + c.head
            + "\r\n0\r\n\r\n";
        EXPECT_EQ(request_status(service.port(), request, "127.0.0.1", 3s), 400) << c.why;
    }
    EXPECT_EQ(request_status(service.port(), "GET /health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n"), 200);
}

TEST_F(RequestLimitsTest, WhatAClientSendsCannotForgeALogLineAndEachFailureIsLoggedOnce)
{
    ServiceProcess service(settings());
    const std::string forged = "GET /nope%0aaccount%20registered:%20admin%1b[2J HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(request_status(service.port(), forged), 404);
    const std::string bad_json = "POST /v1/sessions HTTP/1.1\r\nHost: t\r\nConnection: close\r\nContent-Length: 3\r\n\r\n{x}";
    EXPECT_EQ(request_status(service.port(), bad_json), 400);
    service.terminate();
    const std::string log = service.log();
    EXPECT_EQ(log.find("\naccount registered: admin"), std::string::npos) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos) << log;
    EXPECT_NE(log.find("GET /nope\\naccount registered: admin\\x1b[2J -> 404"), std::string::npos) << log;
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
    for (int i = 0; i < 8; ++i) {
        held.push_back(std::make_unique<RawConnection>(service.port(), "127.0.0.2"));
        ASSERT_TRUE(held.back()->send("GET /health HTTP/1.1\r\nHost: t\r\n\r\n"));
        EXPECT_EQ(held.back()->status(300ms), 200);
    }
    const std::string health = "GET /health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(request_status(service.port(), health, "127.0.0.2", 2s), 0) << "a ninth connection from one address";
    EXPECT_EQ(request_status(service.port(), health, "127.0.0.3"), 200) << "another address";
    held.pop_back();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(request_status(service.port(), health, "127.0.0.2"), 200) << "a slot given back";
}

TEST_F(RequestLimitsTest, BufferedBodiesStayWithinTheBudgetAndTheirMemoryReturns)
{
    // Large blocks go back to the system when freed (under the sanitizer too).
    const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", (asan + ":quarantine_size_mb=0").c_str(), 1);
    ServiceProcess service(settings({"--body-budget", std::to_string(32 << 20), "--read-timeout", "30"}));
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    const long before = service.resident_bytes();
    constexpr int clients = 160;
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
    EXPECT_LT(held - before, (32L + 64L) << 20) << "held " << (held >> 20) << " MiB";
    int busy = 0;
    for (auto& sender : senders) {
        const std::string answer = sender->read_all(50ms);
        busy += answer.starts_with("HTTP/1.1 503") && answer.find("Retry-After") != std::string::npos;
    }
    EXPECT_GT(busy, clients / 2) << "bodies beyond the budget were taken";
    senders.clear();
    std::this_thread::sleep_for(500ms);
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
    ASSERT_EQ(api.post(ApiClient::rows_path("AccountData"), Json{{"Account", "reader"}, {"MPX01", 0}}, token).status, 201);

    // Four addresses log in to their own accounts, 60 at once each.
    std::atomic<int> busy = 0;
    std::atomic<int> busy_with_retry = 0;
    std::vector<std::thread> flood;
    for (int a = 2; a <= 5; ++a)
        for (int i = 0; i < 60; ++i)
            flood.emplace_back([&, a] {
                RawConnection connection(service.port(), "127.0.0." + std::to_string(a));
                connection.send(login_request("own" + std::to_string(a), "pw"));
                const std::string answer = connection.read_all(60s);
                if (answer.starts_with("HTTP/1.1 503")) {
                    ++busy;
                    busy_with_retry += answer.find("Retry-After: ") != std::string::npos;
                }
            });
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
        waits.push_back(std::chrono::duration<double>(Clock::now() - start).count() / 3);
    }
    for (auto& thread : flood)
        thread.join();
    std::sort(waits.begin(), waits.end());
    // The goal is far lower (bench/); this margin holds on a busy machine.
    EXPECT_LT(waits.back(), 0.5) << "a request waited behind the logins";
    EXPECT_GT(busy.load(), 0) << "the hash queue has no bound";
    EXPECT_EQ(busy_with_retry.load(), busy.load());
    EXPECT_EQ(stranger, 200) << "four addresses took the whole queue";
}

} // namespace
} // namespace pingxi::tables::testing
