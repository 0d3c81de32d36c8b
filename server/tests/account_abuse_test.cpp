// Logins and name look-ups under abuse: memory stays bounded, strangers
// cannot keep an owner out, and names cannot be looked up in bulk.
#include "api_client.h"
#include "raw_connection.h"
#include "service_process.h"
#include "test_backend.h"

#include <cstdlib>

namespace pingxi::tables::testing {
namespace {

using namespace std::chrono_literals;

std::string login_request(const std::string& name, const std::string& password)
{
    const std::string body = Json{{"name", name}, {"password", password}}.dump();
    return "POST /v1/sessions HTTP/1.1\r\nHost: t\r\nConnection: close\r\nContent-Type: application/json\r\n"
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class AccountAbuseTest : public BackendTest {};

TEST_P(AccountAbuseTest, FailedLoginsWithHugeNamesAreNotRemembered)
{
    // Large blocks go back to the system when freed (under the sanitizer too),
    // so that the memory the service holds is what it keeps.
    const std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    setenv("ASAN_OPTIONS", (asan + ":quarantine_size_mb=0").c_str(), 1);
    setenv("GLIBC_TUNABLES", "glibc.malloc.mmap_threshold=65536", 1);
    ServiceProcess service(settings());
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    unsetenv("GLIBC_TUNABLES");
    ApiClient api(service.port());
    // Two rounds: what the first leaves in the allocators, the second reuses;
    // names kept would grow the service by a quarter of a megabyte each.
    const auto round = [&](char letter) {
        for (int i = 0; i < 24; ++i)
            ASSERT_EQ(api.post("/v1/sessions", {{"name", std::string(256 * 1024, letter) + std::to_string(i)}, {"password", "x"}}).status, 401);
    };
    round('a');
    const long before = service.resident_bytes();
    round('b');
    EXPECT_LT(service.resident_bytes() - before, 3L << 20) << "the failed names were kept";
}

TEST_P(AccountAbuseTest, AStrangersFailuresDoNotKeepTheOwnerOut)
{
    ServiceProcess service(settings());
    ApiClient api(service.port());
    ASSERT_FALSE(api.register_account("owner", "right").empty());
    int slowed = 0;
    for (int i = 0; i < 8; ++i) {
        const int status = request_status(service.port(), login_request("owner", "guess"), "127.0.0.2");
        EXPECT_TRUE(status == 401 || status == 429) << status;
        slowed += status == 429;
    }
    EXPECT_GT(slowed, 0) << "the stranger was not slowed down";
    EXPECT_EQ(request_status(service.port(), login_request("owner", "right"), "127.0.0.3"), 200);
    EXPECT_EQ(request_status(service.port(), login_request("owner", "right"), "127.0.0.2"), 429)
        << "the stranger's own address is still slowed";
}

TEST_P(AccountAbuseTest, NameLookupsAreRateLimitedPerAddress)
{
    ServiceProcess service(settings());
    int answered = 0;
    int slowed = 0;
    const std::string lookup = "GET /v1/accounts/someone HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n";
    for (int i = 0; i < 200; ++i) {
        const int status = request_status(service.port(), lookup, "127.0.0.4");
        answered += status == 200;
        slowed += status == 429;
    }
    EXPECT_GT(slowed, 0);
    EXPECT_LT(answered, 160);
    EXPECT_EQ(request_status(service.port(), lookup, "127.0.0.5"), 200) << "another address is not slowed";
}

TEST_P(AccountAbuseTest, AHashAtTheTestCostIsRemadeAtTheRealCostOnLogin)
{
    {
        ServiceProcess service(settings());
        ASSERT_FALSE(ApiClient(service.port()).register_account("early", "pw").empty());
    }
    const std::string query = "SELECT password_hash FROM account WHERE name = 'early'";
    ASSERT_EQ(sql_text(query).find("m=65536"), std::string::npos);
    ServiceProcess service(settings(), HashCost::real);
    ApiClient api(service.port());
    EXPECT_EQ(api.post("/v1/sessions", {{"name", "early"}, {"password", "pw"}}).status, 200);
    EXPECT_NE(sql_text(query).find("m=65536"), std::string::npos) << sql_text(query);
    EXPECT_EQ(api.post("/v1/sessions", {{"name", "early"}, {"password", "pw"}}).status, 200);
}

PINGXI_FOR_EACH_BACKEND(AccountAbuseTest);

} // namespace
} // namespace pingxi::tables::testing
