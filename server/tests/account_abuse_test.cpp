// Logins and name look-ups under abuse: memory stays bounded, strangers
// cannot keep an owner out, and names cannot be looked up in bulk.
#include "api_client.h"
#include "raw_connection.h"
#include "service_process.h"
#include "test_backend.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace pingxi::tables::testing {
namespace {

using namespace std::chrono_literals;

std::string login_request(const std::string& name, const std::string& password, const std::string& cookie = {})
{
    const std::string body = Json{{"name", name}, {"password", password}}.dump();
    return "POST /v1/sessions HTTP/1.1\r\nHost: t\r\nConnection: close\r\nContent-Type: application/json\r\n"
        + (cookie.empty() ? std::string() : "Cookie: " + cookie + "\r\n") + "Content-Length: " + std::to_string(body.size())
        + "\r\n\r\n" + body;
}

// A login's whole answer, from an address.
std::string log_in_from(int port, const std::string& from, const std::string& name, const std::string& password,
    const std::string& cookie = {})
{
    RawConnection connection(port, from);
    connection.send(login_request(name, password, cookie));
    return connection.read_all(10s);
}

int status_of(const std::string& answer) { return answer.starts_with("HTTP/1.1 ") ? std::stoi(answer.substr(9, 3)) : 0; }

// The device cookie an answer sets, as NAME=VALUE.
std::string device_cookie(const std::string& answer)
{
    const auto at = answer.find("Set-Cookie: ");
    if (at == std::string::npos)
        return {};
    const auto start = at + 12;
    return answer.substr(start, answer.find(';', start) - start);
}

class AccountAbuseTest : public BackendTest {};

TEST_P(AccountAbuseTest, FailedLoginsWithHugeNamesAreNotRemembered)
{
    // Large blocks go back to the system when freed, so that the memory the
    // service holds is what it keeps.
    setenv("GLIBC_TUNABLES", "glibc.malloc.mmap_threshold=65536", 1);
    ServiceProcess service(settings());
    unsetenv("GLIBC_TUNABLES");
    ApiClient api(service.port());
    // What the first rounds leave in the allocators (one cache a request
    // thread, and there are many), the last two reuse; names kept would grow
    // the service by a quarter of a megabyte each, 12 MiB over the two.
    const auto round = [&](char letter) {
        for (int i = 0; i < 24; ++i)
            ASSERT_EQ(api.post("/v1/sessions", {{"name", std::string(256 * 1024, letter) + std::to_string(i)}, {"password", "x"}}).status, 401);
    };
    round('a');
    round('b');
    const long before = service.resident_bytes();
    round('c');
    round('d');
#ifndef __SANITIZE_ADDRESS__
    // The sanitizer's allocator keeps megabytes a round for itself across the
    // service's many request threads, whatever the service keeps: only the
    // plain build's memory says what the service holds.
    EXPECT_LT(service.resident_bytes() - before, 6L << 20) << "the failed names were kept";
#endif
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

TEST_P(AccountAbuseTest, ASuccessOnOnesOwnAccountDoesNotClearTheAddresssFailures)
{
    ServiceProcess service(settings());
    ApiClient api(service.port());
    ASSERT_FALSE(api.register_account("sprayer", "mine").empty());
    for (int victim = 0; victim < 12; ++victim)
        ASSERT_FALSE(api.register_account("victim" + std::to_string(victim), "secret").empty());
    // Nine guesses at as many accounts, then a login of one's own, again and again.
    int slowed = 0;
    int guesses = 0;
    for (int round = 0; round < 4; ++round) {
        for (int victim = 0; victim < 9; ++victim, ++guesses)
            slowed += status_of(log_in_from(service.port(), "127.0.0.6", "victim" + std::to_string((round + victim) % 12), "guess"))
                == 429;
        EXPECT_NE(status_of(log_in_from(service.port(), "127.0.0.6", "sprayer", "mine")), 0);
    }
    EXPECT_GT(slowed, guesses - 20) << "the address's own logins cleared its count";
}

TEST_P(AccountAbuseTest, ADeviceThatLoggedInBeforeIsNotKeptOutByStrangers)
{
    ServiceProcess service(settings());
    ApiClient api(service.port());
    ASSERT_FALSE(api.register_account("owner", "right").empty());
    const std::string first = log_in_from(service.port(), "127.0.0.7", "owner", "right");
    ASSERT_EQ(status_of(first), 200);
    const std::string cookie = device_cookie(first);
    ASSERT_TRUE(cookie.starts_with("pingxi_device=")) << first;
    EXPECT_NE(first.find("HttpOnly"), std::string::npos);
    ASSERT_FALSE(api.register_account("other", "pw").empty());
    const std::string other_cookie = device_cookie(log_in_from(service.port(), "127.0.0.7", "other", "pw"));
    ASSERT_FALSE(other_cookie.empty());

    // Strangers from many addresses fail at the account until it is slowed for everyone else.
    for (int i = 0; i < 40; ++i)
        log_in_from(service.port(), "127.0.1." + std::to_string(10 + i % 12), "owner", "guess");
    EXPECT_EQ(status_of(log_in_from(service.port(), "127.0.0.8", "owner", "right")), 429)
        << "strangers' failures did not slow the account";
    struct Case {
        const char* why;
        std::string cookie;
        int status;
    };
    const Case cases[] = {
        {"the device's cookie", cookie, 200},
        {"the cookie again: it stays good", cookie, 200},
        {"a forged cookie", "pingxi_device=00000000000000000000000000000000.00000000000000000000000000000000", 429},
        {"another account's cookie", other_cookie, 429},
        {"no cookie", "", 429},
    };
    for (const auto& c : cases)
        EXPECT_EQ(status_of(log_in_from(service.port(), "127.0.0.7", "owner", "right", c.cookie)), c.status) << c.why;
    // The cookie's owner is still slowed by failures of its own.
    int slowed = 0;
    for (int i = 0; i < 6; ++i)
        slowed += status_of(log_in_from(service.port(), "127.0.0.7", "owner", "wrong", cookie)) == 429;
    EXPECT_GT(slowed, 0);
}

TEST_P(AccountAbuseTest, AnAccountKeepsAtMostTwentyLiveSessionsTheOldestClosing)
{
    ServiceProcess service(settings());
    ApiClient api(service.port());
    std::vector<std::string> tokens{api.register_account("many", "pw")};
    ASSERT_FALSE(tokens.front().empty());
    ASSERT_EQ(api.post(ApiClient::rows_path("AccountData"), Json{{"Account", "many"}, {"MPX01", 0}}, tokens.front()).status, 201);
    for (int i = 0; i < 24; ++i) {
        const Reply reply = api.post("/v1/sessions", {{"name", "many"}, {"password", "pw"}});
        ASSERT_EQ(reply.status, 200);
        tokens.push_back(reply.body["token"].get<std::string>());
    }
    const std::string own = ApiClient::rows_path("AccountData", "Account", "many");
    for (std::size_t i = 0; i < tokens.size(); ++i)
        EXPECT_EQ(api.get(own, tokens[i]).status, i < tokens.size() - 20 ? 401 : 200) << "session " << i;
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
