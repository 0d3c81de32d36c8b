// The admin commands, run as the operator would, on the storage directly.
#include "api_client.h"
#include "service_process.h"
#include "test_backend.h"

#include <fstream>

namespace pingxi::tables::testing {
namespace {

// Runs the admin commands as separate processes on the same storage settings that the tests give
// the service.
class AdminTest : public BackendTest {
protected:
    CommandResult admin(std::vector<std::string> args) const
    {
        const auto store = settings();
        // The storage options go after the command and its own arguments, so each test names only
        // what it is about.
        args.insert(args.end(), store.begin(), store.end());
        return run_program(args);
    }

    // Binary mode keeps CRLF and NUL bytes as given. The temporary stream closes at the end of its
    // statement, so the file is complete before a command reads it.
    std::string write_file(const std::string& name, const std::string& text) const
    {
        const auto path = folder() / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
};

// As a spreadsheet program saves it: byte-order mark, CRLF, a quoted line break.
constexpr const char* spreadsheet_csv = "\xEF\xBB\xBF編號,句1,句2\r\n開場一,\"嗨！\r\n我是 Nor\",2\r\n開場二,\"他說\"\"好\"\"\",\r\n";

TEST_P(AdminTest, ImportReplacesTheTableAndTheServiceServesIt)
{
    // The first import has two columns and other rows, so anything left of it would show after the
    // second import, which runs while the service is up.
    ASSERT_EQ(admin({"import", "NorTalk", write_file("old.csv", "編號,句1\n舊,1\n舊二,2\n")}).exit_code, 0);
    ServiceProcess service(settings());
    ApiClient api(service.port());
    ASSERT_EQ(api.get(ApiClient::rows_path("NorTalk")).body.size(), 2u);

    const CommandResult imported = admin({"import", "NorTalk", write_file("new.csv", spreadsheet_csv)});
    ASSERT_EQ(imported.exit_code, 0) << imported.err;
    // The byte-order mark is gone, the CRLF inside the quoted cell has become a plain line break,
    // the 2 is a number and the empty last cell is empty text.
    EXPECT_EQ(api.get(ApiClient::rows_path("NorTalk")).body,
        Json::parse(R"([["開場一","嗨！\n我是 Nor",2],["開場二","他說\"好\"",""]])"));
    // The query's value is text while the cell holds the number 2; they must still match.
    EXPECT_EQ(api.get(ApiClient::rows_path("NorTalk", "句2", "2")).body.size(), 1u);

    const CommandResult exported = admin({"export", "NorTalk"});
    EXPECT_EQ(exported.exit_code, 0);
    // Export ends its lines with LF and quotes only the cells that hold a line break or a quote.
    EXPECT_EQ(exported.out, "編號,句1,句2\n開場一,\"嗨！\n我是 Nor\",2\n開場二,\"他說\"\"好\"\"\",\n");
    const CommandResult listed = admin({"list"});
    EXPECT_EQ(listed.exit_code, 0);
    EXPECT_EQ(listed.out, "AccountData\t0\nNorTalk\t2\n");
}

TEST_P(AdminTest, BadFileChangesNothingAndNamesItsLine)
{
    ASSERT_EQ(admin({"import", "Shop", write_file("good.csv", "店名,營業\n茶行,1\n")}).exit_code, 0);
    const std::string before = admin({"export", "Shop"}).out;
    struct Case {
        const char* text;
        const char* where;
    };
    const Case cases[] = {
        {"店名,營業\n茶行,1\n\"咖啡,0\n", ":3: a quoted field never closes"},
        {"店名,營業\n\xff\xfe,1\n", ":2: not valid UTF-8"},
        {"店名,營業\n茶\"行,1\n", ":2: "},
        {"", ":1: no field names"},
    };
    for (const auto& c : cases) {
        const std::string file = write_file("bad.csv", c.text);
        const CommandResult result = admin({"import", "Shop", file});
        EXPECT_EQ(result.exit_code, 1) << c.where;
        EXPECT_NE(result.err.find(file + c.where), std::string::npos) << result.err;
        // Comparing the whole export shows that a refused file left neither new rows nor a changed
        // header.
        EXPECT_EQ(admin({"export", "Shop"}).out, before) << c.where;
    }
    const CommandResult missing = admin({"import", "Shop", (folder() / "absent.csv").string()});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_NE(missing.err.find("absent.csv"), std::string::npos);
    EXPECT_EQ(admin({"export", "Shop"}).out, before);
}

TEST_P(AdminTest, PlayersTablesAreNotContent)
{
    {
        ServiceProcess service(settings());
        ApiClient api(service.port());
        const std::string token = api.register_account("keeper", "pw");
        // Only MPX01 is sent; the export below shows the other progress columns filled with 0.
        ASSERT_EQ(api.post(ApiClient::rows_path("AccountData"), Json{{"Account", "keeper"}, {"MPX01", 2}}, token).status, 201);
    }
    for (const std::string table : {"Account", "AccountData"}) {
        const CommandResult refused = admin({"import", table, write_file("x.csv", "Account,MPX01\nkeeper,0\n")});
        EXPECT_EQ(refused.exit_code, 1) << table;
        EXPECT_NE(refused.err.find("players' data"), std::string::npos) << refused.err;
    }
    EXPECT_EQ(admin({"export", "AccountData"}).out,
        "Account,MPX01,MPX02,MPX03,MPX04,MPX05,MPX06,MPX07,MPX08,PXI01,PXI02,PXI03,PXI04,PXI05,PXI06,PXI07,PXI08,"
        "PXP01,PXP02,PXP03,PXP04,PXP05,PXP06,PXP07,PXP08\nkeeper,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\n");
    // The accounts table holds password hashes, so its export must fail and print nothing to
    // standard output.
    const CommandResult no_table = admin({"export", "Account"});
    EXPECT_EQ(no_table.exit_code, 1);
    EXPECT_EQ(no_table.out, "");
}

TEST_P(AdminTest, ImportRefusesTableNamesTheServiceRefusesAndNulCells)
{
    const std::string good = write_file("good.csv", "店名,營業\n茶行,1\n");
    // An empty name, one with a control character, and one of 300 bytes, over the 256 that
    // valid_table_name() allows.
    for (const std::string table : {std::string(), std::string("bad\x01name"), std::string(300, 't')}) {
        const CommandResult refused = admin({"import", table, good});
        EXPECT_EQ(refused.exit_code, 1) << table;
        EXPECT_NE(refused.err.find("bad table name"), std::string::npos) << refused.err;
    }
    // The length is given because the text holds a NUL, where a plain C string would end. The
    // lines take 14, 9 and 10 bytes, 33 in all.
    const std::string nul = write_file("nul.csv", std::string("店名,營業\n茶行,1\n咖\0啡,0\n", 33));
    const CommandResult refused = admin({"import", "Shop", nul});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.err.find(nul + ":3: a NUL character"), std::string::npos) << refused.err;
    // Shop is absent from the list, so the good rows before the NUL were not stored either.
    EXPECT_EQ(admin({"list"}).out, "AccountData\t0\n");
}

TEST_P(AdminTest, AStartOnTablesThatExistPrintsNoNotices)
{
    { ServiceProcess first(settings()); }
    // This start meets the tables that the first one created, and its log must not mention that.
    ServiceProcess second(settings());
    const std::string log = second.log();
    EXPECT_EQ(log.find("NOTICE"), std::string::npos) << log;
    EXPECT_EQ(log.find("already exists"), std::string::npos) << log;
}

PINGXI_FOR_EACH_BACKEND(AdminTest);

} // namespace
} // namespace pingxi::tables::testing
