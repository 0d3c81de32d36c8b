// The table operations over HTTP, with each table's access rules.
#include "api_client.h"
#include "service_process.h"
#include "test_backend.h"

#include <fstream>

namespace pingxi::tables::testing {
namespace {

// Every test gets a store holding one content table, Shop, and a running service on it. The tests
// are written once and hold for both backends, so an expected status or body here is also a
// promise that SQLite and PostgreSQL behave alike.
class TableApiTest : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        // A skip in the base SetUp only returns from that function. Without this check the code
        // below would go on and use a store_ that was never made.
        if (IsSkipped())
            return;
        const auto csv = folder() / "Shop.csv";
        // The three rows cover the cell kinds: 1 and 0 become numbers, 007 stays text because of
        // its leading zeros, and the quoted name contains a comma. The temporary stream closes at
        // the end of the statement, so the file is complete before the import reads it.
        std::ofstream(csv) << "店名,營業\n平溪老街茶行,1\n菁桐礦坑咖啡,0\n\"名字,有逗號\",007\n";
        auto args = settings();
        // The import command and its arguments must stand before the store options, so they are
        // inserted at the front.
        args.insert(args.begin(), {"import", "Shop", csv.string()});
        ASSERT_EQ(run_program(args).exit_code, 0);
        // The service starts after the import has finished, and the client needs the port that the
        // service reports.
        service_.emplace(settings());
        api_.emplace(service_->port());
    }

    ApiClient& api() { return *api_; }

    // A registered account's session on a save row of its own.
    std::string player_with_save(const std::string& name)
    {
        // Every name gets a password of its own. The save row starts with MPX01 at 0, and later
        // tests rely on that value to see whether a refused write changed anything.
        const std::string token = api().register_account(name, "secret " + name);
        EXPECT_FALSE(token.empty());
        const Reply created = api().post(ApiClient::rows_path("AccountData"), Json{{"Account", name}, {"MPX01", 0}}, token);
        EXPECT_EQ(created.status, 201);
        return token;
    }

    // Members are destroyed in reverse order and before those of the base class: first the client,
    // then the service, and last the store, whose destructor drops the PostgreSQL database.
    std::optional<ServiceProcess> service_;
    std::optional<ApiClient> api_;
};

TEST_P(TableApiTest, HealthAnswersOk)
{
    const Reply reply = api().get("/health");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, Json({{"status", "ok"}}));
}

TEST_P(TableApiTest, ContentTablesReadWholeOrByFieldKeepingCellTypes)
{
    const Reply all = api().get(ApiClient::rows_path("Shop"));
    ASSERT_EQ(all.status, 200);
    EXPECT_EQ(all.body, Json::parse(R"([["平溪老街茶行",1],["菁桐礦坑咖啡",0],["名字,有逗號","007"]])"));

    struct Case {
        const char* field;
        const char* value;
        const char* rows;
    };
    // The value in the query is text but finds number cells too: "1" matches the cell 1. Text
    // cells match only as written, so "007" finds its row and "7" finds nothing. An unknown field
    // gives an empty list, not an error.
    const Case cases[] = {
        {"營業", "1", R"([["平溪老街茶行",1]])"},
        {"店名", "菁桐礦坑咖啡", R"([["菁桐礦坑咖啡",0]])"},
        {"營業", "007", R"([["名字,有逗號","007"]])"},
        {"營業", "7", "[]"},
        {"no such field", "1", "[]"},
    };
    for (const auto& c : cases) {
        const Reply some = api().get(ApiClient::rows_path("Shop", c.field, c.value));
        EXPECT_EQ(some.status, 200) << c.field << "=" << c.value;
        EXPECT_EQ(some.body, Json::parse(c.rows)) << c.field << "=" << c.value;
    }
    // A table that does not exist reads as empty, whereas a field given without a value is a bad
    // request.
    EXPECT_EQ(api().get(ApiClient::rows_path("NoSuchTable")).body, Json::array());
    EXPECT_EQ(api().get(ApiClient::rows_path("Shop") + "?field=營業").status, 400);
}

