// Clients that are slow, idle, silent or lying about their body hold no
// worker and are cut off at their deadline, while others are served.
#include "raw_connection.h"
#include "service_process.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

namespace pingxi::tables::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* health = "GET /health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n";

class SlowClientsTest : public ::testing::Test {
protected:
    // Two workers, so that a few bad clients would be enough to take them all.
    std::vector<std::string> settings(std::vector<std::string> more = {}) const
    {
        // The read timeout is one second, and the timings in the tests below are chosen around it.
        std::vector<std::string> args{"--db", (folder_ / "tables.db").string(), "--workers", "2", "--read-timeout", "1"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Covers connecting, waiting and the answer. request_status waits up to ten seconds, so a
    // check stuck behind other clients shows up as a long time.
    static Clock::duration time_of_health(int port)
    {
        const auto start = Clock::now();
        EXPECT_EQ(request_status(port, health), 200);
        return Clock::now() - start;
    }

    pingxi::testing::TempDir folder_;
};

TEST_F(SlowClientsTest, ATrickledRequestIsCutAtTheReadTimeoutAndHoldsNoWorker)
{
    ServiceProcess service(settings());
    std::vector<std::unique_ptr<RawConnection>> slow;
    // Eight unfinished requests against two workers: if each held one, the health check below
    // could not be served.
    for (int i = 0; i < 8; ++i) {
        slow.push_back(std::make_unique<RawConnection>(service.port()));
        ASSERT_TRUE(slow.back()->send("GET /health HTTP/1.1\r\n"));
    }
    // A header line every 200 ms: never silent for long, never done.
    const auto start = Clock::now();
    // Eight lines at 200 ms take 1.6 s, past the one-second timeout, so a deadline that began anew
    // with each line would not have cut them by then. The health check comes after the third line,
    // at about 600 ms, while all are still within their deadline.
    bool answered_meanwhile = false;
    for (int line = 0; line < 8; ++line) {
        std::this_thread::sleep_for(200ms);
        // The result of send is ignored, as the service may have cut the connection already.
        for (auto& connection : slow)
            connection->send("X-Slow-" + std::to_string(line) + ": 1\r\n");
        if (line == 2)
            answered_meanwhile = time_of_health(service.port()) < 500ms;
    }
    EXPECT_TRUE(answered_meanwhile) << "a health check waited behind the slow clients";
    for (auto& connection : slow)
        EXPECT_EQ(connection->status(2s), 408);
    EXPECT_LT(Clock::now() - start, 4s);
}

TEST_F(SlowClientsTest, IdleKeptAliveConnectionsHoldNoWorker)
{
    ServiceProcess service(settings());
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 64; ++i) {
        idle.push_back(std::make_unique<RawConnection>(service.port()));
        // One answered request, then the connection is kept open and quiet.
        ASSERT_TRUE(idle.back()->send("GET /health HTTP/1.1\r\nHost: t\r\n\r\n"));
    }
    std::this_thread::sleep_for(100ms);
    // 64 open connections against two workers: these checks are quick only if a quiet connection
    // gives its worker back.
    for (int i = 0; i < 5; ++i)
        EXPECT_LT(time_of_health(service.port()), 500ms);
}

TEST_F(SlowClientsTest, ConnectionsThatNeverHandshakeHoldNoWorker)
{
    const auto certificate = folder_ / "cert.pem";
    const auto key = folder_ / "key.pem";
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                             "-addext subjectAltName=IP:127.0.0.1 -keyout '"
        + key.string() + "' -out '" + certificate.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    ServiceProcess service(settings({"--tls-cert", certificate.string(), "--tls-key", key.string()}));
    std::vector<std::unique_ptr<RawConnection>> silent;
    // Connects and sends nothing, so the TLS handshake never begins.
    for (int i = 0; i < 64; ++i)
        silent.push_back(std::make_unique<RawConnection>(service.port()));

    for (int i = 0; i < 3; ++i) {
        // A new client each round, so the time measured includes a full handshake. The certificate
        // signed itself, so it also serves as the authority to check against.
        httplib::SSLClient client("127.0.0.1", service.port());
        client.set_ca_cert_path(certificate.c_str());
        client.enable_server_certificate_verification(true);
        const auto start = Clock::now();
        const auto reply = client.Get("/health");
        ASSERT_TRUE(reply) << httplib::to_string(reply.error());
        EXPECT_EQ(reply->status, 200);
        EXPECT_LT(Clock::now() - start, 500ms);
    }
    // The handshake deadline (the read timeout here) closes them.
    const auto start = Clock::now();
    for (auto& connection : silent) {
        // Closed with no answer, or with no more than a TLS alert record.
        const std::string got = connection->read_all(3s);
        // 0x15 is the TLS record type for an alert.
        EXPECT_TRUE(got.empty() || got.front() == '\x15') << got;
    }
    // The deadlines run side by side, so reading the 64 connections in turn should take little
    // longer than one of them.
    EXPECT_LT(Clock::now() - start, 2500ms) << "connections that never handshake were kept open";
}

TEST_F(SlowClientsTest, AnUnusableContentLengthIsRefusedAtOnce)
{
    ServiceProcess service(settings());
    struct Case {
        const char* length;
        int status;
    };
    // Text that is no plain number is malformed, 400. The twenty nines are well formed but exceed
    // 64 bits, whose largest value is 18446744073709551615, so they must come out as too large,
    // 413, and not as malformed.
    const Case cases[] = {{"-1", 400}, {"abc", 400}, {"99999999999999999999", 413}, {"2000000", 413}};
    for (const auto& c : cases) {
        const auto start = Clock::now();
        // No body is ever sent, so the answer has to come from the head alone. The 500 ms limit is
        // below the read timeout, which rules out a refusal that waited for the body first.
        const std::string request = std::string("POST /v1/accounts HTTP/1.1\r\nHost: t\r\nContent-Length: ") + c.length
            + "\r\n\r\n";
        EXPECT_EQ(request_status(service.port(), request, "127.0.0.1", 3s), c.status) << c.length;
        EXPECT_LT(Clock::now() - start, 500ms) << c.length;
    }
}

} // namespace
} // namespace pingxi::tables::testing
