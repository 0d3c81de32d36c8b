// The account panel and the cloud save played against real table stores:
// the in-process store, and the table service's own program on loopback
// over SQLite and over PostgreSQL (when PINGXI_TEST_PG names a cluster).
#include "platform/curl/http_tables.h"
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/sqlite/sqlite_pref_storage.h"
#include "platform/sqlite/sqlite_tables.h"
#include "state/ContentTable.h"
#include "support/account_panel.h"
#include "support/temp_dir.h"

#ifdef PINGXI_WITH_SERVICE
#include "service_process.h"
#include "test_backend.h"
#endif

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace pingxi {
namespace {

using nlohmann::json;
using testing::AccountPanel;
using testing::TempDir;
using namespace std::chrono_literals;

// The stores a test is run against, as the parameter of CloudSaveStores. The two service kinds
// need the service to be built, and PostgreSQL also a cluster named by the environment; SetUp()
// skips them otherwise.
enum class StoreKind { in_process, service_sqlite, service_postgres };

// Names each parameter's tests. GoogleTest takes only letters, digits and underscores here, so the
// names have no spaces or hyphens. With no default in the switch, a compiler can warn when a new
// kind is left out; the last return is for a value outside the enum.
std::string store_name(const ::testing::TestParamInfo<StoreKind>& info)
{
    switch (info.param) {
    case StoreKind::in_process: return "InProcess";
    case StoreKind::service_sqlite: return "ServiceOnSQLite";
    case StoreKind::service_postgres: return "ServiceOnPostgreSQL";
    }
    return "?";
}

// One store that every device of a test reaches, each with a client of its own.
class Cloud {
public:
    // For the service kinds, makes the storage once and starts a process on it. The clients made
    // later all reach that one storage, which is what lets two devices meet in it.
    explicit Cloud(StoreKind kind) : kind_(kind)
    {
#ifdef PINGXI_WITH_SERVICE
        if (kind != StoreKind::in_process) {
            using tables::testing::Backend;
            store_.emplace(kind == StoreKind::service_sqlite ? Backend::sqlite : Backend::postgres);
            start();
        }
#endif
    }

    // In process, sharing comes from the file: each client opens the same tables.db. Otherwise a
    // client takes the address with the port as it is at this moment, so one made before a restart
    // keeps the earlier port.
    std::unique_ptr<RemoteTables> client(Log& log) const
    {
        if (kind_ == StoreKind::in_process)
            return SqliteTables::open(dir_ / "tables.db", dir_ / "no-content", log);
        HttpTables::Options options;
        options.address = "http://127.0.0.1:" + std::to_string(port_);
        // Shorter than the 15 s that until() and ask() wait, so that an unanswered request fails
        // while a test is still watching.
        options.total_timeout = 3000ms;
        return std::make_unique<HttpTables>(std::move(options), log);
    }

#ifdef PINGXI_WITH_SERVICE
    // Stopped and started again on the same storage.
    void restart()
    {
        // The running process goes before the next one is made; the storage in store_ stays, and
        // with it the accounts and rows.
        service_.reset();
        start();
    }
#endif

private:
#ifdef PINGXI_WITH_SERVICE
    void start()
    {
        service_.emplace(store_->settings());
        port_ = service_->port();
    }
    // Declared before service_ so that it is destroyed after it: the process ends while its
    // storage still exists.
    std::optional<tables::testing::FreshStore> store_;
    std::optional<tables::testing::ServiceProcess> service_;
#endif
    StoreKind kind_;
    TempDir dir_;
    int port_ = 0;
};

// One run of the game on a device: its progress keys in a file of their own
// (so that a later run finds them), a client of the cloud, and the panel.
struct GameRun {
    // Each member is built from ones declared before it: the log, the keys, the client, the world
    // and then the panel. quiet() runs inside the first initialiser, so that the log is already
    // captured and kept off stderr when the keys are opened. The tick lets the panel start before
    // a test uses it.
    GameRun(const Cloud& cloud, const std::filesystem::path& prefs_file)
        : prefs(SqlitePrefStorage::open(prefs_file, quiet(log))),
          tables(cloud.client(log)),
          world(World::Services{log, prefs, *tables}),
          panel(world)
    {
        world.tick(dt);
    }

    static Log& quiet(Log& log)
    {
        log.set_stderr(false);
        log.set_capture(true);
        return log;
    }

    // Frames until `done` holds, false when 15 s of real time pass. Frame time
    // runs no faster than real time here, so that the panel's timers allow the
    // store's answers (a password hash takes a real fraction of a second).
    bool until(const std::function<bool()>& done)
    {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + 15s;
        auto last = Clock::now();
        while (!done()) {
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(1ms);
            const auto now = Clock::now();
            // A tick is the real time since the last one, at most 1/32 s: 4 ms gives 0.004, while
            // a stall of 100 ms gives 0.03125. Game time can fall behind the clock this way but
            // does not run ahead of it.
            world.tick(std::min(dt, std::chrono::duration<float>(now - last).count()));
            last = now;
        }
        return true;
    }
    // Runs game time faster than the clock, with full ticks and about a millisecond of sleep after
    // each: 0.5 s is 16 ticks. It serves to let the panel's timers pass; to wait for an answer,
    // use until().
    void frames_for(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += dt) {
            world.tick(dt);
            std::this_thread::sleep_for(1ms);
        }
    }

    // True means that the registration ended, not that it succeeded: a refused name also returns
    // the panel to idle. The message tells which it was.
    bool sign_up(const std::string& name, const std::string& password)
    {
        panel.fill_registration(name, password, password);
        panel.account->註冊Btn();
        return until([this] { return panel.account->Key_state == Account::idle; });
    }
    // Waits until the save is in, which is later than the accepted login. A login expected to be
    // refused has to wait on the message instead.
    bool log_in(const std::string& name, const std::string& password)
    {
        panel.fill_login(name, password);
        panel.account->登入Btn();
        return until([this] { return !panel.data->loading; });
    }
    // Progress made on this device: mission n done, with its item and photograph.
    void finish(int n, bool upload = true)
    {
        // The keys are written before the upload, which sends what they hold at the call. With
        // upload false the progress stays on this device only.
        prefs.set_int("MissionPingXi0" + std::to_string(n), 2);
        prefs.set_int(panel.items[static_cast<std::size_t>(n) + 2]->ID, 1);
        prefs.set_int(panel.items[static_cast<std::size_t>(n) + 2]->ID + "Complete", 1);
        prefs.set_int("Polaroid_0" + std::to_string(n) + "_PingXi", 1);
        if (upload)
            panel.data->UpdateAccountSaveData();
    }
    // The pending key is emptied once the store's answer confirms the record, so it doubles as the
    // sign that the row has arrived.
    bool uploaded(const std::string& account)
    {
        return until([&] { return prefs.get_text(AccountData::pending_key(account), "").empty(); });
    }
    std::array<int, 8> missions() const
    {
        std::array<int, 8> keys{};
        for (int n = 1; n <= 8; ++n)
            keys[n - 1] = prefs.get_int("MissionPingXi0" + std::to_string(n), 0);
        return keys;
    }

    // A power of two, so that sums of ticks are exact in float and 0.25 s is 8 ticks.
    static constexpr float dt = 1.0f / 32.0f;
    Log log;
    PrefStore prefs;
    std::unique_ptr<RemoteTables> tables;
    World world;
    AccountPanel panel;
};

// The account's save row as the store holds it, read by a client of its own.
std::array<int, 8> cloud_missions(const Cloud& cloud, const TempDir& dir, const std::string& name,
    const std::string& password)
{
    // A device without progress takes the row as it is, so its mission keys show what the store
    // has. The file is named after the account: reading the same account again in one test would
    // start from the keys of the first reading.
    GameRun reader(cloud, dir / ("reader-" + name + ".db"));
    EXPECT_TRUE(reader.log_in(name, password)) << name;
    return reader.missions();
}

class CloudSaveStores : public ::testing::TestWithParam<StoreKind> {
public:
    // GTEST_SKIP returns from here before the cloud is made, so no service is started for a store
    // that cannot run, and the test's body is not entered.
    void SetUp() override
    {
        if (GetParam() == StoreKind::service_postgres && !std::getenv("PINGXI_TEST_PG"))
            GTEST_SKIP() << "PINGXI_TEST_PG names no PostgreSQL cluster";
#ifndef PINGXI_WITH_SERVICE
        if (GetParam() != StoreKind::in_process)
            GTEST_SKIP() << "the table service is not built here";
#endif
        cloud.emplace(GetParam());
    }

    // The name is the device: the same name within a test opens the same keys again, and another
    // name is a new device.
    std::filesystem::path device(const std::string& name) const { return dir / (name + ".db"); }

    TempDir dir;
    std::optional<Cloud> cloud;
};

// The panel's messages, each case from a fresh device against the store.
TEST_P(CloudSaveStores, ThePanelSaysWhatTheStoreAnswered)
{
    {
        // Registers the one account the cases count on, in a block of its own so that this run has
        // ended before they start.
        GameRun setup(*cloud, device("setup"));
        ASSERT_TRUE(setup.sign_up("Taken", "pw-taken"));
        EXPECT_EQ(setup.panel.registration_message(), Account::registered);
    }
    struct Case {
        const char* name;
        std::function<void(GameRun&)> play;
        std::string_view registration;
        std::string_view login;
    };
    const Case cases[] = {
        {"passwords differ", [](GameRun& r) {
             r.panel.fill_registration("amy", "a", "b");
             r.panel.account->註冊Btn();
             r.frames_for(0.25f);
         }, Account::passwords_differ, ""},
        {"name taken, typed in capitals", [](GameRun& r) { r.sign_up("TAKEN", "x"); }, Account::name_taken, ""},
        {"registration", [](GameRun& r) { r.sign_up("Amy", "pw-amy"); }, Account::registered, ""},
        {"empty fields", [](GameRun& r) {
             r.panel.fill_login("", "");
             r.panel.account->登入Btn();
         }, "", Account::fields_empty},
        {"wrong password", [](GameRun& r) {
             r.panel.fill_login("taken", "wrong");
             r.panel.account->登入Btn();
             r.until([&r] { return r.panel.login_message() != Account::logging_in; });
         }, "", Account::wrong_password},
        {"unknown name", [](GameRun& r) {
             // An unknown name gets the same text as a wrong password, so the message does not
             // tell the two apart.
             r.panel.fill_login("nobody", "pw");
             r.panel.account->登入Btn();
             r.until([&r] { return r.panel.login_message() != Account::logging_in; });
         }, "", Account::wrong_password},
        {"name typed in capitals", [](GameRun& r) { EXPECT_TRUE(r.log_in("TaKeN", "pw-taken")); }, "", Account::logged_in},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Named after the case, so that each starts without keys of the others. The store is
        // shared, and an account registered in one case is still there in the next.
        GameRun run(*cloud, device(c.name));
        c.play(run);
        EXPECT_EQ(run.panel.registration_message(), c.registration);
        EXPECT_EQ(run.panel.login_message(), c.login);
    }
}

// No progress is lost: each case plays one account (or two) on devices
// against the store and checks both the devices and the save row.
TEST_P(CloudSaveStores, NoProgressIsLost)
{
    using Missions = std::array<int, 8>;
    struct Case {
        const char* name;
        std::function<void(CloudSaveStores&, const std::string& account)> play;
    };
    const Case cases[] = {
        {"device ahead of the cloud",
            [](CloudSaveStores& t, const std::string& a) {
                {
                    GameRun first(*t.cloud, t.device(a));
                    ASSERT_TRUE(first.sign_up(a, "pw"));
                    ASSERT_TRUE(first.log_in(a, "pw"));
                    first.finish(1, false); // the run ends before its upload
                }
                // Opens the same file as the first run: the device has mission 1 done while the
                // store's row does not. The login has to keep it and send it.
                GameRun second(*t.cloud, t.device(a));
                ASSERT_TRUE(second.log_in(a, "pw"));
                EXPECT_EQ(second.missions(), (Missions{2, 0, 0, 0, 0, 0, 0, 0}));
                ASSERT_TRUE(second.uploaded(a));
                EXPECT_EQ(cloud_missions(*t.cloud, t.dir, a, "pw"), (Missions{2, 0, 0, 0, 0, 0, 0, 0}));
            }},
        {"cloud ahead of the device",
            [](CloudSaveStores& t, const std::string& a) {
                GameRun behind(*t.cloud, t.device(a + "-behind"));
                // Signs up but does not log in until the other device has uploaded, so the row it
                // then fetches is ahead of it.
                ASSERT_TRUE(behind.sign_up(a, "pw"));
                {
                    GameRun ahead(*t.cloud, t.device(a + "-ahead"));
                    ASSERT_TRUE(ahead.log_in(a, "pw"));
                    ahead.finish(1);
                    ahead.finish(2);
                    ASSERT_TRUE(ahead.uploaded(a));
                }
                ASSERT_TRUE(behind.log_in(a, "pw"));
                EXPECT_EQ(behind.missions(), (Missions{2, 2, 0, 0, 0, 0, 0, 0}));
                EXPECT_EQ(behind.prefs.get_int("Polaroid_02_PingXi", 0), 1);
                EXPECT_EQ(behind.prefs.get_int(behind.panel.items[4]->ID, 0), 1);
            }},
        {"in progress on the device",
            [](CloudSaveStores& t, const std::string& a) {
                {
                    GameRun first(*t.cloud, t.device(a));
                    ASSERT_TRUE(first.sign_up(a, "pw"));
                    ASSERT_TRUE(first.log_in(a, "pw"));
                    first.finish(1);
                    // Set after finish() has sent its record, so the row has mission 2 at 0 and
                    // only the device has the 1.
                    first.prefs.set_int("MissionPingXi02", 1);
                    ASSERT_TRUE(first.uploaded(a));
                }
                GameRun second(*t.cloud, t.device(a));
                ASSERT_TRUE(second.log_in(a, "pw"));
                EXPECT_EQ(second.missions(), (Missions{2, 1, 0, 0, 0, 0, 0, 0}));
            }},
        {"another account on the device",
            [](CloudSaveStores& t, const std::string& a) {
                const std::string other = a + "-other";
                GameRun run(*t.cloud, t.device(a));
                ASSERT_TRUE(run.sign_up(a, "pw"));
                ASSERT_TRUE(run.sign_up(other, "pw"));
                ASSERT_TRUE(run.log_in(a, "pw"));
                run.finish(1);
                ASSERT_TRUE(run.uploaded(a));
                GameRun next(*t.cloud, t.device(a));
                // The file still holds the first account's finished mission. The other account's
                // empty progress replaces it, while the first account's own row keeps its 2.
                ASSERT_TRUE(next.log_in(other, "pw"));
                EXPECT_EQ(next.missions(), (Missions{}));
                EXPECT_EQ(next.prefs.get_int("Polaroid_01_PingXi", 0), 0);
                EXPECT_EQ(cloud_missions(*t.cloud, t.dir, a, "pw"), (Missions{2, 0, 0, 0, 0, 0, 0, 0}));
            }},
        {"an upload that fails three times, then succeeds after a restart",
            [](CloudSaveStores& t, const std::string& a) {
                {
                    GameRun first(*t.cloud, t.device(a));
                    ASSERT_TRUE(first.sign_up(a, "pw"));
                    ASSERT_TRUE(first.log_in(a, "pw"));
                    // A failed login attempt ends the session: every upload is refused now.
                    first.tables->login(a, "wrong");
                    first.frames_for(0.5f);
                    first.finish(3);
                    first.frames_for(AccountData::first_retry * 7.0f + 0.5f); // 2 + 4 + 8 s
                    int resent = 0;
                    for (const auto& line : first.log.lines())
                        resent += line.find("sending it again") != std::string::npos ? 1 : 0;
                    EXPECT_EQ(resent, 3);
                    // The three resends were refused too, and the record is still kept in the file
                    // that the next run opens.
                    EXPECT_FALSE(first.prefs.get_text(AccountData::pending_key(a), "").empty());
                }
                GameRun second(*t.cloud, t.device(a));
                ASSERT_TRUE(second.log_in(a, "pw"));
                ASSERT_TRUE(second.uploaded(a));
                EXPECT_EQ(cloud_missions(*t.cloud, t.dir, a, "pw"), (Missions{0, 0, 2, 0, 0, 0, 0, 0}));
            }},
        {"two devices racing on one row",
            [](CloudSaveStores& t, const std::string& a) {
                GameRun x(*t.cloud, t.device(a + "-x"));
                ASSERT_TRUE(x.sign_up(a, "pw"));
                ASSERT_TRUE(x.log_in(a, "pw"));
                GameRun y(*t.cloud, t.device(a + "-y"));
                ASSERT_TRUE(y.log_in(a, "pw"));
                x.finish(1);
                x.finish(2);
                // The record sent here has missions 1 and 2 at 0. The store keeps the larger value
                // of each cell, so these zeros must not undo the other device's 2s, whichever
                // upload lands last.
                y.finish(3); // y has not seen x's missions
                ASSERT_TRUE(x.uploaded(a));
                ASSERT_TRUE(y.uploaded(a));
                EXPECT_EQ(cloud_missions(*t.cloud, t.dir, a, "pw"), (Missions{2, 2, 2, 0, 0, 0, 0, 0}));
            }},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has an account of its own, player1 upwards, as the cases share one store and a
        // stored cell does not go back down.
        c.play(*this, "player" + std::to_string(++number));
    }
}

// What one store operation came to: its answer, or nothing when it failed.
std::optional<json> ask(RemoteTables& tables, const std::function<void()>& operation)
{
    std::optional<json> answer;
    bool done = false;
    // Subscribed before the operation starts, so that no answer can slip by. Text that is not JSON
    // gives a discarded value here, not an exception.
    const auto answers = tables.subscribe([&](const TableResponse& response) {
        answer = json::parse(response.payload, nullptr, false);
        done = true;
    });
    const auto failures = tables.subscribe_failures([&](QueryKind, std::string_view) { done = true; });
    operation();
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
        tables.deliver();
    }
    // The subscribers hold references to this function's locals and must be gone before it
    // returns.
    tables.unsubscribe(answers);
    tables.unsubscribe(failures);
    // A refusal and a timeout both return nothing; this check tells them apart, so that a silent
    // store cannot pass for one that refuses.
    EXPECT_TRUE(done) << "no answer in 15 s";
    return answer;
}

