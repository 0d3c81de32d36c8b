/*
 * Runs SqliteTables against temporary content folders and databases, covering content tables,
 * accounts, save rows, damaged files and the move from an earlier layout. A request is only
 * queued: its answer, or a logged refusal, comes out of a later deliver(), which hands it to the
 * subscribers. The fixture subscribes once and collects the answers in responses, and its helpers
 * empty that list before they wait. Requests on save rows depend on the session left by the last
 * registration or login, so the order of those calls matters in each test. Replacing a table is
 * the exception, as it returns its result directly.
 */
#include "platform/log.h"
#include "platform/sqlite/sqlite_db.h"
#include "platform/sqlite/sqlite_tables.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <thread>

namespace pingxi {
namespace {

using nlohmann::json;

class SqliteTablesTest : public ::testing::Test {
protected:
    SqliteTablesTest()
    {
        log.set_stderr(false);
        log.set_capture(true);
    }

    // Null when the store cannot be opened, so callers assert on it first. The default path gives
    // each call a store in memory that ends with it; tests that reopen pass a file. The content
    // folder stays the same, so files written before the call are what gets seeded.
    std::unique_ptr<SqliteTables> open(const std::filesystem::path& database = ":memory:")
    {
        auto tables = SqliteTables::open(database, dir / "content", log);
        // The subscriber holds a pointer to the fixture, so the tables must not outlive the test
        // body.
        if (tables)
            tables->subscribe([this](const TableResponse& response) { responses.push_back(response); });
        return tables;
    }

    // Replaces the whole file. An open store does not pick it up: tests write content first and
    // open, or reopen, afterwards.
    void write_content(const std::string& file, const std::string& text)
    {
        std::filesystem::create_directories(dir / "content" / "tables");
        std::ofstream(dir / "content" / "tables" / file, std::ios::binary | std::ios::trunc) << text;
    }

    // The payload of the one response that the next frames hand out; an
    // account operation's comes once its password is hashed.
    json answer(SqliteTables& tables)
    {
        // Answers from earlier requests are dropped, so exactly one request may be outstanding
        // here. With two answers in one frame the size check fails, and with none the result is a
        // null json, which callers can test for.
        responses.clear();
        settle(tables);
        EXPECT_EQ(responses.size(), 1u);
        return responses.empty() ? json() : json::parse(responses.back().payload);
    }

    // Frames until an answer has come, or a few seconds have passed.
    void settle(SqliteTables& tables)
    {
        // Delivers once before any sleep, so answers that need no hash cost no waiting. The loop
        // ends when responses is not empty, so it must be empty on entry; a leftover answer would
        // end the wait at once.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        tables.deliver();
        while (responses.empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            tables.deliver();
        }
    }

    json table(SqliteTables& tables, std::string_view name)
    {
        tables.get_table(name);
        return answer(tables);
    }

    // The next frame hands out nothing and the log says why.
    void expect_refused(SqliteTables& tables, const std::string& reason)
    {
        // One frame is delivered without waiting, so this suits requests refused at once and not
        // those that wait for a password hash. Older log lines are cleared, so the reason must
        // come from this request.
        responses.clear();
        log.clear();
        tables.deliver();
        EXPECT_TRUE(responses.empty()) << responses.front().payload;
        EXPECT_TRUE(log.contains(reason)) << (log.lines().empty() ? "nothing logged" : log.lines().back());
    }

    // A new account, whose session the store then holds.
    void register_as(SqliteTables& tables, const std::string& name, const std::string& password)
    {
        // The session moves to this account, away from the one registered or logged in before.
        // Save rows of the earlier account are out of reach until it logs in again.
        tables.register_account(name, password);
        EXPECT_EQ(answer(tables)["registered"], true) << name;
    }

    // A whole save row: the account, then its 24 progress cells, those not named at 0.
    static json save_row(const std::string& account, const std::map<std::string, int>& progress = {})
    {
        // Cells follow the account in the order MPX01 to MPX08, PXI01 to PXI08, PXP01 to PXP08.
        // PXI02 is thus at index 1 + 8 + 1 = 10. A name in progress outside these 24 is silently
        // left out.
        json row = json::array({account});
        for (const char* group : {"MPX", "PXI", "PXP"})
            for (int n = 1; n <= 8; ++n) {
                const auto cell = progress.find(group + std::string("0") + std::to_string(n));
                row.push_back(cell == progress.end() ? 0 : cell->second);
            }
        return row;
    }

    Log log;
    testing::TempDir dir;
    std::vector<TableResponse> responses;
};

TEST_F(SqliteTablesTest, ResponsesWaitForDeliverAndReachEverySubscriber)
{
    write_content("Visitors.csv", "name,note\namy,pw\n");
    auto tables = open();
    ASSERT_TRUE(tables);
    std::vector<std::string> second;
    // A second subscriber beside the fixture's own. Its number is kept to end this subscription
    // alone.
    const auto subscription = tables->subscribe([&](const TableResponse& r) { second.push_back(r.table); });

    tables->get_objects("Visitors", "name", "amy");
    EXPECT_TRUE(responses.empty());
    EXPECT_TRUE(second.empty());
    tables->deliver();
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].kind, QueryKind::get_objects);
    EXPECT_EQ(responses[0].table, "Visitors");
    EXPECT_EQ(second, std::vector<std::string>{"Visitors"});

    tables->unsubscribe(subscription);
    tables->get_table("Visitors");
    tables->deliver();
    // The fixture's subscriber got the second answer while the removed one stayed at one.
    EXPECT_EQ(responses.size(), 2u);
    EXPECT_EQ(second.size(), 1u);
}