TEST_P(TableApiTest, ContentAndAccountTablesRefuseWrites)
{
    const std::string token = player_with_save("writer");
    const Json record{{"店名", "偽店"}, {"營業", 1}};
    // NewTable exists nowhere, so its 403 shows that a write with a valid session cannot bring a
    // table into being either.
    for (const std::string table : {"Shop", "NorTalk", "NewTable"}) {
        EXPECT_EQ(api().post(ApiClient::rows_path(table), record, token).status, 403) << table;
        EXPECT_EQ(api().put(ApiClient::rows_path(table, "店名", "偽店"), record, token).status, 403) << table;
    }
    EXPECT_EQ(api().get(ApiClient::rows_path("Account")).status, 403);
    EXPECT_EQ(api().post(ApiClient::rows_path("Account"), Json{{"account", "x"}, {"password", "y"}}, token).status, 403);
    // The statuses alone would not prove that nothing was stored, so the imported three rows are
    // counted again and NewTable is read back.
    EXPECT_EQ(api().get(ApiClient::rows_path("Shop")).body.size(), 3u);
    EXPECT_EQ(api().get(ApiClient::rows_path("NewTable")).body, Json::array());
}

TEST_P(TableApiTest, SaveRowIsWrittenAndReadWithItsOwnSession)
{
    const std::string token = player_with_save("alice");
    const std::string own = ApiClient::rows_path("AccountData", "Account", "alice");
    const Reply updated = api().put(own, Json{{"Account", "alice"}, {"MPX01", 2}, {"PXI01", 1}}, token);
    ASSERT_EQ(updated.status, 200);
    // The pairs are a cell's position and its value: MPX01 is cell 1 and now holds 2, PXI01 is
    // cell 9 and holds 1. The same row must come back from the write, from the filtered read and
    // from the unfiltered read.
    const Json row = Json::array({save_row("alice", {{1, 2}, {9, 1}})});
    EXPECT_EQ(updated.body, row);
    EXPECT_EQ(api().get(own, token).body, row);
    EXPECT_EQ(api().get(ApiClient::rows_path("AccountData"), token).body, row);
}

TEST_P(TableApiTest, UpdateCreatesTheSaveRowWhenNoneMatches)
{
    // Only the account is registered, so there is no save row yet when the first PUT arrives.
    const std::string token = api().register_account("newcomer", "pw");
    const std::string own = ApiClient::rows_path("AccountData", "Account", "newcomer");
    // A PUT that creates the row still answers 200, unlike the 201 of a POST. The second PUT then
    // finds that row and changes MPX01 from 1 to 2, and the final count of 1 shows that it did not
    // add another.
    const Reply written = api().put(own, Json{{"Account", "newcomer"}, {"MPX01", 1}}, token);
    EXPECT_EQ(written.status, 200);
    EXPECT_EQ(written.body, Json::array({save_row("newcomer", {{1, 1}})}));
    EXPECT_EQ(api().put(own, Json{{"Account", "newcomer"}, {"MPX01", 2}}, token).body,
        Json::array({save_row("newcomer", {{1, 2}})}));
    EXPECT_EQ(api().get(own, token).body.size(), 1u);
}

