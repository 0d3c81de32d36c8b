// The save table: fixed columns, one row per account, and progress that a
// stale or racing device cannot undo.
#include "api_client.h"
#include "service_process.h"
#include "test_backend.h"

#include <libpq-fe.h>

#include <chrono>
#include <future>
#include <thread>

namespace pingxi::tables::testing {
namespace {

// Positions in this list are the column numbers save_row takes: MPX01 to MPX08 are 1 to 8, PXI01
// to PXI08 are 9 to 16, PXP01 to PXP08 are 17 to 24.
constexpr const char* save_columns = "Account,MPX01,MPX02,MPX03,MPX04,MPX05,MPX06,MPX07,MPX08,PXI01,PXI02,PXI03,"
                                     "PXI04,PXI05,PXI06,PXI07,PXI08,PXP01,PXP02,PXP03,PXP04,PXP05,PXP06,PXP07,PXP08";

// Runs a service on a fresh fixture for each test, with one client connected to it. Both are
// optional members because they can be built only once the base SetUp has run, and so that a test
// can stop the service itself.
class SaveRecordTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check a
        // service would be started for a skipped test.
        if (IsSkipped())
            return;
        service_.emplace(settings());
        api_.emplace(service_->port());
    }

    ApiClient& api() { return *api_; }
    std::string exported_header()
    {
        auto args = settings();
        // The command and its table go in front of the backend settings, so the export reads the
        // same store as the running service.
        args.insert(args.begin(), {"export", "AccountData"});
        const std::string out = run_program(args).out;
        return out.substr(0, out.find('\n'));
    }
    static std::string own_row(const std::string& name) { return ApiClient::rows_path("AccountData", "Account", name); }

    std::optional<ServiceProcess> service_;
    // Declared after service_, so the client is destroyed before the service it talks to.
    std::optional<ApiClient> api_;
};

TEST_P(SaveRecordTest, TheTableHasTheRecordsColumnsAndRefusesOtherFields)
{
    const std::string token = api().register_account("flooder", "pw");
    Json record{{"Account", "flooder"}, {"MPX01", 1}};
    // The record also carries a valid MPX01. The final check finds no row at all, so one unknown
    // field refuses the whole record. Json keeps insertion order, which makes field0 the first
    // unknown field sent.
    for (int i = 0; i < 200; ++i)
        record["field" + std::to_string(i)] = 1;
    const Reply refused = api().put(own_row("flooder"), record, token);
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body.value("error", ""), "\"field0\" is not a field of the save record");
    EXPECT_EQ(exported_header(), save_columns);
    EXPECT_EQ(api().get(own_row("flooder"), token).body, Json::array());
}

TEST_P(SaveRecordTest, OneAccountHasOneSmallSaveRow)
{
    const std::string token = api().register_account("hoarder", "pw");
    const Json record{{"Account", "hoarder"}, {"MPX01", 1}};
    EXPECT_EQ(api().post(ApiClient::rows_path("AccountData"), record, token).status, 201);
    for (int i = 0; i < 20; ++i) {
        const Reply again = api().post(ApiClient::rows_path("AccountData"), record, token);
        ASSERT_EQ(again.status, 409);
        EXPECT_EQ(again.body.value("error", ""), "the account has its save row; update it");
    }
    // Spaces before the closing brace are legal JSON, so this is a small valid record in a body of
    // over 8000 bytes: the size alone gets it refused. Its MPX01 of 2 would show in the last check
    // if either request had been stored.
    const std::string padded = R"({"Account": "hoarder", "MPX01": 2)" + std::string(8000, ' ') + "}";
    EXPECT_EQ(api().call("POST", ApiClient::rows_path("AccountData"), padded, token).status, 413);
    EXPECT_EQ(api().call("PUT", own_row("hoarder"), padded, token).status, 413);
    EXPECT_EQ(api().get(own_row("hoarder"), token).body, Json::array({save_row("hoarder", {{1, 1}})}));
}

TEST_P(SaveRecordTest, AStaleDeviceCannotUndoProgress)
{
    const std::string token = api().register_account("traveller", "pw");
    // In the expected row these cells are columns 1, 9, 17 and 2; the stale device adds PXI02,
    // column 10.
    const Json ahead{{"Account", "traveller"}, {"MPX01", 2}, {"PXI01", 1}, {"PXP01", 1}, {"MPX02", 1}};
    ASSERT_EQ(api().put(own_row("traveller"), ahead, token).status, 200);
    // The other device never saw that progress: all its cells are 0 but one new item.
    Json stale_record{{"Account", "traveller"}};
    for (const char* group : {"MPX", "PXI", "PXP"})
        for (int n = 1; n <= 8; ++n)
            stale_record[std::string(group) + "0" + std::to_string(n)] = 0;
    stale_record["PXI02"] = 1;
    const Json expected = Json::array({save_row("traveller", {{1, 2}, {2, 1}, {9, 1}, {10, 1}, {17, 1}})});
    // The zeros must not lower stored cells, while the new item must still be added. The PUT
    // answers with the merged row, and the GET shows that the same row was stored.
    EXPECT_EQ(api().put(own_row("traveller"), stale_record, token).body, expected);
    EXPECT_EQ(api().get(own_row("traveller"), token).body, expected);
}