// What stands where the table store belongs and cannot be used as it is set
// aside, kept whole for a look, and a fresh store is seeded from the content.
TEST_F(SqliteTablesTest, AStoreThatCannotBeUsedIsSetAsideAndAFreshOneSeeded)
{
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> spoil;
    };
    const Case cases[] = {
        {"not a database", [](const std::filesystem::path& file) { std::ofstream(file) << "a note, not a database\n"; }},
        {"a folder in its place",
            [](const std::filesystem::path& file) {
                std::filesystem::create_directory(file);
                std::ofstream(file / "inside") << "kept";
            }},
        {"a database of another shape",
            [](const std::filesystem::path& file) {
                std::string error;
                sqlite::Database other = sqlite::Database::open(file.string(), error);
                ASSERT_TRUE(other.exec("CREATE TABLE store_row (id INTEGER PRIMARY KEY, body BLOB);", &error)) << error;
            }},
    };
    write_content("NorTalk.csv", "Row,Line\n0,歡迎\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that the count of files set aside starts at zero.
        const auto folder = dir / c.name;
        std::filesystem::create_directories(folder);
        const auto file = folder / "tables.db";
        c.spoil(file);
        // The spoiling is over; the first line logged from here on must be about setting the store
        // aside, before any line on the seeding.
        log.clear();
        auto tables = open(file);
        ASSERT_TRUE(tables) << (log.lines().empty() ? "nothing logged" : log.lines().back());
        ASSERT_FALSE(log.lines().empty());
        const std::string said = log.lines().front();
        EXPECT_NE(said.find("moved it to"), std::string::npos) << said;
        EXPECT_EQ(said.find("not an error"), std::string::npos) << said;
        int set_aside = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            set_aside += entry.path().filename().string().starts_with("tables.db.damaged-") ? 1 : 0;
        EXPECT_EQ(set_aside, 1);
        // Shows that the fresh store was seeded, as the row can come only from the content file.
        EXPECT_EQ(table(*tables, "NorTalk"), json::parse(R"([[0,"歡迎"]])"));
    }
}

// Content tables are read by anyone and written by nobody; the save row is
// written by its own account, and every write answers with the row.
TEST_F(SqliteTablesTest, EveryOperationAnswersWithItsRows)
{
    // Cells that read as whole numbers come back as JSON numbers and empty ones as "", as the note
    // of cat shows.
    write_content("Visitors.csv", "name,note,level\namy,x1234,1\nbob,pw,3\ncat,,5\n");
    auto tables = open();
    ASSERT_TRUE(tables);

    EXPECT_EQ(table(*tables, "Visitors"), json::parse(R"([["amy","x1234",1],["bob","pw",3],["cat","",5]])"));
    EXPECT_EQ(responses.back().kind, QueryKind::get_table);
    tables->get_objects("Visitors", "name", "bob");
    EXPECT_EQ(answer(*tables), json::parse(R"([["bob","pw",3]])"));
    EXPECT_EQ(responses.back().kind, QueryKind::get_objects);
    tables->get_objects("Visitors", "level", "5");
    EXPECT_EQ(answer(*tables), json::parse(R"([["cat","",5]])")) << "a number matches its decimal text";
    tables->get_objects("Visitors", "name", "nobody");
    EXPECT_EQ(answer(*tables), json::array());
    // An unknown field matches no row; it is answered with an empty list and not refused.
    tables->get_objects("Visitors", "no such field", "amy");
    EXPECT_EQ(answer(*tables), json::array());

    tables->create_object("Visitors", R"({"name":"dan","note":"x"})");
    expect_refused(*tables, "content tables are read-only");
    tables->update_objects("Visitors", "name", "amy", R"({"note":"new"})");
    expect_refused(*tables, "content tables are read-only");
    EXPECT_EQ(table(*tables, "Visitors").size(), 3u);

    // Save rows need a session, which the registration opens.
    register_as(*tables, "amy", "pw-amy");
    tables->create_object("AccountData", R"({"Account":"amy","MPX01":1})");
    // One cell was sent and the whole row comes back, with the other 23 cells at 0.
    EXPECT_EQ(answer(*tables), json::array({save_row("amy", {{"MPX01", 1}})}));
    EXPECT_EQ(responses.back().kind, QueryKind::create_object);
    // Cells left out of the record keep their value: MPX01 is still 1 after PXI02 is set.
    tables->update_objects("AccountData", "Account", "amy", R"({"Account":"amy","PXI02":1})");
    EXPECT_EQ(answer(*tables), json::array({save_row("amy", {{"MPX01", 1}, {"PXI02", 1}})}));
    EXPECT_EQ(responses.back().kind, QueryKind::update_objects);
    // From here the session is dan's. He has no save row yet, so the update below has to make one.
    register_as(*tables, "dan", "pw-dan");
    tables->update_objects("AccountData", "Account", "dan", R"({"Account":"dan","MPX03":2})");
    EXPECT_EQ(answer(*tables), json::array({save_row("dan", {{"MPX03", 2}})})) << "created when none matches";
}

