// Registration, login and sessions, against the real service.
#include "api_client.h"
#include "service_process.h"
#include "test_backend.h"

#include <atomic>
#include <thread>
#include <vector>

namespace pingxi::tables::testing {
namespace {

// Each test talks over HTTP to a service process of its own, started by SetUp after the backend's
// own set-up, and judges it by reply statuses and bodies. Some tests also read the service's log
// or write account rows with SQL, to reach states that registration refuses. The client is built
// from the service's port, so a restart has to replace both. Accounts are made through the API
// first, because logins and sessions build on them.
class AccountsTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check a
        // service would still be started for a skipped backend.
        if (IsSkipped())
            return;
        service_.emplace(settings());
        api_.emplace(service_->port());
    }

    ApiClient& api() { return *api_; }
    Reply log_in(const std::string& name, const std::string& password)
    {
        return api().post("/v1/sessions", {{"name", name}, {"password", password}});
    }

    // Optional, so that SetUp can build it once settings() is ready and a test can restart it.
    // Declared before the client, it is destroyed after it.
    std::optional<ServiceProcess> service_;
    std::optional<ApiClient> api_;
};

TEST_P(AccountsTest, RegistrationKeepsTheNameInLowerCaseAndLogsIn)
{
    const Reply registered = api().post("/v1/accounts", {{"name", "PingXi_Fan"}, {"password", "Lantern!"}});
    ASSERT_EQ(registered.status, 201);
    EXPECT_EQ(registered.body.value("name", ""), "pingxi_fan");
    EXPECT_EQ(registered.body.value("token", "").size(), 64u);
    EXPECT_FALSE(registered.body.contains("password"));

    EXPECT_EQ(api().get("/v1/accounts/PINGXI_FAN").body, Json({{"exists", true}}));
    EXPECT_EQ(api().get("/v1/accounts/someone_else").body, Json({{"exists", false}}));
    // The password differs from the first one, so the 409 comes from the name alone.
    const Reply again = api().post("/v1/accounts", {{"name", "pingxi_fan"}, {"password", "other"}});
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.body, Json({{"error", "name taken"}}));

    const Reply login = log_in("PingXi_FAN", "Lantern!");
    ASSERT_EQ(login.status, 200);
    EXPECT_EQ(login.body.value("name", ""), "pingxi_fan");
    EXPECT_EQ(log_in("pingxi_fan", "lantern!").status, 401) << "passwords are case-sensitive";
    EXPECT_EQ(service_->log().find("Lantern!"), std::string::npos) << "a password reached the log";
}

TEST_P(AccountsTest, NamesThatLookLikeAnotherAreFoldedOrRefused)
{
    ASSERT_EQ(api().post("/v1/accounts", {{"name", "alice"}, {"password", "pw"}}).status, 201);
    ASSERT_EQ(api().post("/v1/accounts", {{"name", "小明"}, {"password", "pw"}}).status, 201);
    // The two statuses together tell the outcomes apart: 409 and 200 is alice herself, 409 and 401
    // a name too close to hers that still does not open her account, 400 and 401 a refused name,
    // 201 and 401 a separate account.
    struct Case {
        const char* why;
        const char* name;
        int registration;
        int login; // with alice's password
    };
    const Case cases[] = {
        {"full-width letters fold to alice", "\uFF21\uFF4C\uFF49\uFF43\uFF45", 409, 200},
        {"capitals fold to alice", "ALICE", 409, 200},
        {"a zero-width space", "alice\u200B", 400, 401},
        {"a zero-width joiner inside", "al\u200Dice", 400, 401},
        {"Cyrillic a among Latin letters", "\u0430lice", 400, 401},
        {"a trailing space", "alice ", 400, 401},
        {"a leading no-break space", "\u00A0alice", 400, 401},
        {"a right-to-left override", "\u202Eecila", 400, 401},
        {"a dotted capital I: its dot folds onto an i, unseen", "AL\u0130CE", 400, 401},
        {"a digit one for the l: confusable", "a1ice", 409, 401},
        {"another name altogether", "alicia", 201, 401},
        {"Han with Bopomofo and Latin is one name", "\u3105\u5C0F\u660Eabc", 201, 401},
        {"a wholly Cyrillic name is its own", "\u0430\u043B\u0438\u0441\u0430", 201, 401},
    };
    for (const auto& c : cases) {
        // The name goes between the quotes unescaped, so a case may not hold a quote, a backslash
        // or a control character.
        const std::string name = Json::parse(std::string("\"") + c.name + "\"").get<std::string>();
        EXPECT_EQ(api().post("/v1/accounts", {{"name", name}, {"password", "other"}}).status, c.registration) << c.why;
        // Where the registration just above succeeded, the account has the password "other", so
        // "pw" must fail there too.
        EXPECT_EQ(log_in(name, "pw").status, c.login) << c.why;
    }
}