// A whole save row: the account, then its 24 progress cells, those not named at 0.
json save_row(const std::string& account, const std::map<std::string, int>& progress)
{
    // The cells follow the column order MPX, PXI, PXP, and a name that is not among them is passed
    // over. MPX01 at 1 and PXP02 at 2 put 1 at element 1 and 2 at element 1 + 8 + 8 + 1 = 18.
    json row = json::array({account});
    for (const char* group : {"MPX", "PXI", "PXP"})
        for (int n = 1; n <= 8; ++n) {
            const auto cell = progress.find(group + std::string("0") + std::to_string(n));
            row.push_back(cell == progress.end() ? 0 : cell->second);
        }
    return row;
}

// The save row's rules answer alike on every store: a record that is not a
// save record is refused whole, and a write keeps each progress cell at the
// larger value and answers with the whole row.
TEST_P(CloudSaveStores, EveryStoreKeepsTheSaveRowsRules)
{
    Log log;
    GameRun::quiet(log);
    const auto tables = cloud->client(log);
    // Registering is enough for the client to write rowan's row; no login follows.
    const auto registered = ask(*tables, [&] { tables->register_account("rowan", "pw-rowan"); });
    ASSERT_TRUE(registered);
    ASSERT_EQ((*registered)["registered"], true) << *registered;

    struct Case {
        const char* name;
        std::string record;
        std::map<std::string, int> row; // empty when refused
    };
    // The cases run in this order on one row. The last sends MPX01 at 0 against the stored 1,
    // which stays; PXP02, not named, stays at 2; and PXI08 goes from 0 to 1.
    const Case cases[] = {
        {"a new row", R"({"Account":"rowan","MPX01":1,"PXP02":2})", {{"MPX01", 1}, {"PXP02", 2}}},
        {"a field the save row does not have", R"({"Account":"rowan","MPX01":2,"Bogus":1})", {}},
        {"a negative number", R"({"Account":"rowan","MPX01":-1})", {}},
        {"text in a progress cell", R"({"Account":"rowan","MPX01":"2"})", {}},
        {"a fraction", R"({"Account":"rowan","MPX01":1.5})", {}},
        {"a record larger than a save row ever is", R"({"Account":"rowan",)" + std::string(4096, ' ') + R"("MPX01":3})", {}},
        {"an older device behind", R"({"Account":"rowan","MPX01":0,"PXI08":1})",
            {{"MPX01", 1}, {"PXP02", 2}, {"PXI08", 1}}},
    };
    // What the store should hold after the last accepted write. A refused case leaves it as it
    // was, so the read at the end of each turn also shows that no cell of a refused record got in.
    json stored = json::array();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto written = ask(*tables, [&] { tables->update_objects("AccountData", "Account", "rowan", c.record); });
        if (c.row.empty()) {
            EXPECT_FALSE(written) << *written;
        } else {
            stored = json::array({save_row("rowan", c.row)});
            ASSERT_TRUE(written);
            EXPECT_EQ(*written, stored);
        }
        EXPECT_EQ(ask(*tables, [&] { tables->get_objects("AccountData", "Account", "rowan"); }), stored);
    }
    EXPECT_FALSE(ask(*tables, [&] { tables->create_object("AccountData", R"({"Account":"rowan"})"); }))
        << "a create finds the account's row";
    EXPECT_EQ(ask(*tables, [&] { tables->get_objects("AccountData", "Account", "rowan"); }), stored);
}