// An account's update rewrites its own row alone, and numbers stay numbers.
TEST_F(SqliteTablesTest, UpdateRewritesEveryMatchingRowAndKeepsNumbers)
{
    auto tables = open();
    ASSERT_TRUE(tables);
    // Bob's row is stored first, so an update that touched the wrong row would show at the end of
    // the test.
    register_as(*tables, "bob", "pw-bob");
    tables->create_object("AccountData", R"({"Account":"bob","MPX01":1})");
    answer(*tables);
    register_as(*tables, "amy", "pw-amy");
    tables->create_object("AccountData", R"({"Account":"amy","MPX01":2,"MPX02":0,"PXI01":1})");
    answer(*tables);

    tables->update_objects("AccountData", "Account", "amy", R"({"Account":"amy","MPX02":2})");
    // MPX02 goes from 0 to 2, while MPX01 and PXI01, which the record does not name, keep 2 and 1.
    EXPECT_EQ(answer(*tables), json::array({save_row("amy", {{"MPX01", 2}, {"MPX02", 2}, {"PXI01", 1}})}));
    tables->get_objects("AccountData", "Account", "amy");
    const json rows = answer(*tables);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0][1].is_number_integer());
    EXPECT_EQ(rows[0][1], 2);
    // A read of the save table gives the session's own row, so bob has to log in before his can be
    // checked.
    tables->login("bob", "pw-bob");
    answer(*tables);
    EXPECT_EQ(table(*tables, "AccountData"), json::array({save_row("bob", {{"MPX01", 1}})}));
}

TEST_F(SqliteTablesTest, AbsentTableReadsAsNoRows)
{
    auto tables = open();
    ASSERT_TRUE(tables);
    EXPECT_EQ(table(*tables, "Visitors"), json::array());
    tables->get_objects("Visitors", "name", "amy");
    EXPECT_EQ(answer(*tables), json::array());
}

TEST_F(SqliteTablesTest, BadInputFailsWithoutAnswerOrChange)
{
    auto tables = open();
    ASSERT_TRUE(tables);
    register_as(*tables, "amy", "pw-amy");
    tables->create_object("AccountData", R"({"Account":"amy","MPX01":1})");
    answer(*tables);

    struct Case {
        const char* record;
        std::string table;
        std::string reason;
    };
    // 2 << 20 is 2,097,152 characters, which is over the size a body may have. The cases keep a
    // bare pointer into this string, so it has to live as long as they do.
    const std::string huge = R"({"Account":")" + std::string(2 << 20, 'x') + R"("})";
    const Case cases[] = {
        {"{\"a\":", "AccountData", "the body is not JSON"},
        {"[1,2]", "AccountData", "a record is a JSON object"},
        {"\"text\"", "AccountData", "a record is a JSON object"},
        {R"({"Account":"amy","MPX01":[1]})", "AccountData", "\"MPX01\" is a whole number of 0 or more"},
        {R"({"":1})", "AccountData", "\"\" is not a field of the save record"},
        {huge.c_str(), "AccountData", "HTTP 413"},
        {R"({"a":1})", "", "HTTP 404: not found"},
        {R"({"a":1})", std::string(300, 't'), "bad table name"},
    };
    for (const auto& c : cases) {
        // Each body goes through both writes. The updates name amy's own row and her session is
        // open, so the refusal comes from the body or the table name and not from ownership.
        for (bool update : {false, true}) {
            SCOPED_TRACE(std::string(c.reason) + (update ? " (update)" : " (create)"));
            log.clear();
            responses.clear();
            if (update)
                tables->update_objects(c.table, "Account", "amy", c.record);
            else
                tables->create_object(c.table, c.record);
            tables->deliver();
            EXPECT_TRUE(responses.empty());
            EXPECT_TRUE(log.contains(c.reason)) << (log.lines().empty() ? "" : log.lines().back());
        }
    }
    // None of the refused writes changed the row or added another.
    EXPECT_EQ(table(*tables, "AccountData"), json::array({save_row("amy", {{"MPX01", 1}})}));
}

TEST_F(SqliteTablesTest, SqlLookingInputIsStoredLiterally)
{
    const std::string name = "x'); DROP TABLE store_row; --";
    const std::string value = "' OR '1'='1";
    write_content("Visitors.csv", "account\namy\n");
    // The table's name comes from the file's name, SQL and all. In the quoted cell a doubled quote
    // stands for one, so the cell reads as a quote followed by ; DELETE FROM store_table; --.
    write_content(name + ".csv", "account,it's\n" + value + ",\"\"\"; DELETE FROM store_table; --\"\n");
    auto tables = open();
    ASSERT_TRUE(tables);

    tables->get_objects(name, "account", value);
    EXPECT_EQ(answer(*tables), json::parse(R"([["' OR '1'='1", "\"; DELETE FROM store_table; --"]])"));
    EXPECT_EQ(responses.back().table, name);
    // Pasted into a query, this value would make the condition true for every row; bound as a
    // value, it matches none.
    tables->get_objects("Visitors", "account", value);
    EXPECT_EQ(answer(*tables), json::array());
    EXPECT_EQ(table(*tables, "Visitors"), json::parse(R"([["amy"]])"));
    // The same trick in the field name: it is looked up as a column, and there is none by that
    // name.
    tables->get_objects("Visitors", "account' OR '1'='1", "amy");
    EXPECT_EQ(answer(*tables), json::array());
}