TEST_P(AccountsTest, NamesKeptByTheOlderRuleStillLogInAndClashesAreReportedAtStart)
{
    // Registered only for its hash: the rows inserted below copy it, so each older name logs in
    // with "pw".
    ASSERT_EQ(api().post("/v1/accounts", {{"name", "carol"}, {"password", "pw"}}).status, 201);
    // Kept before names were folded: only ASCII letters were lowered.
    for (const char* older : {"\xC3\x84rger", "\xC3\xA4rger", "bob "})
        sql(std::string("INSERT INTO account (name, password_hash, created_at) SELECT '") + older
            + "', password_hash, created_at FROM account WHERE name = 'carol'");
    // The clash is reported at start, so the service has to start again after the rows are
    // written. The old process is gone before the new one opens the same settings.
    api_.reset();
    service_.reset();
    service_.emplace(settings());
    api_.emplace(service_->port());
    EXPECT_NE(service_->log().find("accounts \"\xC3\x84rger\" and \"\xC3\xA4rger\" fold to one name"), std::string::npos)
        << service_->log();
    // Both spellings exist as rows; the login folds the name and lands on the lower-case one.
    EXPECT_EQ(log_in("\xC3\x84rger", "pw").body.value("name", ""), "\xC3\xA4rger");
    EXPECT_EQ(log_in("Bob ", "pw").body.value("name", ""), "bob ");
    EXPECT_EQ(api().post("/v1/accounts", {{"name", "\xC3\x84RGER"}, {"password", "x"}}).status, 409);
}

TEST_P(AccountsTest, BadNamesAndPasswordsAreRefused)
{
    struct Case {
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        {R"({"name": "", "password": "pw"})", "bad name"},
        {R"({"name": "tab\there", "password": "pw"})", "bad name"},
        {R"({"name": "nopassword", "password": ""})", "bad password"},
        {R"({"name": 12, "password": "pw"})", "give name and password as text"},
        {R"({"name": "missing"})", "give name and password as text"},
        {R"(not json)", "the body is not JSON"},
    };
    for (const auto& c : cases) {
        // Sent as raw text, since a body such as "not json" cannot be built as a Json value.
        const Reply reply = api().call("POST", "/v1/accounts", c.body, "");
        EXPECT_EQ(reply.status, 400) << c.body;
        EXPECT_EQ(reply.body.value("error", ""), c.error) << c.body;
    }
    const std::string long_name(65, 'n');
    EXPECT_EQ(api().post("/v1/accounts", {{"name", long_name}, {"password", "pw"}}).status, 400);
    EXPECT_EQ(api().post("/v1/accounts", {{"name", "longpw"}, {"password", std::string(1025, 'p')}}).status, 400);
}