// The access rules answer alike on every store: what a client may not read
// or write fails with nothing handed out, a name is one name however its
// letters are typed, and a login attempt ends the session before it.
TEST_P(CloudSaveStores, EveryStoreKeepsTheAccessRules)
{
    Log log;
    log.set_stderr(false);
    log.set_capture(true);
    const auto tables = cloud->client(log);
    const auto vera = ask(*tables, [&] { tables->register_account("vera", "pw-vera"); });
    ASSERT_TRUE(vera);
    ASSERT_EQ((*vera)["registered"], true) << *vera;
    ASSERT_TRUE(ask(*tables, [&] { tables->create_object("AccountData", R"({"Account":"vera","MPX01":1})"); }));
    // From here on the client acts for will, and vera's row is another account's.
    const auto will = ask(*tables, [&] { tables->register_account("ＷＩＬＬ", "pw-will"); });
    ASSERT_TRUE(will);
    EXPECT_EQ(*will, json::parse(R"({"name":"will","registered":true})")) << "full-width letters fold to the name";

    struct Case {
        const char* name;
        std::function<void()> operation;
    };
    // Each of these must fail without an answer. One tries to raise vera's MPX01 to 2, and her own
    // read further down, with 1, shows that it changed nothing.
    const Case refused[] = {
        {"another account's row", [&] { tables->get_objects("AccountData", "Account", "vera"); }},
        {"save rows by another field", [&] { tables->get_objects("AccountData", "MPX01", "1"); }},
        {"another account's row written",
            [&] { tables->update_objects("AccountData", "Account", "vera", R"({"Account":"vera","MPX01":2})"); }},
        {"a row written for another account", [&] { tables->create_object("AccountData", R"({"Account":"vera"})"); }},
        {"the Account table", [&] { tables->get_table("Account"); }},
        {"a content table written", [&] { tables->create_object("NorTalk", R"({"編號":0})"); }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const auto answered = ask(*tables, c.operation);
        EXPECT_FALSE(answered) << *answered;
    }
    // The client's own row, while it does not exist, is answered with an empty list; a row out of
    // its reach is a failure.
    EXPECT_EQ(ask(*tables, [&] { tables->get_objects("AccountData", "Account", "will"); }), json::array())
        << "will has no row yet";
    const auto again = ask(*tables, [&] { tables->register_account("Will", "other"); });
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)["error"], "name taken");

    const auto login = ask(*tables, [&] { tables->login("VERA", "pw-vera"); });
    ASSERT_TRUE(login);
    EXPECT_EQ(*login, json::parse(R"({"name":"vera","accepted":true})"));
    EXPECT_EQ(ask(*tables, [&] { tables->get_table("AccountData"); }), json::array({save_row("vera", {{"MPX01", 1}})}))
        << "her row as she left it; the whole table is her row alone";
    const auto wrong = ask(*tables, [&] { tables->login("vera", "wrong"); });
    ASSERT_TRUE(wrong);
    EXPECT_EQ((*wrong)["accepted"], false);
    EXPECT_FALSE(ask(*tables, [&] { tables->get_objects("AccountData", "Account", "vera"); }))
        << "the failed attempt ended her session";
}

