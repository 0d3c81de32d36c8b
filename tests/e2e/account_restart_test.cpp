// Register, log in, and start again on the same data folder, through the
// program itself run headless: the login fields come back filled, and the
// password is kept only in the credential store.
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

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

    // One run of the program on the data folder; its exit status.
    int play(const std::string& name, const std::string& script)
    {
        const auto file = dir / (name + ".txt");
        std::ofstream(file) << script;
        const std::string command = std::string("env -u DBUS_SESSION_BUS_ADDRESS ") + PINGXI_PROGRAM
            + " --headless --scene Map --content " + PINGXI_SOURCE_DIR + "/content --data-dir " + (dir / "data").string()
            + " --script " + file.string() + " >" + (dir / (name + ".out")).string() + " 2>&1";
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

} // namespace
} // namespace pingxi
