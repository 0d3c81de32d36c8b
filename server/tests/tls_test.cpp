// HTTPS when given a certificate and key.
#include "service_process.h"
#include "test_backend.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

namespace pingxi::tables::testing {
namespace {

using Clock = std::chrono::steady_clock;

// One full TLS handshake with the service, with no session to resume; true when it completed.
bool handshake_once(SSL_CTX* context, int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool done = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) {
        SSL* ssl = SSL_new(context);
        SSL_set_fd(ssl, fd);
        // SSL_connect returns 1 only for a completed handshake; 0 and negative values are both
        // failures, so a plain truth test would count errors as successes.
        done = SSL_connect(ssl) == 1;
        SSL_free(ssl);
    }
    // SSL_set_fd leaves the socket with the caller: SSL_free does not close it, so it is closed
    // here whether or not the connection was made. Without this a flood would use up the process's
    // file descriptors.
    close(fd);
    return done;
}

// Gives each test a folder of its own with a fresh certificate and key. The service is not started
// here, so a test can spoil the files first.
class TlsTest : public ::testing::Test {
protected:
    void SetUp() override { make_certificate(certificate(), key(), "127.0.0.1"); }

    static void make_certificate(const std::filesystem::path& certificate, const std::filesystem::path& key,
        const std::string& name)
    {
        // The clients connect by IP address, and verification matches that against the
        // subjectAltName, so the address stays fixed there while the CN may change, as it does to
        // "renewed" below. -nodes writes the key without a passphrase.
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=" + name
            + " -addext subjectAltName=IP:127.0.0.1 -keyout '" + key.string() + "' -out '" + certificate.string()
            + "' >/dev/null 2>&1";
        // A fatal failure returns from this function only. When it comes from SetUp, GoogleTest
        // skips the test body.
        ASSERT_EQ(std::system(command.c_str()), 0) << "the openssl tool is needed to make a test certificate";
    }

    std::filesystem::path certificate() const { return folder_ / "cert.pem"; }
    std::filesystem::path key() const { return folder_ / "key.pem"; }
    std::vector<std::string> tls_settings() const
    {
        return {"--db", (folder_ / "tables.db").string(), "--tls-cert", certificate().string(), "--tls-key",
            key().string()};
    }

    pingxi::testing::TempDir folder_;
};

TEST_F(TlsTest, ServesHttpsWithTheGivenCertificateOnly)
{
    ServiceProcess service(tls_settings());
    EXPECT_NE(service.log().find("listening on https://"), std::string::npos);

    httplib::SSLClient verified("127.0.0.1", service.port());
    // The certificate is self-signed, so it serves as its own authority: the request succeeds only
    // if the service presents this one.
    verified.set_ca_cert_path(certificate().c_str());
    verified.enable_server_certificate_verification(true);
    const auto health = verified.Get("/health");
    ASSERT_TRUE(health) << httplib::to_string(health.error());
    EXPECT_EQ(health->status, 200);

    httplib::Client plain("127.0.0.1", service.port());
    // Plain HTTP bytes are no TLS greeting, so there may be no reply at all; the timeout bounds
    // the wait. Both a failed request and a status other than 200 pass.
    plain.set_read_timeout(5);
    const auto refused = plain.Get("/health");
    EXPECT_TRUE(!refused || refused->status != 200);
}

TEST_F(TlsTest, AnUnreadableKeyStopsTheStart)
{
    std::filesystem::remove(key());
    auto args = tls_settings();
    args.insert(args.begin(), {"serve", "--port", "0"});
    const CommandResult result = run_program(args);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("cannot be loaded"), std::string::npos) << result.err;
}

