/*
 * Checks the two places a password can be kept, a file only its owner can read and the Secret
 * Service keyring, and how open_credentials chooses between them by whether a session bus answers.
 * The fixture gives each test its own folder and a log whose lines can be searched, which is also
 * how the tests see that secrets stay out of it. Tests that choose the bus do so through
 * DBUS_SESSION_BUS_ADDRESS, which belongs to the whole process, so they must not run side by side
 * in one process.
 */
#include "platform/credentials/open_credentials.h"
#include "platform/credentials/owner_file_credentials.h"
#include "platform/credentials/secret_service_credentials.h"
#include "platform/log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace pingxi {
namespace {

using testing::TempDir;
using namespace std::chrono_literals;

// Captures the log instead of printing it. As members, the log and folder outlive the stores that
// the test bodies build on them.
struct CredentialsTest : ::testing::Test {
    CredentialsTest()
    {
        log.set_stderr(false);
        log.set_capture(true);
    }
    Log log;
    TempDir dir;
};

std::string file_text(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t mode_of(const std::filesystem::path& file)
{
    // Zeroed first, so a failed stat gives mode 0 and the caller's comparison fails too. The mask
    // drops the file type and keeps the permission bits.
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0);
    return status.st_mode & 0777;
}

TEST_F(CredentialsTest, TheFileIsReadableByItsOwnerOnlyAndKeepsEachNameApart)
{
    // The "data" folder does not exist yet, so the store has to make it.
    const auto file = dir / "data" / "credentials.json";
    {
        OwnerFileCredentials store(file, log);
        EXPECT_EQ(store.get("LoginPassword"), std::nullopt);
        // Quotes and non-ASCII text must not spoil the file for the writes that follow.
        ASSERT_TRUE(store.set("LoginPassword", "天燈 \"pw\""));
        ASSERT_TRUE(store.set("Other", "x"));
        ASSERT_TRUE(store.set("LoginPassword", "second"));
    }
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".new"));
    // A second store, opened after the first is gone, so the values can only come from the file.
    OwnerFileCredentials again(file, log);
    EXPECT_EQ(again.get("LoginPassword"), "second");
    EXPECT_EQ(again.get("Other"), "x");
}

TEST_F(CredentialsTest, AFileOpenToOthersIsClosedAndADamagedOneIsReplaced)
{
    const auto file = dir / "credentials.json";
    std::ofstream(file) << "not json";
    ::chmod(file.c_str(), 0644);
    OwnerFileCredentials store(file, log);
    // Checked before any get or set: opening the store is what must tighten 0644 to 0600.
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_TRUE(log.contains("readable by its owner only"));
    // A damaged file reads as having no entry, with a line in the log, and the next set must still
    // succeed.
    EXPECT_EQ(store.get("LoginPassword"), std::nullopt);
    EXPECT_TRUE(log.contains("cannot be read"));
    ASSERT_TRUE(store.set("LoginPassword", "pw"));
    EXPECT_EQ(store.get("LoginPassword"), "pw");
}

TEST_F(CredentialsTest, WithoutASessionBusTheFileIsUsedAndTheLogSaysSo)
{
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied, because the pointer from getenv may not survive the unsetenv. The old address is put
    // back right after opening, for the tests that follow.
    const std::string saved = bus ? bus : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    auto store = open_credentials(dir.path(), log);
    if (!saved.empty())
        ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->set("LoginPassword", "secret-text"));
    EXPECT_EQ(mode_of(dir / "credentials.json"), 0600u);
    EXPECT_TRUE(log.contains("no Secret Service keyring answers"));
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find("secret-text"), std::string::npos) << line;
}