TEST_F(SqliteTablesTest, SeedsMissingTablesFromContentAndKeepsStoredOnes)
{
    // The file begins with a UTF-8 byte order mark and its lines end in a carriage return and a
    // line feed. The carriage return must not stay on the last cell, or -3 would not read as a
    // number. 01 and +2 stay text, since as numbers they would not be written back the same.
    write_content("Shop.csv", "\xEF\xBB\xBF店名,營業,備註\r\n老街茶行,1,01\r\n礦坑咖啡,0,-3\r\n天燈店,,+2\r\n");
    write_content("NorTalk.csv", "編號,句1\n0,\"沒有結尾\n");
    write_content("notes.txt", "not a table\n");
    // The data folder does not exist yet, so opening the store has to create it.
    const auto database = dir / "data" / "tables.db";
    {
        auto tables = open(database);
        ASSERT_TRUE(tables);
        EXPECT_EQ(table(*tables, "Shop"), json::parse(R"([["老街茶行",1,"01"],["礦坑咖啡",0,-3],["天燈店","","+2"]])"));
        EXPECT_EQ(table(*tables, "NorTalk"), json::array()) << "a malformed file loads nothing";
        EXPECT_EQ(table(*tables, "notes"), json::array());
        EXPECT_TRUE(log.contains((dir / "content" / "tables" / "NorTalk.csv").string() + ":2: a quoted field never closes"));
    }

    log.clear();
    // The two files swap roles: NorTalk, which loaded nothing before, is now well formed with a
    // line break inside a quoted cell, and Shop, which is stored, is now broken.
    write_content("NorTalk.csv", "編號,句1\n0,\"歡迎,\n來到平溪\"\n");
    write_content("Shop.csv", "店名,營業\n\"broken\n");
    auto tables = open(database);
    ASSERT_TRUE(tables);
    EXPECT_EQ(table(*tables, "NorTalk"), json::parse(R"([[0,"歡迎,\n來到平溪"]])")) << "a table still missing is loaded";
    EXPECT_EQ(table(*tables, "Shop")[1], json::parse(R"(["礦坑咖啡",0,-3])")) << "a stored table is kept as it is";
    // A file that cannot be read does not cost the rows already stored: the old table stays and
    // the log names the file.
    EXPECT_TRUE(log.contains("Shop.csv:2: a quoted field never closes (content table Shop left as it was)"));
}

// An author edits a table's file: the next start stores it again, without
// deleting tables.db (and what players wrote there); an untouched file is
// not read into the store again.
TEST_F(SqliteTablesTest, AnEditedContentFileIsStoredAgainAtTheNextStart)
{
    write_content("NorTalk.csv", "編號,句1\n0,歡迎\n");
    write_content("Shop.csv", "店名,營業\n老街茶行,1\n");
    const auto database = dir / "data" / "tables.db";
    {
        auto tables = open(database);
        ASSERT_TRUE(tables);
        register_as(*tables, "amy", "pw-amy");
        tables->create_object("AccountData", R"({"Account":"amy","MPX01":2})");
        // The answer is awaited before the store closes, so the save row is known to be stored.
        answer(*tables);
    }
    // The store is closed while the file changes, as an edit is looked for at the start. Shop.csv
    // is left alone for comparison.
    write_content("NorTalk.csv", "編號,句1\n0,歡迎來到菁桐\n1,再見\n");
    log.clear();
    {
        auto tables = open(database);
        ASSERT_TRUE(tables);
        EXPECT_EQ(table(*tables, "NorTalk"), json::parse(R"([[0,"歡迎來到菁桐"],[1,"再見"]])"));
        EXPECT_EQ(table(*tables, "Shop"), json::parse(R"([["老街茶行",1]])"));
        tables->login("amy", "pw-amy");
        answer(*tables);
        // Storing a content table again leaves accounts and save rows as they were.
        EXPECT_EQ(table(*tables, "AccountData"), json::array({save_row("amy", {{"MPX01", 2}})}));
        EXPECT_TRUE(log.contains("content table NorTalk stored again, its file changed"));
        EXPECT_FALSE(log.contains("Shop"));
    }
    log.clear();
    // A third start with no edit must log nothing about content tables, which shows that the
    // second start remembered the new file.
    auto tables = open(database);
    ASSERT_TRUE(tables);
    EXPECT_FALSE(log.contains("content table")) << log.lines().front();
}

TEST_F(SqliteTablesTest, ReplaceTableSwapsHeaderAndRows)
{
    write_content("NorAnswer.csv", "編號,答1,答2\nold,舊,舊\n");
    auto tables = open();
    ASSERT_TRUE(tables);

    // The second row has one cell under a header of two and must come back just as short, not
    // padded.
    ASSERT_TRUE(tables->replace_table("NorAnswer", CsvTable{{"label", "first"}, {{"q0", "好"}, {"q1"}}}));
    EXPECT_EQ(table(*tables, "NorAnswer"), json::parse(R"([["q0","好"],["q1"]])"));
    tables->get_objects("NorAnswer", "答1", "舊");
    EXPECT_EQ(answer(*tables), json::array()) << "the old header is gone";
    tables->get_objects("NorAnswer", "label", "q1");
    EXPECT_EQ(answer(*tables), json::parse(R"([["q1"]])"));

    // Refusals come back as false with a logged reason and give no response. AccountData is
    // refused because replacing it would wipe the players' saves.
    EXPECT_FALSE(tables->replace_table("", CsvTable{}));
    EXPECT_TRUE(log.contains("table name is empty"));
    EXPECT_FALSE(tables->replace_table("AccountData", CsvTable{{"Account"}, {{"amy"}}}));
    EXPECT_TRUE(log.contains("content table AccountData not replaced: it holds players' data, not content"));
}

