// Register, log in, and start again on the same data folder, through the
// program itself run headless: the login fields come back filled, and the
// password is kept only in the credential store.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace pingxi {
namespace {

using testing::TempDir;

std::string text_of(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct AccountRestart : ::testing::Test {
    TempDir dir;

    // One run of the program on the data folder; its exit status (the
    // shell's 128 + N when signal N ended it).
    int play(const std::string& name, const std::string& script, const std::string& flags = {},
        const std::string& data = "data")
    {
        const auto file = dir / (name + ".txt");
        std::ofstream(file) << script;
        const std::string command = std::string("env -u DBUS_SESSION_BUS_ADDRESS ") + PINGXI_PROGRAM
            + " --headless --scene Map --content " + PINGXI_SOURCE_DIR + "/content --data-dir " + (dir / data).string()
            + " --script " + file.string() + " " + flags + " >" + (dir / (name + ".out")).string() + " 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(AccountRestart, RegisterLogInAndStartAgainWithTheFieldsFilled)
{
    ASSERT_EQ(play("register",
                  "frames 3\n"
                  "tap-object RegisterName\ntype Lantern\n"
                  "tap-object RegisterPassword\ntype pw-9137\n"
                  "tap-object RegisterPasswordAgain\ntype pw-9137\n"
                  "tap-object RegisterButton\nwait 1.5\n"
                  // The login form holds the name just registered.
                  "tap-object LoginPassword\ntype pw-9137\n"
                  "tap-object LoginButton\nwait 1.5\n"
                  "tap-object LoginButton\n"),
        1)
        << text_of(dir / "register.out");
    // The second press finds no button: the panel has handed over to the map.
    EXPECT_NE(text_of(dir / "register.out").find("no object named LoginButton is shown"), std::string::npos)
        << text_of(dir / "register.out");

    // Nothing typed this time: the remembered login is in the fields.
    ASSERT_EQ(play("again", "frames 3\ntap-object LoginButton\nwait 1.5\ntap-object LoginButton\n"), 1)
        << text_of(dir / "again.out");
    EXPECT_NE(text_of(dir / "again.out").find("no object named LoginButton is shown"), std::string::npos)
        << text_of(dir / "again.out");

    struct stat status {};
    ASSERT_EQ(::stat((dir / "data" / "credentials.json").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    for (const char* file : {"pingxi.log", "prefs.db", "prefs.db-wal"})
        EXPECT_EQ(text_of(dir / "data" / file).find("pw-9137"), std::string::npos) << file;
}

// A registration killed while its password is hashed, or just after, and a
// login killed the same way: the next start goes on, registering the name
// where it was not made and logging in, and the panel hands over to the map.
TEST_F(AccountRestart, AKillWhileAPasswordIsHashedLeavesAStartThatGoesOn)
{
    const std::string registration = "frames 3\n"
                                     "tap-object RegisterName\ntype Lantern\n"
                                     "tap-object RegisterPassword\ntype pw-9137\n"
                                     "tap-object RegisterPasswordAgain\ntype pw-9137\n"
                                     "tap-object RegisterButton\nwait 1.5\n";
    // Each step only where the last run did not get to it.
    const std::string again = "frames 3\n"
                              "when empty LoginName: tap-object RegisterName\n"
                              "when empty LoginName: type Lantern\n"
                              "when empty LoginName: tap-object RegisterPassword\n"
                              "when empty LoginName: type pw-9137\n"
                              "when empty LoginName: tap-object RegisterPasswordAgain\n"
                              "when empty LoginName: type pw-9137\n"
                              "when empty LoginName: tap-object RegisterButton\n"
                              "when empty LoginName: wait 1.5\n"
                              "when empty LoginName: tap-object LoginName\n"
                              "when empty LoginName: type Lantern\n"
                              "when empty LoginPassword: tap-object LoginPassword\n"
                              "when empty LoginPassword: type pw-9137\n"
                              "tap-object LoginButton\nwait 1.5\ntap-object LoginButton\n";
    struct Case {
        const char* name;
        std::string script;
        const char* kill_at; // the frame before which the program kills itself
        bool registered;     // whether the account was made before the kill
    };
    // Headless frames wait for the hash before they go on, and the kill
    // comes before that wait: one frame after the press it lands mid-hash.
    const Case cases[] = {
        {"registration, mid-hash", registration, "9:1", false},
        {"registration, just after the hash", registration, "9:2", true},
        {"login, mid-hash", registration + "tap-object LoginPassword\ntype pw-9137\ntap-object LoginButton\nwait 1.5\n",
            "12:1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = std::string("data-") + c.kill_at;
        ASSERT_EQ(play(std::string("killed-") + c.kill_at, c.script, std::string("--kill-at ") + c.kill_at, data), 128 + SIGKILL);
        EXPECT_EQ(text_of(dir / data / "pingxi.log").find("account registered") != std::string::npos, c.registered);
        ASSERT_EQ(play(std::string("again-") + c.kill_at, again, {}, data), 1) << text_of(dir / ("again-" + std::string(c.kill_at) + ".out"));
        EXPECT_NE(text_of(dir / ("again-" + std::string(c.kill_at) + ".out")).find("no object named LoginButton is shown"),
            std::string::npos)
            << text_of(dir / ("again-" + std::string(c.kill_at) + ".out"));
    }
}

} // namespace
} // namespace pingxi
