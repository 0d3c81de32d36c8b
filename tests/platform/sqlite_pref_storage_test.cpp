/*
 * Drives PrefStore over a real SQLite file in a temporary folder and checks what is still there
 * after a reopen, a damaged file, a full disk, a read-only file, a competing writer and a kill.
 * Changes are set in memory, commit() tries to write them, and a second store opened on the same
 * path shows what reached the file. The fixture's captured log is part of what is checked: it
 * stays empty when all is well and gets one line per trouble. Two tests fork, so that dropped
 * rights or a SIGKILL touch the child alone.
 */
#include "platform/sqlite/sqlite_pref_storage.h"

#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/sqlite/sqlite_db.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pingxi {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

class SqlitePrefStorageTest : public ::testing::Test {
protected:
    SqlitePrefStorageTest()
    {
        log_.set_capture(true);
        log_.set_stderr(false);
    }

    // Every call makes a new store on the same path, so a second call while the first store lives
    // reads what the file holds, not the first store's memory.
    PrefStore open() { return PrefStore(SqlitePrefStorage::open(path_, log_)); }

    testing::TempDir dir_;
    // Built from dir_, so it must stay declared after it. The "pingxi" folder does not exist yet,
    // which leaves the first open() to create it.
    fs::path path_ = dir_ / "pingxi" / "prefs.db";
    Log log_;
};

TEST_F(SqlitePrefStorageTest, ValuesSurviveReopening)
{
    struct IntCase {
        const char* key;
        int value;
    };
    struct TextCase {
        const char* key;
        const char* value;
    };
    // "Shared" is also in the texts below: integers and texts are kept apart, so one name can hold
    // -3 and a text at once. INT_MIN and INT_MAX show that the full range of int is kept.
    const IntCase ints[] = {{"MissionPingXi08", 2}, {"Lowest", INT_MIN}, {"Highest", INT_MAX}, {"Shared", -3}};
    const TextCase texts[] = {
        {"ChatMessenger1", "N>歡迎來到平溪"},
        {"Empty", ""},
        {"Shared", "text under an integer's name"},
        {"Quoted", "'); DROP TABLE int_prefs; --"},
    };
    {
        PrefStore prefs = open();
        // Committed as 1 here and as 2 by the loop below, so the second commit has to replace a
        // stored row.
        prefs.set_int("MissionPingXi08", 1);
        prefs.commit();
        for (const auto& c : ints)
            prefs.set_int(c.key, c.value);
        for (const auto& c : texts)
            prefs.set_text(c.key, c.value);
        prefs.commit();
    }
    PrefStore reopened = open();
    for (const auto& c : ints)
        EXPECT_EQ(reopened.get_int(c.key, 0), c.value) << c.key;
    for (const auto& c : texts)
        EXPECT_EQ(reopened.get_text(c.key, "missing"), c.value) << c.key;
    EXPECT_TRUE(log_.lines().empty());
}