TEST_F(SqliteTablesTest, AccountsAreRegisteredCheckedAndLoggedInByLowerCaseName)
{
    auto tables = open();
    ASSERT_TRUE(tables);
    // The name is folded to lower case before it is looked up and is returned in that form, so
    // Amy, AMY and amy are one account.
    tables->account_exists("Amy");
    EXPECT_EQ(answer(*tables), json::parse(R"({"name":"amy","exists":false})"));
    EXPECT_EQ(responses.back().kind, QueryKind::account_exists);
    EXPECT_EQ(responses.back().table, "Account");

    tables->register_account("Amy", "Secret1");
    EXPECT_EQ(answer(*tables), json::parse(R"({"name":"amy","registered":true})"));
    EXPECT_EQ(responses.back().kind, QueryKind::register_account);
    tables->account_exists("AMY");
    EXPECT_EQ(answer(*tables), json::parse(R"({"name":"amy","exists":true})"));
    tables->account_exists("bob");
    EXPECT_EQ(answer(*tables)["exists"], false);
    // A taken name is a normal answer with an error field, not a refusal in the log, and the
    // password stored before stays in force for the login below.
    tables->register_account("amy", "other");
    EXPECT_EQ(answer(*tables), json::parse(R"({"name":"amy","registered":false,"error":"name taken"})"));

    tables->login("AMY", "Secret1");
    EXPECT_EQ(answer(*tables), json::parse(R"({"name":"amy","accepted":true})"));
    EXPECT_EQ(responses.back().kind, QueryKind::login);
    EXPECT_EQ(responses.back().table, "Account");
    tables->login("amy", "secret1");
    const json wrong_password = answer(*tables);
    EXPECT_EQ(wrong_password, json::parse(R"({"name":"amy","accepted":false,"error":"invalid credentials"})"))
        << "passwords are case-sensitive";
    tables->login("Nobody", "Secret1");
    json unknown_name = answer(*tables);
    EXPECT_EQ(unknown_name["name"], "nobody");
    // With the name made equal, the two answers are compared whole, so an extra field or another
    // error text in either would fail as well.
    unknown_name["name"] = "amy";
    EXPECT_EQ(unknown_name, wrong_password) << "an unknown name is answered like a wrong password";
}

TEST_F(SqliteTablesTest, PasswordsAreKeptOnlyAsHashesAndAccountsPersist)
{
    const auto database = dir / "tables.db";
    {
        // The block closes the store before the file is opened directly below.
        auto tables = open(database);
        ASSERT_TRUE(tables);
        tables->register_account("amy", "Secret1");
        ASSERT_EQ(answer(*tables)["registered"], true);
    }
    {
        std::string error;
        auto db = sqlite::Database::open(database.string(), error);
        ASSERT_TRUE(db.is_open()) << error;
        // Four tables are put into one result so that column 1 holds each text that might carry a
        // password in turn: password hash, token hash, table header, row cells.
        auto dump = db.prepare("SELECT name, password_hash FROM account UNION ALL SELECT account, token_hash FROM session "
                               "UNION ALL SELECT name, header FROM store_table UNION ALL SELECT table_name, cells FROM store_row");
        int accounts = 0;
        while (dump.step_row()) {
            EXPECT_EQ(dump.column_text(1).find("Secret1"), std::string::npos) << dump.column_text(1);
            // Counts the rows with an argon2id hash. One account was registered, so the count must
            // be one; a zero would mean that the search above had no hash to look at.
            accounts += dump.column_text(1).starts_with("$argon2id$") ? 1 : 0;
        }
        EXPECT_EQ(accounts, 1);
    }
    auto tables = open(database);
    ASSERT_TRUE(tables);
    tables->login("amy", "Secret1");
    EXPECT_EQ(answer(*tables)["accepted"], true);
    tables->register_account("amy", "Secret1");
    EXPECT_EQ(answer(*tables)["error"], "name taken");
}