TEST_P(AccountsTest, UnknownNameAndWrongPasswordGetTheSameAnswer)
{
    ASSERT_FALSE(api().register_account("known", "right").empty());
    // One failure for each name, so that neither answer is a 429 from the slowing of repeated
    // failures.
    const Reply wrong = log_in("known", "wrong");
    const Reply unknown = log_in("unknown", "wrong");
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(unknown.status, wrong.status);
    EXPECT_EQ(unknown.body, wrong.body);
    EXPECT_EQ(wrong.body, Json({{"error", "invalid credentials"}}));
}

TEST_P(AccountsTest, RepeatedFailuresAreSlowedDownEvenForTheRightPassword)
{
    ASSERT_FALSE(api().register_account("target", "right").empty());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(log_in("target", "guess" + std::to_string(i)).status, 401);
    // After three failures the fourth attempt is refused although its password is right, so a
    // guesser learns nothing from it.
    const Reply slowed = log_in("target", "right");
    EXPECT_EQ(slowed.status, 429);
    EXPECT_EQ(slowed.body, Json({{"error", "slow down"}}));
    // Must stop the test when the header is missing, as the next line dereferences what find
    // returns.
    ASSERT_TRUE(slowed.headers.count("Retry-After"));
    EXPECT_GE(std::stoi(slowed.headers.find("Retry-After")->second), 1);
    EXPECT_EQ(log_in("bystander", "x").status, 401) << "another account is not slowed";
}

TEST_P(AccountsTest, LogOutEndsTheSession)
{
    const std::string token = api().register_account("leaver", "pw");
    const std::string own = ApiClient::rows_path("AccountData", "Account", "leaver");
    // Shows that the token works before the logout, so that the 401 below can only come from the
    // session's end.
    ASSERT_EQ(api().get(own, token).status, 200);
    EXPECT_EQ(api().remove("/v1/sessions", token).status, 204);
    EXPECT_EQ(api().get(own, token).status, 401);
    EXPECT_EQ(api().remove("/v1/sessions", token).status, 401);
    EXPECT_EQ(api().remove("/v1/sessions").status, 401);
}

TEST_P(AccountsTest, RacingRegistrationsOfOneNameMakeOneAccount)
{
    constexpr int racers = 100;
    // Each thread writes only its own element and the results are read after the joins, so no lock
    // is needed.
    std::vector<int> statuses(racers);
    std::atomic<int> ready = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < racers; ++i)
        threads.emplace_back([&, i] {
            ApiClient client(service_->port());
            // Every racer waits here until all 100 have a client, so the requests leave close
            // together instead of in the order the threads started.
            ++ready;
            while (ready < racers)
                std::this_thread::yield();
            // Differently cased spellings of one name.
            const std::string name = i % 2 ? "RaceWinner" : "racewinner";
            statuses[i] = client.post("/v1/accounts", {{"name", name}, {"password", "pw" + std::to_string(i)}}).status;
        });
    for (auto& thread : threads)
        thread.join();

    // One address gets a bounded share of the hash queue: past it, "busy" (503).
    int winner = -1;
    int taken = 0;
    for (int i = 0; i < racers; ++i) {
        if (statuses[i] == 201) {
            EXPECT_EQ(winner, -1) << "two registrations succeeded";
            winner = i;
        } else {
            EXPECT_TRUE(statuses[i] == 409 || statuses[i] == 503) << "racer " << i << ": " << statuses[i];
            taken += statuses[i] == 409;
        }
    }
    // With no winner the index is still -1, and the logins below would try passwords nobody
    // registered.
    ASSERT_GE(winner, 0);
    // If every loser had got 503, the clash over the name would not have been tested.
    EXPECT_GT(taken, 0) << "no racer was told the name is taken";
    EXPECT_EQ(log_in("racewinner", "pw" + std::to_string(winner)).status, 200);
    // A loser's password must not have replaced the winner's. The remainder wraps round: winner 99
    // is checked against racer 0.
    EXPECT_EQ(log_in("racewinner", "pw" + std::to_string((winner + 1) % racers)).status, 401);
}

PINGXI_FOR_EACH_BACKEND(AccountsTest);

} // namespace
} // namespace pingxi::tables::testing