TEST_F(TlsTest, HandshakeFloodsLeaveAKeptAliveConnectionAnswering)
{
    ServiceProcess service(tls_settings());
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    SSL_CTX_set_session_cache_mode(context, SSL_SESS_CACHE_OFF);
    std::atomic<bool> flooding = true;
    std::atomic<int> handshakes = 0;
    std::vector<std::thread> loops;
    for (int i = 0; i < 8; ++i)
        loops.emplace_back([&] {
            // A bool adds 0 or 1, so only completed handshakes are counted. The flag is read
            // between handshakes, so a loop finishes the one it is in before it stops.
            while (flooding)
                handshakes += handshake_once(context, service.port());
        });

    httplib::SSLClient kept("127.0.0.1", service.port());
    kept.set_ca_cert_path(certificate().c_str());
    kept.enable_server_certificate_verification(true);
    kept.set_keep_alive(true);
    // This request opens the connection, so its TLS handshake stays out of the times measured
    // below.
    ASSERT_TRUE(kept.Get("/health"));
    std::vector<double> waits;
    for (int i = 0; i < 100; ++i) {
        const auto start = Clock::now();
        const auto reply = kept.Get("/health");
        waits.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        ASSERT_TRUE(reply) << httplib::to_string(reply.error());
        EXPECT_EQ(reply->status, 200);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    flooding = false;
    for (auto& loop : loops)
        loop.join();
    SSL_CTX_free(context);
    // Sorted, the 100 waits put the second longest at index 98: a single slow reply is tolerated,
    // two of 0.3 s or more fail the test.
    std::sort(waits.begin(), waits.end());
    EXPECT_GT(handshakes.load(), 100) << "the flood did not reach the service";
    // The goal is far lower (50 ms); this margin holds on a busy machine.
    EXPECT_LT(waits[98], 0.3) << "p99 " << waits[98] << " s";
}

TEST_F(TlsTest, SighupReadsTheCertificateAgainWithoutDroppingConnections)
{
    ServiceProcess service(tls_settings());
    httplib::SSLClient kept("127.0.0.1", service.port());
    kept.set_ca_cert_path(certificate().c_str());
    kept.enable_server_certificate_verification(true);
    kept.set_keep_alive(true);
    ASSERT_TRUE(kept.Get("/health"));

    const auto old_certificate = folder_ / "old.pem";
    // Copied first, because make_certificate writes the new pair over the same paths and the old
    // one is needed below to show it is no longer served.
    std::filesystem::copy_file(certificate(), old_certificate);
    make_certificate(certificate(), key(), "renewed");
    service.send_sighup();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NE(service.log().find("read again"), std::string::npos) << service.log();

    const auto on_old = kept.Get("/health");
    ASSERT_TRUE(on_old) << "the open connection was dropped: " << httplib::to_string(on_old.error());
    EXPECT_EQ(on_old->status, 200);
    httplib::SSLClient renewed("127.0.0.1", service.port());
    renewed.set_ca_cert_path(certificate().c_str());
    renewed.enable_server_certificate_verification(true);
    const auto on_new = renewed.Get("/health");
    ASSERT_TRUE(on_new) << httplib::to_string(on_new.error());
    EXPECT_EQ(on_new->status, 200);
    // This client trusts the old copy alone, so its failure shows that a new handshake gets the
    // renewed certificate.
    httplib::SSLClient stale("127.0.0.1", service.port());
    stale.set_ca_cert_path(old_certificate.c_str());
    stale.enable_server_certificate_verification(true);
    EXPECT_FALSE(stale.Get("/health")) << "a new connection still got the old certificate";

    // A broken pair is refused and the one in use kept.
    std::ofstream(key()) << "not a key";
    service.send_sighup();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_NE(service.log().find("the certificate in use is kept"), std::string::npos) << service.log();
    // Only the key file was spoiled; the certificate on disk is still the renewed one, so this
    // client verifies the pair the service kept.
    httplib::SSLClient after("127.0.0.1", service.port());
    after.set_ca_cert_path(certificate().c_str());
    after.enable_server_certificate_verification(true);
    EXPECT_TRUE(after.Get("/health"));
}

} // namespace
} // namespace pingxi::tables::testing