TEST_P(SaveRecordTest, TwoDevicesRacingOnOneRowLoseNothing)
{
    const std::string token = api().register_account("twins", "pw");
    // One device finishes the missions, the other collects; each sends zeros for the other's cells.
    const auto device = [&](const char* own_group, int value) {
        // Each thread has its own client, so the requests really overlap instead of sharing one
        // connection.
        ApiClient client(service_->port());
        Json record{{"Account", "twins"}};
        for (const char* group : {"MPX", "PXI", "PXP"})
            for (int n = 1; n <= 8; ++n)
                record[std::string(group) + "0" + std::to_string(n)] = 0;
        // Failures are counted and returned, so the main thread can check them after the race.
        int bad = 0;
        for (int n = 1; n <= 8; ++n) {
            // The record builds up: after n = 3 the missions device sends MPX01 to MPX03 as 2 and
            // the other 21 cells as 0. A plain overwrite would therefore wipe what the other
            // devices had just saved.
            record[std::string(own_group) + "0" + std::to_string(n)] = value;
            const Reply reply = client.put(own_row("twins"), record, token);
            if (reply.status != 200 || reply.body.size() != 1)
                ++bad;
        }
        return bad;
    };
    // No row exists yet, so the three devices also race to create it.
    auto missions = std::async(std::launch::async, device, "MPX", 2);
    auto items = std::async(std::launch::async, device, "PXI", 1);
    auto photos = std::async(std::launch::async, device, "PXP", 1);
    EXPECT_EQ(missions.get() + items.get() + photos.get(), 0);

    Json expected = Json::array({"twins"});
    // Columns 1 to 8 are the missions at 2; 9 to 24 are the items and photos at 1.
    for (int i = 1; i <= 24; ++i)
        expected.push_back(i <= 8 ? 2 : 1);
    EXPECT_EQ(api().get(own_row("twins"), token).body, Json::array({expected}));
}

TEST_P(SaveRecordTest, ColumnsInAnotherOrderStopTheStart)
{
    // The service has to be down first, because the columns are checked when one starts.
    service_.reset();
    sql("UPDATE store_table SET header = '[\"Account\",\"MPX02\",\"MPX01\"]' WHERE name = 'AccountData'");
    try {
        // The constructor throws when the service ends before it listens, and the message carries
        // its log, where the reason is looked for.
        ServiceProcess started(settings());
        ADD_FAILURE() << "the service started on a save table whose columns stand in another order";
    } catch (const std::runtime_error& refused) {
        EXPECT_NE(std::string(refused.what()).find("not the save record's"), std::string::npos) << refused.what();
    }
}

PINGXI_FOR_EACH_BACKEND(SaveRecordTest);

// PostgreSQL only: a save waits for no other account's save.
TEST(PostgresSaves, ASaveDoesNotWaitForAnotherAccountsLockedRow)
{
    // This test stands outside the backend fixture, so it has to do its own skipping.
    if (!std::getenv("PINGXI_TEST_PG"))
        GTEST_SKIP() << "PINGXI_TEST_PG is not set";
    FreshStore store(Backend::postgres);
    ServiceProcess service(store.settings());
    ApiClient api(service.port());
    const std::string first = api.register_account("first", "pw");
    const std::string second = api.register_account("second", "pw");
    // Creates the first account's row, so that there is one to lock. The second account gets its
    // row later and is not covered by the lock.
    ASSERT_EQ(api.put(ApiClient::rows_path("AccountData", "Account", "first"), Json{{"Account", "first"}}, first).status, 200);

    // Another session holds the first account's row, as a slow save would.
    const auto conninfo = store.settings()[1];
    // Closes the session even when an assertion leaves early, which also drops its lock.
    std::unique_ptr<PGconn, decltype(&PQfinish)> holder(PQconnectdb(conninfo.c_str()), PQfinish);
    ASSERT_EQ(PQstatus(holder.get()), CONNECTION_OK);
    // The transaction keeps the row lock past the SELECT; without it the lock would end with that
    // statement.
    PQclear(PQexec(holder.get(), "BEGIN"));
    PQclear(PQexec(holder.get(), "SELECT id FROM store_row WHERE table_name = 'AccountData' FOR UPDATE"));

    auto blocked = std::async(std::launch::async, [&] {
        ApiClient client(service.port());
        return client.put(ApiClient::rows_path("AccountData", "Account", "first"), Json{{"Account", "first"}, {"MPX01", 1}}, first).status;
    });
    // Time for the blocked save to reach the locked row, so the second account's save is measured
    // while the first one waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto start = std::chrono::steady_clock::now();
    const Reply other = api.put(ApiClient::rows_path("AccountData", "Account", "second"), Json{{"Account", "second"}, {"MPX01", 1}}, second);
    const auto waited = std::chrono::steady_clock::now() - start;
    // The commit has to come before blocked.get(), since that save cannot finish while the lock is
    // held.
    PQclear(PQexec(holder.get(), "COMMIT"));
    EXPECT_EQ(other.status, 200);
    EXPECT_LT(waited, std::chrono::seconds(1));
    EXPECT_EQ(blocked.get(), 200);
}

} // namespace
} // namespace pingxi::tables::testing