TEST_F(SqliteTablesTest, BadAccountInputIsRefusedWithAReason)
{
    auto tables = open();
    ASSERT_TRUE(tables);
    struct Case {
        std::string name;
        std::string password;
        std::string error;
    };
    // The two long inputs have 65 and 1,025 characters, and the name " amy" begins with a space.
    // In each case just one of the two inputs is bad, so the error tells which was refused.
    const Case cases[] = {
        {"", "pw", "bad name"},
        {std::string(65, 'a'), "pw", "bad name"},
        {" amy", "pw", "bad name"},
        {"amy", "", "bad password"},
        {"amy", std::string(1025, 'p'), "bad password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        tables->register_account(c.name, c.password);
        const json refused = answer(*tables);
        EXPECT_EQ(refused["registered"], false);
        EXPECT_EQ(refused["error"], c.error);
        // Login does not say which part was bad: malformed input gets the same error as a wrong
        // password.
        tables->login(c.name, c.password);
        EXPECT_EQ(answer(*tables)["error"], "invalid credentials");
    }
    // An empty name gets no answer at all here, just a line in the log, unlike in the two calls
    // above.
    tables->account_exists("");
    expect_refused(*tables, "account exists failed: HTTP 404");
}

TEST_F(SqliteTablesTest, AccountTableIsNeverReadOrWrittenAsATable)
{
    auto tables = open();
    ASSERT_TRUE(tables);
    tables->register_account("amy", "Secret1");
    // Waits for the registration, so a session is open and the refusals below cannot come from the
    // lack of one. responses is still empty at this point, as settle() needs.
    settle(*tables);
    const std::string reason = "the Account table is not served";
    tables->get_table("Account");
    expect_refused(*tables, reason);
    tables->get_objects("Account", "account", "amy");
    expect_refused(*tables, reason);
    tables->create_object("Account", R"({"account":"eve","password":"x"})");
    expect_refused(*tables, reason);
    tables->update_objects("Account", "account", "amy", R"({"account":"amy","password":"x"})");
    expect_refused(*tables, reason);
    // The refused writes would have set the password to x and added eve; this login and the check
    // after it show that neither happened.
    tables->login("amy", "Secret1");
    EXPECT_EQ(answer(*tables)["accepted"], true) << "the password is unchanged";
    tables->account_exists("eve");
    EXPECT_EQ(answer(*tables)["exists"], false);
}

TEST_F(SqliteTablesTest, SaveRowsAreOnlyTheSessionAccountsOwn)
{
    auto tables = open();
    ASSERT_TRUE(tables);
    const std::string no_session = "session required";
    tables->get_objects("AccountData", "Account", "amy");
    expect_refused(*tables, no_session);
    tables->create_object("AccountData", R"({"Account":"amy","MPX01":0})");
    expect_refused(*tables, no_session);

    // A registration opens the session in which the empty save is created.
    tables->register_account("amy", "pw-amy");
    answer(*tables);
    tables->create_object("AccountData", R"({"Account":"amy","MPX01":0})");
    answer(*tables);
    // Takes the session over from amy, so the next save row is bob's. Two rows are then stored,
    // with MPX01 at 0 and at 2.
    tables->register_account("bob", "pw-bob");
    answer(*tables);
    tables->create_object("AccountData", R"({"Account":"bob","MPX01":2})");
    answer(*tables);

    tables->login("amy", "pw-amy");
    answer(*tables);
    // The whole table is asked for and one row of the two stored comes back: the read is narrowed
    // to the session's account.
    EXPECT_EQ(table(*tables, "AccountData"), json::array({save_row("amy")}));
    tables->get_objects("AccountData", "Account", "amy");
    EXPECT_EQ(answer(*tables), json::array({save_row("amy")}));
    tables->get_objects("AccountData", "Account", "bob");
    expect_refused(*tables, "only your own save row");
    // The filter would match bob's row. It is refused and not answered with an empty list, because
    // save rows may be looked up by one's own account name and nothing else.
    tables->get_objects("AccountData", "MPX01", "2");
    expect_refused(*tables, "only your own save row");

    const std::string not_own = "only your own save row";
    struct Write {
        const char* field;
        const char* value;
        const char* record;
    };
    // A null field means a create. The record and the filter must both name the session's account,
    // so the fourth case fails on the filter (bob) though its record says amy, and the last fails
    // on the record though its filter says amy. A record with no account fails too.
    const Write refused[] = {
        {nullptr, nullptr, R"({"Account":"bob","MPX01":0})"},
        {nullptr, nullptr, R"({"MPX01":1})"},
        {"Account", "bob", R"({"Account":"bob","MPX01":0})"},
        {"Account", "bob", R"({"Account":"amy","MPX01":0})"},
        {"MPX01", "2", R"({"Account":"amy","MPX01":0})"},
        {"Account", "amy", R"({"Account":"bob","MPX01":1})"},
    };
    for (const auto& write : refused) {
        SCOPED_TRACE(write.record);
        if (write.field)
            tables->update_objects("AccountData", write.field, write.value, write.record);
        else
            tables->create_object("AccountData", write.record);
        expect_refused(*tables, not_own);
    }
    tables->update_objects("AccountData", "Account", "amy", R"({"Account":"amy","MPX01":2})");
    EXPECT_EQ(answer(*tables), json::array({save_row("amy", {{"MPX01", 2}})}));

    // A failed login ends the session that was open, so amy's row is refused straight after.
    tables->login("bob", "wrong");
    answer(*tables);
    tables->get_objects("AccountData", "Account", "amy");
    expect_refused(*tables, no_session);
    tables->login("bob", "pw-bob");
    answer(*tables);
    EXPECT_EQ(table(*tables, "AccountData"), json::array({save_row("bob", {{"MPX01", 2}})}))
        << "amy's update touched only her row";
}

// The cells that the story reads, by table: row, then first and last column.
struct NeededCells {
    const char* table;
    std::vector<std::array<int, 3>> spans;
};

TEST_F(SqliteTablesTest, ShippedContentLoadsWithEveryCellTheStoryReads)
{
    // Opens the content folder of the source tree and not the temporary one, so the fixture's
    // open() cannot be used and the subscription is made by hand.
    auto tables = SqliteTables::open(":memory:", std::filesystem::path(PINGXI_SOURCE_DIR) / "content", log);
    ASSERT_TRUE(tables);
    tables->subscribe([this](const TableResponse& response) { responses.push_back(response); });
    // Lines that begin with "content table" are the one kind allowed here; a file that could not
    // be read would log its path first and fail.
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find("content table"), 0u) << line;

    // Rows count from 0 without the header. {3, 1, 5} asks for row 3, columns 1 to 5. Column 0 is
    // in none of the spans.
    const NeededCells needed[] = {
        {"NorTalk", {{1, 1, 2}, {2, 1, 1}, {3, 1, 5}, {5, 1, 2}, {6, 1, 7}, {8, 1, 4}, {9, 1, 4}, {10, 1, 5}, {11, 1, 9}}},
        {"NorTalk_PingXi",
            {{0, 1, 2}, {0, 4, 6}, {1, 4, 4}, {2, 1, 1}, {2, 5, 5}, {4, 1, 6}, {7, 1, 3}, {8, 1, 1}, {9, 1, 8},
                {10, 1, 4}}},
        {"NorAnswer", {{0, 1, 3}, {1, 1, 3}, {2, 1, 3}, {3, 1, 3}, {4, 1, 3}}},
    };
    bool has_comma = false;
    bool has_break = false;
    for (const auto& [name, spans] : needed) {
        const json rows = table(*tables, name);
        for (const auto& [row, first, last] : spans)
            for (int column = first; column <= last; ++column) {
                SCOPED_TRACE(std::string(name) + " (" + std::to_string(row) + ", " + std::to_string(column) + ")");
                // Both bounds are asserted before the cell is read: indexing a const json array
                // past its end is undefined and would not give a null.
                ASSERT_LT(row, static_cast<int>(rows.size()));
                ASSERT_LT(column, static_cast<int>(rows[row].size()));
                const json& cell = rows[row][column];
                ASSERT_TRUE(cell.is_string());
                EXPECT_FALSE(cell.get<std::string>().empty());
                has_comma = has_comma || cell.get<std::string>().find(',') != std::string::npos;
                has_break = has_break || cell.get<std::string>().find('\n') != std::string::npos;
            }
    }
    // At least one cell holds a comma and one a line break, so quoted cells were read whole from
    // the shipped files.
    EXPECT_TRUE(has_comma);
    EXPECT_TRUE(has_break);

    const json shops = table(*tables, "Shop");
    ASSERT_GE(shops.size(), 2u);
    // The second cell of a shop is 1 when it is open. At least one must be, and it has to be
    // stored as a number for the comparison to hold.
    bool some_open = false;
    for (const auto& shop : shops) {
        ASSERT_GE(shop.size(), 2u);
        EXPECT_TRUE(shop[0].is_string());
        some_open = some_open || shop[1] == 1;
    }
    EXPECT_TRUE(some_open);
}

} // namespace
} // namespace pingxi