// What stands where the store belongs and cannot be used as it: a damaged
// file, a file that is not a database, a database of another shape, a folder.
TEST_F(SqlitePrefStorageTest, AStoreThatCannotBeUsedIsMovedAsideAndAFreshStoreBegins)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
    };
    const Case cases[] = {
        {"text file",
         [](const fs::path& path) {
             write_file(path, "MissionTutorial1=2\nthis was never a database\n");
             // A side file that has to travel with the main one; left behind, it would lie beside
             // the fresh store under the name SQLite uses for its journal.
             write_file(path.string() + "-wal", "left over from the text file");
         }},
        {"overwritten middle",
         [this](const fs::path& path) {
             {
                 // 400 texts of 120 bytes are about 48,000 bytes, enough for the eight pages asked
                 // for below. Nothing commits them, so they reach the file as the store closes at
                 // the end of this scope.
                 PrefStore prefs = open();
                 for (int row = 1; row <= 400; ++row)
                     prefs.set_text("ChatMessenger" + std::to_string(row), std::string(120, 'a' + row % 26));
             }
             std::string bytes = read_file(path);
             ASSERT_GT(bytes.size(), 8u * 4096u);
             std::size_t page = 4096;
             // Rounds the middle down to the start of a page: for 50,000 bytes, 25,000 / 4096 is
             // 6, so page offset 24,576 is overwritten. The header at the front stays whole, so
             // the file still looks like a database at first sight.
             std::size_t middle = bytes.size() / 2 / page * page;
             for (std::size_t i = 0; i < page; ++i)
                 bytes[middle + i] = static_cast<char>(0xa5 ^ i);
             write_file(path, bytes);
             log_.clear();
         }},
        {"a database of another shape",
         [](const fs::path& path) {
             std::string error;
             sqlite::Database other = sqlite::Database::open(path.string(), error);
             ASSERT_TRUE(other.exec("CREATE TABLE int_prefs (name TEXT, number INTEGER, note TEXT);"
                                    "INSERT INTO int_prefs VALUES ('MissionTutorial1', 2, 'old');", &error)) << error;
         }},
        {"a view by the name of a table",
         [](const fs::path& path) {
             std::string error;
             sqlite::Database other = sqlite::Database::open(path.string(), error);
             // The view offers key and value columns under the table's name, so the kind of the
             // object has to be looked at and not just its columns.
             ASSERT_TRUE(other.exec("CREATE TABLE kept (k TEXT); CREATE VIEW text_prefs AS SELECT k AS key, k AS value FROM kept;", &error))
                 << error;
         }},
        {"a folder in its place",
         [](const fs::path& path) {
             fs::create_directory(path);
             write_file(path / "inside", "kept");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before set aside; otherwise the count of moved stores below would
        // grow with each case.
        fs::remove_all(path_.parent_path());
        fs::create_directories(path_.parent_path());
        c.spoil(path_);
        const bool folder = fs::is_directory(path_);
        // A folder has no bytes of its own to read, so the file inside stands for it in the
        // comparison after the move.
        const std::string spoiled = folder ? read_file(path_ / "inside") : read_file(path_);
        const bool had_wal = fs::exists(path_.string() + "-wal");
        const std::string spoiled_wal = had_wal ? read_file(path_.string() + "-wal") : "";

        {
            PrefStore prefs = open();
            ASSERT_EQ(log_.lines().size(), 1u);
            const std::string& line = log_.lines()[0];
            EXPECT_NE(line.find("cannot be used"), std::string::npos) << line;
            EXPECT_NE(line.find("started a fresh store"), std::string::npos) << line;
            // "not an error" is SQLite's text for a result of OK. Finding it would mean that the
            // message was fetched when no SQLite error was set.
            EXPECT_EQ(line.find("not an error"), std::string::npos) << line;

            std::vector<fs::path> moved;
            // Side files are moved under the same name with their suffix kept, so they are skipped
            // here and one store counts once.
            for (const auto& entry : fs::directory_iterator(path_.parent_path()))
                if (std::string name = entry.path().filename().string();
                    name.starts_with("prefs.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
                    moved.push_back(entry.path());
            ASSERT_EQ(moved.size(), 1u);
            EXPECT_NE(line.find(moved[0].string()), std::string::npos) << line;
            EXPECT_EQ(folder ? read_file(moved[0] / "inside") : read_file(moved[0]), spoiled);
            if (had_wal) {
                EXPECT_EQ(read_file(moved[0].string() + "-wal"), spoiled_wal);
            }

            EXPECT_EQ(prefs.get_int("MissionTutorial1", 0), 0);
            EXPECT_EQ(prefs.get_text("ChatMessenger1", ""), "");
            // Not committed: the value is written as prefs goes out of scope, and the open() after
            // the block must find it without logging a second line.
            prefs.set_int("MissionTutorial1", 1);
        }
        EXPECT_EQ(open().get_int("MissionTutorial1", 0), 1);
        EXPECT_EQ(log_.lines().size(), 1u);
        log_.clear();
    }
}

TEST_F(SqlitePrefStorageTest, WithNowhereToWriteNoStoreOpensAndTheReasonIsGiven)
{
    // A plain file holds the folder's name, so the folder cannot be made and there is nothing to
    // move aside either.
    write_file(dir_ / "pingxi", "a file where the folder should be");
    std::string why;
    EXPECT_EQ(SqlitePrefStorage::open(path_, log_, &why), nullptr);
    ASSERT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(why.find((dir_ / "pingxi").string()), std::string::npos) << why;
    EXPECT_NE(log_.lines()[0].find(why), std::string::npos) << log_.lines()[0];
}

// A full disk: the file may not grow past what it is. The changes stay, the
// store says it is not saving, and once the disk has room they are saved.
TEST_F(SqlitePrefStorageTest, OnAFullDiskTheChangesWaitAndTheStoreSaysItIsNotSaving)
{
    PrefStore prefs = open();
    prefs.set_int("MissionPingXi01", 2);
    prefs.commit();
    ASSERT_FALSE(prefs.saving_fails());

    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
    // write fail with an error that the store can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = was;
    // The limit is the journal's present size, so appending the 50 texts of 2,000 bytes below has
    // to fail.
    full.rlim_cur = static_cast<rlim_t>(fs::file_size(path_.string() + "-wal"));
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
    for (int row = 1; row <= 50; ++row)
        prefs.set_text("ChatMessenger" + std::to_string(row), std::string(2000, 'x'));
    prefs.commit();
    // The limit holds for the whole process, so the result is kept and the limit and signal
    // handler are put back before anything is asserted; a failed assertion would otherwise leave
    // them in place for later tests.
    const bool refused = prefs.saving_fails();
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, previous);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(log_.contains("cannot save progress")) << "said in the log as well";
    EXPECT_EQ(prefs.get_text("ChatMessenger50", ""), std::string(2000, 'x')) << "the run goes on with its changes";

    // Nothing new was set since the refusal, so this commit must write the changes held back from
    // the last one.
    prefs.commit();
    EXPECT_FALSE(prefs.saving_fails());
    EXPECT_EQ(open().get_text("ChatMessenger50", ""), std::string(2000, 'x'));
}

// A store the player may read but not write (as one of another owner): the
// progress it holds is read, and the store says that it is not saving.
TEST_F(SqlitePrefStorageTest, AReadOnlyStoreIsReadAndSaysItIsNotSaving)
{
    {
        PrefStore prefs = open();
        prefs.set_int("MissionPingXi01", 2);
    }
    // The child may run as another user, who has to get through both folders to reach the file.
    // The file itself is then the one thing that refuses writes.
    fs::permissions(dir_.path(), fs::perms::all);
    fs::permissions(path_.parent_path(), fs::perms::all);
    fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (const char* side : {"-wal", "-shm"})
        fs::remove(path_.string() + side);

    // Root writes whatever the permissions say: the check runs as nobody.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit on every path: returning would run the fixture's clean-up and the
    // remaining tests a second time. Its exit code carries the result, since a failed expectation
    // in the child would not reach the parent.
    if (child == 0) {
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            ::_exit(3);
        Log quiet;
        quiet.set_stderr(false);
        std::string why;
        auto storage = SqlitePrefStorage::open(path_, quiet, &why);
        if (!storage)
            ::_exit(why.find(path_.string()) != std::string::npos ? 4 : 5);
        PrefStore prefs(std::move(storage));
        if (prefs.get_int("MissionPingXi01", 0) != 2)
            ::_exit(6);
        prefs.set_int("MissionPingXi02", 1);
        prefs.commit();
        ::_exit(prefs.saving_fails() ? 0 : 7);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no user to check as, 4: not opened (with the reason), 5: not opened, no reason, "
                                          "6: progress not read, 7: refused writes not said";
}

TEST_F(SqlitePrefStorageTest, WritesBlockedByAnotherWriterAreKeptAndSavedLater)
{
    PrefStore prefs = open();
    std::string error;
    sqlite::Database other = sqlite::Database::open(path_.string(), error);
    // Holds the write lock from a second connection, so both commits below are refused while their
    // changes stay in prefs.
    ASSERT_TRUE(other.exec("BEGIN EXCLUSIVE", &error)) << error;

    prefs.set_int("MissionPingXi02", 2);
    prefs.commit();
    prefs.set_text("LoginAccount", "nor");
    prefs.commit();
    ASSERT_EQ(log_.lines().size(), 1u) << "a failing write must be logged once, not every frame";
    EXPECT_NE(log_.lines()[0].find("cannot save progress"), std::string::npos) << log_.lines()[0];

    ASSERT_TRUE(other.exec("ROLLBACK", &error)) << error;
    // Closes the second connection. The next commit has no new changes and must save both held
    // ones.
    other = {};
    prefs.commit();
    EXPECT_TRUE(log_.contains("works again"));

    PrefStore reopened = open();
    EXPECT_EQ(reopened.get_int("MissionPingXi02", 0), 2);
    EXPECT_EQ(reopened.get_text("LoginAccount", ""), "nor");
}

TEST_F(SqlitePrefStorageTest, EveryCommittedFrameSurvivesAKill)
{
    constexpr int frames = 6;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Log quiet;
        quiet.set_stderr(false);
        PrefStore prefs(SqlitePrefStorage::open(path_, quiet));
        for (int frame = 1; frame <= frames; ++frame) {
            prefs.set_int("ChatMessengerRow", frame);
            prefs.set_text("ChatMessenger" + std::to_string(frame), "N>line " + std::to_string(frame));
            prefs.commit();
        }
        // Set after the last commit: the kill must take it, proving nothing ran on exit.
        prefs.set_int("NorTalking", 1);
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    // The killed child closed nothing, so this open recovers the frames from what its commits left
    // on disk. The empty log shows that such a store is not mistaken for a damaged one.
    PrefStore prefs = open();
    EXPECT_EQ(prefs.get_int("ChatMessengerRow", 0), frames);
    for (int frame = 1; frame <= frames; ++frame)
        EXPECT_EQ(prefs.get_text("ChatMessenger" + std::to_string(frame), ""), "N>line " + std::to_string(frame));
    EXPECT_EQ(prefs.get_int("NorTalking", 0), 0);
    EXPECT_TRUE(log_.lines().empty());
}

} // namespace
} // namespace pingxi
