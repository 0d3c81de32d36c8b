/*
 * Checks how command-line arguments and environment variables become Settings, and which input is
 * refused. A local parse helper feeds Settings::parse a map in place of the real environment, so
 * results do not depend on the machine running the tests. Refusals arrive as SettingsError, whose
 * text is part of what is tested.
 */
#include "Settings.h"

#include <gtest/gtest.h>

#include <map>

namespace pingxi::tables {
namespace {

Settings parse(const std::vector<std::string>& args, const std::map<std::string, std::string>& environment = {})
{
    // A missing name gives nullopt, which is different from a variable set to an empty string.
    return Settings::parse(args, [&environment](const char* name) -> std::optional<std::string> {
        const auto found = environment.find(name);
        if (found == environment.end())
            return std::nullopt;
        return found->second;
    });
}

TEST(SettingsTest, FlagsWinOverTheEnvironmentWhichWinsOverDefaults)
{
    const Settings defaults = parse({"serve"});
    EXPECT_EQ(defaults.command, Command::serve);
    EXPECT_EQ(defaults.port, 8080);
    EXPECT_EQ(defaults.hash_cost, HashCost::interactive);

    const std::map<std::string, std::string> environment{{"PINGXI_TABLES_PORT", "9000"}, {"PINGXI_TABLES_DB", "/srv/env.db"}};
    const Settings from_environment = parse({"serve"}, environment);
    EXPECT_EQ(from_environment.port, 9000);
    EXPECT_EQ(from_environment.database, "/srv/env.db");

    // The same environment is passed again, so 9100 instead of 9000 shows the flag winning. The
    // two flags also cover both spellings, with an equals sign and with a separate value.
    const Settings from_flags = parse({"serve", "--port=9100", "--db", "/srv/flag.db"}, environment);
    EXPECT_EQ(from_flags.port, 9100);
    EXPECT_EQ(from_flags.database, "/srv/flag.db");
}

TEST(SettingsTest, CommandsTakeTheirArguments)
{
    const Settings import = parse({"import", "Shop", "shop.csv", "--pg", "dbname=tables"});
    EXPECT_EQ(import.command, Command::import_table);
    EXPECT_EQ(import.table, "Shop");
    EXPECT_EQ(import.csv_file, "shop.csv");
    EXPECT_EQ(import.postgres, "dbname=tables");
    EXPECT_EQ(parse({"export", "Shop"}).table, "Shop");
    EXPECT_EQ(parse({"list"}).command, Command::list_tables);
    // Asking for help replaces the command that was already given.
    EXPECT_EQ(parse({"serve", "--help"}).command, Command::help);
}

TEST(SettingsTest, UnusableInputIsRefusedWithItsReason)
{
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // The reasons are matched as parts of the message, so they may be shortened. "80x" shows that
    // a number with trailing text is refused, and 70000 lies above the limit of 65535.
    const Case cases[] = {
        {{}, "no command"},
        {{"launch"}, "unknown command \"launch\""},
        {{"serve", "--colour"}, "unknown setting --colour"},
        {{"serve", "--port", "80x"}, "--port needs a whole number from 0 to 65535"},
        {{"serve", "--port", "70000"}, "--port needs a whole number"},
        {{"serve", "--workers", "0"}, "--workers needs a whole number from 1"},
        {{"serve", "--db"}, "--db needs a value"},
        {{"serve", "--test-hash-cost=yes"}, "--test-hash-cost takes no value"},
        {{"serve", "--tls-cert", "cert.pem"}, "--tls-cert and --tls-key go together"},
        {{"import", "Shop"}, "usage: pingxi-tables import <table> <file.csv>"},
    };
    for (const auto& c : cases) {
        try {
            parse(c.args);
            // Reached when parse did not throw. It records the failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.reason;
        } catch (const SettingsError& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
        }
    }
    // A bad value is refused from the environment as well, not silently replaced by the default
    // port.
    EXPECT_THROW(parse({"serve"}, {{"PINGXI_TABLES_PORT", "eighty"}}), SettingsError);
}

TEST(SettingsTest, HelpDocumentsEverySetting)
{
    const std::string help = Settings::help();
    // A new setting belongs in this list too, or the test will not notice that its help is
    // missing.
    for (const char* word : {"serve", "import <table> <file.csv>", "export <table>", "list", "--db", "PINGXI_TABLES_DB",
             "--pg", "PINGXI_TABLES_PG", "--host", "--port", "--tls-cert", "--tls-key", "--workers", "--max-body",
             "--read-timeout", "--write-timeout", "--session-hours", "--concurrent-hashes", "--test-hash-cost",
             "FOR TESTS ONLY"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    // The flag has to change the cost, since the default is interactive.
    EXPECT_EQ(parse({"serve", "--test-hash-cost"}).hash_cost, HashCost::test_minimum);
}

} // namespace
} // namespace pingxi::tables