namespace pingxi {
namespace {

// A data folder's store as the in-process store kept it before it ran on
// the table service's store: rows by table and position, accounts with their
// argon2id hashes beside them, no sessions.
constexpr const char* earlier_layout = R"(
CREATE TABLE store_table (name TEXT PRIMARY KEY, header TEXT NOT NULL);
CREATE TABLE store_row (
    table_name TEXT NOT NULL,
    position INTEGER NOT NULL,
    cells TEXT NOT NULL,
    PRIMARY KEY (table_name, position));
CREATE TABLE store_source (name TEXT PRIMARY KEY, digest TEXT NOT NULL);
CREATE TABLE store_account (name TEXT PRIMARY KEY, password_hash TEXT NOT NULL);
)";

// Two accounts ("pw-amy", "pw-bob", hashed as that store hashed them), their
// save rows (one written before the save row had fixed columns: the fields
// once sent, in their order, and a column the service does not know; amy has
// a second row with a count kept as text), and a content table.
void write_earlier_store(const std::filesystem::path& file)
{
    std::string error;
    sqlite::Database db = sqlite::Database::open(file.string(), error);
    ASSERT_TRUE(db.is_open()) << error;
    // The database closes when this function returns, so callers can read the file's bytes
    // straight after.
    ASSERT_TRUE(db.exec(earlier_layout, &error)) << error;
    // Account is the second column here and not the first, and bob's row has three cells under
    // four headers, so the move has to place cells by column name and cope with a short row. Rows
    // of the two tables are mixed in insertion order, so their position has to be honoured for
    // each table.
    ASSERT_TRUE(db.exec(R"(
INSERT INTO store_account VALUES
    ('amy', '$argon2id$v=19$m=65536,t=2,p=1$PDfbGjpz421/4jvToyBRtw$vw4eqAuFICtMG8y/oPApg/xaZs3amwDtRL9UJoDYV5M'),
    ('bob', '$argon2id$v=19$m=65536,t=2,p=1$ndTDpWzdg5SnXFTDkHsyIw$YhyJoc+wFdN8//rjw1IzB7f0D+2iWdiFiDdQWwPEqOc');
INSERT INTO store_table VALUES ('AccountData', '["PXP01","Account","MPX01","Note"]'), ('NorTalk', '["編號","句1"]');
INSERT INTO store_row VALUES
    ('AccountData', 0, '[1,"amy",2,"x"]'),
    ('NorTalk', 0, '[0,"歡迎"]'),
    ('AccountData', 1, '[0,"bob",1]'),
    ('NorTalk', 1, '[1,"再見"]'),
    ('AccountData', 2, '[0,"amy","3"]');
)", &error)) << error;
}

std::string bytes_of(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A player's data folder from before: the next start moves it into the
// service's layout and the player logs in and finds the save as it was.
TEST_F(SqliteTablesTest, AStoreOfTheEarlierLayoutIsMovedWithItsAccountsAndSaves)
{
    const auto file = dir / "data" / "tables.db";
    std::filesystem::create_directories(file.parent_path());
    write_earlier_store(file);
    // Taken before the store is opened, to compare with the copy that the move leaves behind.
    const std::string earlier = bytes_of(file);
    {
        auto tables = open(file);
        ASSERT_TRUE(tables) << (log.lines().empty() ? "nothing logged" : log.lines().back());
        // Three save rows are stored but two are counted, as amy's two become one.
        EXPECT_TRUE(log.contains("moved into the table service's layout (accounts: 2, save rows: 2)"));
        EXPECT_TRUE(log.contains("the save rows' columns Note are not the save record's"));

        EXPECT_EQ(table(*tables, "NorTalk"), json::parse(R"([[0,"歡迎"],[1,"再見"]])"));
        tables->login("amy", "pw-amy");
        ASSERT_EQ(answer(*tables)["accepted"], true);
        tables->get_objects("AccountData", "Account", "amy");
        // Cell by cell: MPX01 is the larger of 2 and the text "3", so 3, and PXP01 is the larger
        // of 1 and 0, so 1.
        EXPECT_EQ(answer(*tables), json::array({save_row("amy", {{"PXP01", 1}, {"MPX01", 3}})}))
            << "her two rows are one, each cell at the larger value";
        tables->create_object("AccountData", R"({"Account":"amy"})");
        expect_refused(*tables, "the account has its save row; update it");
        // MPX01 is sent as 1 but stays at 3, because an update does not lower a cell; MPX02 rises
        // from 0 to 2.
        tables->update_objects("AccountData", "Account", "amy", R"({"Account":"amy","MPX01":1,"MPX02":2})");
        EXPECT_EQ(answer(*tables), json::array({save_row("amy", {{"PXP01", 1}, {"MPX01", 3}, {"MPX02", 2}})}));
        // Moved accounts hold their names just like new ones, in any letter case.
        tables->register_account("AMY", "another");
        EXPECT_EQ(answer(*tables)["error"], "name taken");
        tables->login("bob", "pw-bob");
        ASSERT_EQ(answer(*tables)["accepted"], true);
        EXPECT_EQ(table(*tables, "AccountData"), json::array({save_row("bob", {{"MPX01", 1}})}));
    }
    // The earlier file must remain exactly once under its new name, and the working copy must be
    // gone.
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().starts_with("tables.db.earlier-layout-")) {
            ++kept;
            EXPECT_EQ(bytes_of(entry.path()), earlier) << "the earlier file is kept as it was";
        }
    EXPECT_EQ(kept, 1);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".migrating"));