TEST_P(TableApiTest, AnotherAccountsSaveRowIsRefused)
{
    const std::string alice = player_with_save("alice");
    const std::string bob = player_with_save("bob");
    const std::string alices_row = ApiClient::rows_path("AccountData", "Account", "alice");
    const Json alices_record{{"Account", "alice"}, {"MPX01", 2}};

    EXPECT_EQ(api().get(alices_row, bob).status, 403);
    // Both players' rows have MPX01 at 0, so this filter would match the two of them. It is
    // refused outright, not narrowed down to bob's row.
    EXPECT_EQ(api().get(ApiClient::rows_path("AccountData", "MPX01", "0"), bob).status, 403);
    EXPECT_EQ(api().put(alices_row, alices_record, bob).status, 403);
    // Here the address names bob's own row but the record names alice. Address and record must
    // both belong to the session's account, otherwise bob could turn his row into one of hers.
    EXPECT_EQ(api().put(ApiClient::rows_path("AccountData", "Account", "bob"), alices_record, bob).status, 403);
    EXPECT_EQ(api().post(ApiClient::rows_path("AccountData"), alices_record, bob).status, 403);
    EXPECT_EQ(api().post(ApiClient::rows_path("AccountData"), Json{{"MPX01", 2}}, bob).status, 403);
    // A read without a filter is allowed and returns bob's row alone, although alice's row is in
    // the same table.
    EXPECT_EQ(api().get(ApiClient::rows_path("AccountData"), bob).body, Json::array({save_row("bob")}));

    // No token, a short one and one of 64 letters all lack a session and get 401. The 403 answers
    // above are for a valid session that asks for someone else's row.
    for (const auto& token : {std::string(), std::string("not-a-token"), std::string(64, 'a')}) {
        EXPECT_EQ(api().get(alices_row, token).status, 401);
        EXPECT_EQ(api().put(alices_row, alices_record, token).status, 401);
    }
    // Every refused record carried MPX01 as 2, so a row still in its starting state shows that
    // none of them was written.
    EXPECT_EQ(api().get(alices_row, alice).body, Json::array({save_row("alice")}));
}

TEST_P(TableApiTest, SqlLookingTextIsStoredLiterally)
{
    const std::string name = "robert'); drop table account;--";
    const std::string token = api().register_account(name, "x' OR '1'='1");
    ASSERT_FALSE(token.empty());
    const std::string cell = "1; DELETE FROM store_row WHERE '1'='1";
    const Reply written = api().post(ApiClient::rows_path("AccountData"), Json{{"Account", name}, {"MPX01", 1}}, token);
    ASSERT_EQ(written.status, 201);
    // The name is free text and must survive unchanged, but progress cells take numbers and field
    // names must be known. Text and an invented field are therefore refused with 400, and the row
    // read back still has MPX01 at 1.
    const Json sql_cell{{"Account", name}, {"MPX01", cell}};
    const Json sql_field{{"Account", name}, {"\"; DROP TABLE store_table; --", 1}};
    const std::string own = ApiClient::rows_path("AccountData", "Account", name);
    EXPECT_EQ(api().put(own, sql_cell, token).status, 400);
    EXPECT_EQ(api().put(own, sql_field, token).status, 400);
    const Reply read = api().get(own, token);
    EXPECT_EQ(read.body, Json::array({save_row(name, {{1, 1}})}));

    EXPECT_EQ(api().get(ApiClient::rows_path("Shop' OR '1'='1")).body, Json::array());
    EXPECT_EQ(api().get(ApiClient::rows_path("Shop", "店名", "x' OR '1'='1")).body, Json::array());
    // This text is the account's real password, so the login succeeds by plain comparison. The
    // next line uses similar text for an account that does not exist and must get 401.
    EXPECT_EQ(api().post("/v1/sessions", {{"name", name}, {"password", "x' OR '1'='1"}}).status, 200);
    EXPECT_EQ(api().post("/v1/sessions", {{"name", "' OR 1=1 --"}, {"password", "' OR 1=1 --"}}).status, 401);
    EXPECT_EQ(api().get(ApiClient::rows_path("Shop")).body.size(), 3u);
}

