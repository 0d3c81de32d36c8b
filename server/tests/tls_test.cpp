// HTTPS when given a certificate and key.
#include "service_process.h"
#include "test_backend.h"

#include <httplib.h>

#include <cstdlib>

namespace pingxi::tables::testing {
namespace {

// Each test makes a new self-signed certificate and key in its own folder, and the service and the
// client read them from there.
class TlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The subject alternative name carries the IP address because the client verifies the
        // address it connects to. With -nodes the key is not encrypted, so the service can load it
        // without a passphrase.
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                    "-addext subjectAltName=IP:127.0.0.1 -keyout '"
            + key().string() + "' -out '" + certificate().string() + "' >/dev/null 2>&1";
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
    // A self-signed certificate is its own issuer, so giving it as the CA file is what lets
    // verification succeed.
    verified.set_ca_cert_path(certificate().c_str());
    verified.enable_server_certificate_verification(true);
    const auto health = verified.Get("/health");
    ASSERT_TRUE(health) << httplib::to_string(health.error());
    EXPECT_EQ(health->status, 200);

    httplib::Client plain("127.0.0.1", service.port());
    plain.set_read_timeout(5);
    const auto refused = plain.Get("/health");
    // Plain HTTP on the TLS port may fail without any reply or get an error status; both count as
    // refused, but never a 200.
    EXPECT_TRUE(!refused || refused->status != 200);
}

TEST_F(TlsTest, AnUnreadableKeyStopsTheStart)
{
    // The settings still name the key file, so the start fails on loading it and not on a missing
    // option.
    std::filesystem::remove(key());
    auto args = tls_settings();
    args.insert(args.begin(), {"serve", "--port", "0"});
    const CommandResult result = run_program(args);
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("cannot be loaded"), std::string::npos) << result.err;
}

} // namespace
} // namespace pingxi::tables::testing