    log.clear();
    auto tables = open(file);
    ASSERT_TRUE(tables);
    EXPECT_FALSE(log.contains("layout")) << "moved once";
    tables->login("amy", "pw-amy");
    ASSERT_EQ(answer(*tables)["accepted"], true);
    // The progress made after the move is there too, so the second start read the moved store and
    // not the earlier copy.
    EXPECT_EQ(table(*tables, "AccountData"), json::array({save_row("amy", {{"PXP01", 1}, {"MPX01", 3}, {"MPX02", 2}})}));
}

// A move that cannot be made (here its copy has nowhere to go) changes
// nothing: the earlier file stays byte for byte, and the log says why.
TEST_F(SqliteTablesTest, AMoveThatFailsLeavesTheEarlierStoreAsItWas)
{
    const auto file = dir / "tables.db";
    write_earlier_store(file);
    const std::string earlier = bytes_of(file);
    // The working copy's name is taken by a folder with something in it, which a plain remove does
    // not delete.
    std::filesystem::create_directories(file.string() + ".migrating/in-the-way");

    EXPECT_FALSE(open(file));
    EXPECT_TRUE(log.contains("earlier layout, which cannot be moved into the table service's")) << log.lines().back();
    EXPECT_TRUE(log.contains("the file is left as it was"));
    EXPECT_EQ(bytes_of(file), earlier);
    // Looking at the earlier store must not leave journal files beside it either, since SQLite
    // would read them together with it at the next open.
    for (const char* side : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(std::filesystem::exists(file.string() + side)) << side;

    // With the obstacle gone, the same file moves and its accounts work, so the failed try did no
    // lasting harm.
    std::filesystem::remove_all(file.string() + ".migrating");
    auto tables = open(file);
    ASSERT_TRUE(tables);
    tables->login("bob", "pw-bob");
    EXPECT_EQ(answer(*tables)["accepted"], true);
}

// A start killed during the move leaves its half-made copy; the next start
// makes the move again from the earlier file.
TEST_F(SqliteTablesTest, AMoveCutShortIsMadeAgainAtTheNextStart)
{
    const auto file = dir / "tables.db";
    write_earlier_store(file);
    // The copy holds just the opening text of a database file, and its journal is not a real one.
    // Both have to be thrown away: a journal left from the first try would not belong to the new
    // copy.
    std::ofstream(file.string() + ".migrating", std::ios::binary) << "SQLite format 3";
    std::ofstream(file.string() + ".migrating-wal", std::ios::binary) << "half a journal";

    auto tables = open(file);
    ASSERT_TRUE(tables) << (log.lines().empty() ? "nothing logged" : log.lines().back());
    EXPECT_TRUE(log.contains("moved into the table service's layout (accounts: 2, save rows: 2)"));
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".migrating"));
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".migrating-wal"));
    tables->login("amy", "pw-amy");
    ASSERT_EQ(answer(*tables)["accepted"], true);
    // The same result as a move made in one go, so nothing was taken from the half-made copy.
    EXPECT_EQ(table(*tables, "AccountData"), json::array({save_row("amy", {{"PXP01", 1}, {"MPX01", 3}})}));
}

TEST_F(SqliteTablesTest, PasswordsAreHashedAwayFromTheFrameLoopAndTheLastAttemptHoldsTheSession)
{
    auto tables = open();
    ASSERT_TRUE(tables);
    tables->register_account("amy", "pw-amy");
    // The hash is still pending, so the store reports work in hand until the registration's answer
    // has been delivered.
    EXPECT_TRUE(tables->busy());
    tables->get_table("NorTalk");
    tables->deliver();
    // The table's answer does not wait for the hash.
    ASSERT_EQ(responses.size(), 1u);
    EXPECT_EQ(responses[0].kind, QueryKind::get_table);
    // answer() drops the table's response first and then waits for the registration.
    EXPECT_EQ(answer(*tables)["registered"], true);
    EXPECT_FALSE(tables->busy());

    // Both logins are sent before either is answered, and their outcomes must come back in this
    // order.
    tables->login("amy", "pw-amy");
    tables->login("amy", "wrong");
    std::vector<json> outcomes;
    while (outcomes.size() < 2) {
        // Each call takes one answer and fails if a frame hands out two. A null means that none
        // came in time, and the loop stops instead of waiting without end.
        const json one = answer(*tables);
        if (one.is_null())
            break;
        outcomes.push_back(one);
    }
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0]["accepted"], true);
    EXPECT_EQ(outcomes[1]["accepted"], false);
    // The first login was accepted, but the later one failed and ended the session, so the save
    // row is refused.
    tables->get_objects("AccountData", "Account", "amy");
    expect_refused(*tables, "session required");
}

} // namespace
} // namespace pingxi