TEST_P(TableApiTest, OversizedAndMalformedInputIsRefusedCleanly)
{
    const std::string token = player_with_save("big");
    const std::string own = ApiClient::rows_path("AccountData", "Account", "big");

    ASSERT_EQ(api().put(own, Json{{"Account", "big"}, {"MPX01", 1}}, token).status, 200);
    // The cell is text, which alone would earn a 400 as in the list below. The 413 shows that the
    // record's size is judged before its cells.
    const Reply large = api().put(own, Json{{"Account", "big"}, {"MPX01", std::string(5000, '1')}}, token);
    EXPECT_EQ(large.status, 413);
    EXPECT_EQ(large.body.value("error", ""), "a save record is at most 4096 bytes");

    // 2 << 20 is 2097152 characters, so the whole request is over the body limit. The different
    // message shows that this limit is applied before the 4096 byte limit for records.
    const Reply huge = api().put(own, Json{{"Account", "big"}, {"MPX01", std::string(2 << 20, 'y')}}, token);
    EXPECT_EQ(huge.status, 413);
    EXPECT_EQ(huge.body.value("error", ""), "request body too large");

    struct Case {
        const char* body;
        const char* why;
    };
    const Case refused[] = {
        {"{\"Account\": \"big\", ", "not JSON"},
        {"[\"big\", 1]", "not an object"},
        {"{\"Account\": \"big\", \"MPX01\": [1, 2]}", "a structured cell"},
        {"{\"Account\": \"big\", \"\": 1}", "an empty field name"},
        {"{\"Account\": \"big\", \"MPX09\": 1}", "a field the save record lacks"},
        {"{\"Account\": \"big\", \"MPX01\": -1}", "a negative progress cell"},
        {"{\"Account\": \"big\", \"MPX01\": \"2\"}", "a progress cell as text"},
        {"{\"Account\": \"big\", \"MPX01\": 1.5}", "a fraction"},
        {"{\"Account\": 7, \"MPX01\": 1}", "an account as a number"},
    };
    for (const auto& c : refused) {
        // The bodies go out as raw text through call, since put takes a Json value and could not
        // send the broken one.
        const Reply reply = api().call("PUT", own, c.body, token);
        EXPECT_EQ(reply.status, 400) << c.why;
        EXPECT_TRUE(reply.body.contains("error")) << c.why;
    }
    EXPECT_EQ(api().get(ApiClient::rows_path(std::string(300, 't'))).status, 400);
    EXPECT_EQ(api().get("/v1/unknown").status, 404);
    // The row still holds the 1 from the accepted PUT at the start, so none of the refused bodies
    // was stored in part.
    EXPECT_EQ(api().get(own, token).body, Json::array({save_row("big", {{1, 1}})}));
}

TEST_P(TableApiTest, ANulCharacterGetsTheSameRefusalOnEitherBackend)
{
    const std::string token = player_with_save("nul");
    // The length is given because a string built from the literal alone would stop at the NUL.
    // Each character takes three bytes in UTF-8, so 3 + 1 + 3 = 7.
    EXPECT_EQ(api().get(ApiClient::rows_path("Shop", "店名", std::string("茶\0行", 7))).status, 400);
    EXPECT_EQ(api().get(ApiClient::rows_path("Shop", std::string("店\0名", 7), "1")).status, 400);
    const std::string own = ApiClient::rows_path("AccountData", "Account", "nul");
    // With the NUL the name is four bytes long and no longer the session's account, so the refusal
    // is 403. In a field name or a cell the NUL makes the record itself invalid, which is 400.
    EXPECT_EQ(api().put(own, Json{{"Account", std::string("nul\0", 4)}, {"MPX01", 1}}, token).status, 403);
    EXPECT_EQ(api().put(own, Json{{"Account", "nul"}, {std::string("MPX01\0", 6), 1}}, token).status, 400);
    // In a raw string the escape reaches the service as six characters, and only its JSON parser
    // turns it into a NUL.
    EXPECT_EQ(api().call("PUT", own, R"({"Account": "nul", "MPX01": "\u0000"})", token).status, 400);
    EXPECT_EQ(api().get(own, token).body, Json::array({save_row("nul")}));
}

// Without this line the TEST_P bodies above would not be run for either backend.
PINGXI_FOR_EACH_BACKEND(TableApiTest);

} // namespace
} // namespace pingxi::tables::testing