// A registration is refused alike on every store, with the same reason.
TEST_P(CloudSaveStores, EveryStoreRefusesTheSameRegistrations)
{
    Log log;
    log.set_stderr(false);
    log.set_capture(true);
    const auto tables = cloud->client(log);
    const auto alice = ask(*tables, [&] { tables->register_account("alice", "pw-alice"); });
    ASSERT_TRUE(alice);
    ASSERT_EQ((*alice)["registered"], true) << *alice;

    struct Case {
        const char* name;
        std::string account;
        std::string password;
        const char* error;
    };
    // In the password cases the name bob is acceptable, so only the password can be the reason. 65
    // and 1025 bytes are one over the limits of 64 and 1024.
    const Case cases[] = {
        {"the name taken, in capitals", "ALICE", "pw", "name taken"},
        {"a name that looks like a taken one", "a1ice", "pw", "name taken"},
        {"white space at the name's end", "bob ", "pw", "bad name"},
        {"a name over 64 bytes", std::string(65, 'b'), "pw", "bad name"},
        {"an empty password", "bob", "", "bad password"},
        {"a password over 1024 bytes", "bob", std::string(1025, 'p'), "bad password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answered = ask(*tables, [&] { tables->register_account(c.account, c.password); });
        // A refused registration is still an answer, with its reason in it, and not a failed
        // operation.
        ASSERT_TRUE(answered);
        EXPECT_EQ((*answered)["registered"], false) << *answered;
        EXPECT_EQ((*answered)["error"], c.error) << *answered;
    }
    // The name bob was tried with two bad passwords; had either attempt left an account, the name
    // would exist now.
    const auto exists = ask(*tables, [&] { tables->account_exists("bob"); });
    ASSERT_TRUE(exists);
    EXPECT_EQ((*exists)["exists"], false) << "no refused registration made an account";
}

INSTANTIATE_TEST_SUITE_P(Stores, CloudSaveStores,
    ::testing::Values(StoreKind::in_process, StoreKind::service_sqlite, StoreKind::service_postgres), store_name);

} // namespace
} // namespace pingxi