// A private D-Bus session with a gnome-keyring daemon whose login keyring is
// unlocked, in a home folder of its own; gone with the object.
class PrivateKeyring {
public:
    // Starts the session in a child process and waits for it to print its bus address. `out`
    // carries that line back and `in` is the child's stdin. When anything fails on the way, the
    // address stays empty and the caller can skip.
    explicit PrivateKeyring(const std::filesystem::path& home)
    {
        std::filesystem::create_directories(home);
        // The folder also serves as XDG_RUNTIME_DIR, which must belong to its user alone.
        std::filesystem::permissions(home, std::filesystem::perms::owner_all);
        int out[2];
        int in[2];
        if (::pipe(out) != 0 || ::pipe(in) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            // The session lasts while its stdin is open: it ends with this object, or with the test.
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 2);
            // Closing in[1] matters most: a child holding the write end of its own stdin would
            // never see it end.
            for (int fd : {in[0], in[1], out[0], out[1], quiet})
                ::close(fd);
            // With these three variables set, the daemon keeps its files in the given folder and
            // not in the user's own. The script waits for the keyring file for at most 50 * 0.1 =
            // 5 seconds.
            const std::string home_text = home.string();
            ::setenv("HOME", home_text.c_str(), 1);
            ::setenv("XDG_DATA_HOME", (home_text + "/data").c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", home_text.c_str(), 1);
            ::execlp("dbus-run-session", "dbus-run-session", "--", "sh", "-c",
                "printf keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1; "
                // The login keyring is written a moment after the daemon answers.
                "for i in $(seq 50); do [ -e \"$XDG_DATA_HOME/keyrings/login.keyring\" ] && break; sleep 0.1; done; "
                "echo \"$DBUS_SESSION_BUS_ADDRESS\"; exec cat >/dev/null",
                static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        session_input_ = in[1];
        std::string line;
        char c = 0;
        // Stops at the newline, since the session keeps running and the pipe may not end. If the
        // child dies first, read returns 0 because the parent has closed its own write end.
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(out[0]);
        address_ = line;
    }
    ~PrivateKeyring()
    {
        // Must come before the wait: the end of stdin stops `cat` and with it the session, while
        // waiting first would block forever.
        if (session_input_ >= 0)
            ::close(session_input_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    const std::string& address() const { return address_; }

private:
    // -1 marks a process or descriptor that was never opened, which the destructor then leaves
    // alone.
    pid_t pid_ = -1;
    int session_input_ = -1;
    std::string address_;
};

TEST_F(CredentialsTest, TheSecretServiceKeepsThePasswordPerDataFolder)
{
    // Declared before the stores, so it is destroyed after them and the bus outlasts their use.
    PrivateKeyring keyring(dir / "home");
    if (keyring.address().empty())
        GTEST_SKIP() << "gnome-keyring-daemon could not be started in a private D-Bus session (dbus-run-session)";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", keyring.address().c_str(), 1);

    auto first = open_credentials(dir / "one", log);
    // The cast shows that the keyring was chosen; the file store would pass the get and set checks
    // below as well.
    ASSERT_TRUE(dynamic_cast<SecretServiceCredentials*>(first.get())) << ::testing::PrintToString(log.lines());
    // Same keyring, other folder: its get must stay empty after the first store's set, which shows
    // that entries are kept apart by folder.
    auto second = SecretServiceCredentials::connect((dir / "two").string(), log);
    ASSERT_TRUE(second);
    EXPECT_EQ(first->get("LoginPassword"), std::nullopt);
    ASSERT_TRUE(first->set("LoginPassword", "平溪-secret")) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(first->get("LoginPassword"), "平溪-secret");
    EXPECT_EQ(second->get("LoginPassword"), std::nullopt);
    ASSERT_TRUE(first->set("LoginPassword", "changed"));
    // A newly opened store for the same folder sees the replaced value, so it was not merely
    // remembered by `first`.
    EXPECT_EQ(open_credentials(dir / "one", log)->get("LoginPassword"), "changed");
    EXPECT_FALSE(std::filesystem::exists(dir / "one" / "credentials.json"));
    for (const auto& line : log.lines())
        EXPECT_EQ(line.find("平溪-secret"), std::string::npos) << line;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace
} // namespace pingxi
