// The login panel against the table service's own program when the service
// is away, frozen, failing or slow: the panel says the service cannot be
// reached, keeps what was typed, and logs in by itself once it answers.
#include "account/Account.h"
#include "account/AccountData.h"
#include "platform/curl/http_tables.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/sqlite/sqlite_pref_storage.h"
#include "platform/world.h"
#include "support/account_panel.h"
#include "support/quiet_log.h"
#include "support/temp_dir.h"

#ifdef PINGXI_WITH_SERVICE
#include "service_process.h"
#include "test_backend.h"
#endif

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace pingxi {
namespace {

#ifdef PINGXI_WITH_SERVICE

using namespace std::chrono_literals;
using testing::quiet;
using tables::testing::Backend;
using tables::testing::FreshStore;
using tables::testing::ServiceProcess;

// A device: its progress keys, an HTTP client of the service at a fixed
// address, and the account panel. Frames run at real time, since the
// panel's timers and the client's time-outs are both in seconds.
struct ServiceDevice {
    ServiceDevice(int port, const std::filesystem::path& prefs_file, std::chrono::milliseconds patience = 2000ms)
        : prefs(SqlitePrefStorage::open(prefs_file, quiet(log))), tables(client(port, patience, log)),
          world(World::Services{log, prefs, *tables}),
          panel(world)
    {
        world.tick(dt);
    }
    // `patience`: how long the client waits for one answer.
    static std::unique_ptr<RemoteTables> client(int port, std::chrono::milliseconds patience, Log& log)
    {
        HttpTables::Options options;
        options.address = "http://127.0.0.1:" + std::to_string(port);
        options.connect_timeout = 1000ms;
        options.total_timeout = patience;
        return std::make_unique<HttpTables>(std::move(options), log);
    }
    // Frames until `done` holds; false when `limit` has passed both in real
    // time and in the frames' own time. A frame covers at most `dt`, so on a
    // busy machine the panel's timers, which count frames' time, run behind
    // the clock.
    bool until(const std::function<bool()>& done, std::chrono::milliseconds limit = 15s)
    {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + limit;
        const float frames_limit = std::chrono::duration<float>(limit).count();
        float frames_time = 0;
        auto last = Clock::now();
        while (!done()) {
            if (Clock::now() > deadline && frames_time > frames_limit)
                return false;
            std::this_thread::sleep_for(2ms);
            const auto now = Clock::now();
            const float step = std::min(dt, std::chrono::duration<float>(now - last).count());
            world.tick(step);
            frames_time += step;
            last = now;
        }
        return true;
    }
    bool logged_in() { return prefs.get_int(Account::LoginState, 0) == 1 && !panel.data->loading; }

    static constexpr float dt = 1.0f / 32.0f;
    Log log;
    PrefStore prefs;
    std::unique_ptr<RemoteTables> tables;
    World world;
    testing::AccountPanel panel;
};

// The service on a port of its own that a restart keeps.
struct Service {
    FreshStore store{Backend::sqlite};
    std::optional<ServiceProcess> process;
    int port = 0;

    void start()
    {
        std::vector<std::string> settings = store.settings();
        if (port) {
            settings.push_back("--port");
            settings.push_back(std::to_string(port));
        }
        process.emplace(settings);
        port = process->port();
    }
};

TEST(LoginServiceTroubles, TheServiceCannotBeReachedIsSaidAndTheLoginGoesThroughOnceItAnswers)
{
    struct Case {
        const char* name;
        std::function<void(Service&)> trouble;
        std::function<void(Service&)> mend;
        // How long the client waits for one answer.
        std::chrono::milliseconds patience = 2000ms;
    };
    const auto pause = [](Service& s) { ::kill(s.process->pid(), SIGSTOP); };
    const auto resume = [](Service& s) { ::kill(s.process->pid(), SIGCONT); };
    const Case cases[] = {
        {"stopped", [](Service& s) { s.process.reset(); }, [](Service& s) { s.start(); }},
        {"paused past the client's time-out", pause, resume},
        {"answering 500", [](Service& s) { s.store.sql("ALTER TABLE account RENAME TO account_away;"); },
            [](Service& s) { s.store.sql("ALTER TABLE account_away RENAME TO account;"); }},
        // The one request outlasts the panel's four seconds and is answered.
        {"slow", pause, resume, 10000ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        Service service;
        service.start();
        {
            ServiceDevice first(service.port, dir / "first.db");
            first.panel.fill_registration("lantern", "pw-5521", "pw-5521");
            first.panel.account->註冊Btn();
            ASSERT_TRUE(first.until([&] { return first.panel.registration_message() == Account::registered; }))
                << first.panel.registration_message();
        }

        ServiceDevice device(service.port, dir / "device.db", c.patience);
        c.trouble(service);
        device.panel.fill_login("lantern", "pw-5521");
        device.panel.account->登入Btn();
        ASSERT_TRUE(device.until([&] { return device.panel.login_message() == Account::cannot_reach; }, 8s))
            << device.panel.login_message();
        EXPECT_EQ(device.panel.account->帳號->text, "lantern") << "the fields are kept";
        EXPECT_EQ(device.panel.account->密碼->text, "pw-5521");
        EXPECT_EQ(device.prefs.get_int(Account::LoginState, 0), 0);

        c.mend(service);
        ASSERT_TRUE(device.until([&] { return device.logged_in(); }, 20s)) << device.panel.login_message();
        EXPECT_EQ(device.prefs.get_text(Account::LoginAccount, ""), "lantern");
    }
}

// A slow answer, after the panel's four seconds, still logs in the press it
// answers; an answer to an earlier press of another account logs no one in.
TEST(LoginServiceTroubles, ALateAnswerCountsOnlyForTheLatestPress)
{
    testing::TempDir dir;
    Service service;
    service.start();
    for (const char* name : {"amy", "bo"}) {
        ServiceDevice first(service.port, dir / (std::string(name) + "-sign-up.db"));
        first.panel.fill_registration(name, std::string("pw-") + name, std::string("pw-") + name);
        first.panel.account->註冊Btn();
        ASSERT_TRUE(first.until([&] { return first.panel.registration_message() == Account::registered; }));
    }

    // Frozen for five seconds: past the panel's four, within the client's ten.
    ServiceDevice device(service.port, dir / "device.db", 10000ms);
    ::kill(service.process->pid(), SIGSTOP);
    device.panel.fill_login("amy", "pw-amy");
    device.panel.account->登入Btn();
    device.panel.fill_login("bo", "pw-bo");
    device.panel.account->登入Btn();
    ASSERT_TRUE(device.until([&] { return device.panel.login_message() == Account::cannot_reach; }, 8s));
    std::this_thread::sleep_for(1s);
    ::kill(service.process->pid(), SIGCONT);
    ASSERT_TRUE(device.until([&] { return device.logged_in(); }, 15s)) << device.panel.login_message();
    EXPECT_EQ(device.prefs.get_text(Account::LoginAccount, ""), "bo") << "amy's answer logs no one in";
    EXPECT_EQ(device.panel.memory.secrets["LoginPassword"], "pw-bo");
    EXPECT_EQ(device.panel.login_message(), Account::logged_in);
}

#endif

} // namespace
} // namespace pingxi
