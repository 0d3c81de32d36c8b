// The data folder holds the remembered login and the progress: it is the
// owner's alone, and one game at a time uses it.
#include "platform/data_folder.h"
#include "platform/sqlite/sqlite_db.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace pingxi {
namespace {

// Masking with 0777 drops the file type bits and keeps the permissions. A path that cannot be read
// gives 0, which matches neither 0700 nor 0600, so a missing file fails the comparison without a
// check of its own.
unsigned mode_of(const std::filesystem::path& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 0;
}

TEST(DataFolder, FolderAndDatabasesAreTheOwnersAlone)
{
    testing::TempDir temp;
    const auto folder = temp / "new" / "pingxi";
    // The result is falsy on success. Neither "new" nor "pingxi" exists yet, so the parent has to
    // be made as well.
    ASSERT_FALSE(create_data_folder(folder));
    EXPECT_EQ(mode_of(folder), 0700u);
    std::string error;
    auto db = sqlite::Database::open((folder / "prefs.db").string(), error);
    ASSERT_TRUE(db.is_open()) << error;
    // In WAL mode SQLite keeps the -wal file while a connection is open and removes it when the
    // last one closes, so the modes below are read with db still open.
    ASSERT_TRUE(db.exec("PRAGMA journal_mode = WAL; CREATE TABLE t (x); INSERT INTO t VALUES (1);"));
    EXPECT_EQ(mode_of(folder / "prefs.db"), 0600u);
    EXPECT_EQ(mode_of(folder / "prefs.db-wal"), 0600u);
    EXPECT_FALSE(create_data_folder(folder)) << "an existing folder is fine";
}

TEST(DataFolder, AWriterWaitsForAnotherProcessesWriteInsteadOfFailing)
{
    testing::TempDir temp;
    const std::string file = (temp / "prefs.db").string();
    std::string error;
    auto first = sqlite::Database::open(file, error);
    auto second = sqlite::Database::open(file, error);
    // BEGIN IMMEDIATE takes the write lock at once. The table is made before it and so is already
    // committed, and the second connection can see it while the lock is held.
    ASSERT_TRUE(first.exec("PRAGMA journal_mode = WAL; CREATE TABLE t (x); BEGIN IMMEDIATE; INSERT INTO t VALUES (1);"));
    // The commit comes from another thread because this one is blocked in second.exec meanwhile.
    // For about 200 ms the second writer finds the database locked, and it succeeds only if it
    // waits.
    auto done = std::async(std::launch::async, [&first] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return first.exec("COMMIT");
    });
    EXPECT_TRUE(second.exec("BEGIN IMMEDIATE; INSERT INTO t VALUES (2); COMMIT;", &error)) << error;
    EXPECT_TRUE(done.get());
}

struct GameRun {
    int exit_code = -1;
    std::string err;
};

// The real game, headless, for a few frames on the given data folder.
GameRun run_game(const std::filesystem::path& folder, const std::filesystem::path& script, int n)
{
    // The error file lies beside the data folder, not in it, and carries the run's number so that
    // runs side by side do not overwrite each other's output.
    const auto err_file = folder.parent_path() / ("err" + std::to_string(n));
    const std::string command = std::string(PINGXI_GAME_PROGRAM) + " --headless --script '" + script.string()
        + "' --data-dir '" + folder.string() + "' --content '" PINGXI_SOURCE_DIR "/content' >/dev/null 2>'"
        + err_file.string() + "'";
    // std::system gives a wait status, not an exit code. A game ended by a signal has no exit code
    // and is reported as -1, which the caller accepts neither as a run nor as a refusal.
    const int status = std::system(command.c_str());
    std::ifstream in(err_file);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(std::istreambuf_iterator<char>(in), {})};
}

TEST(DataFolder, GamesStartedTogetherOnOneFolderRunOneAtATime)
{
    testing::TempDir temp;
    const auto folder = temp / "shared";
    const auto script = temp / "frames.txt";
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before a game starts.
    std::ofstream(script) << "frames 20\n";
    std::vector<std::future<GameRun>> games;
    for (int n = 0; n < 6; ++n)
        games.push_back(std::async(std::launch::async, run_game, folder, script, n));
    int ran = 0;
    int refused = 0;
    for (auto& game : games) {
        const GameRun run = game.get();
        if (run.exit_code == 0) {
            ++ran;
            continue;
        }
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.err, "pingxi: another Pingxi game is running on the data folder " + folder.string() + "; close it first\n");
        ++refused;
    }
    // Timing decides the split: a game that starts after another has ended may run too, so 2 run
    // and 4 refused is as good as 1 and 5.
    EXPECT_GE(ran, 1);
    EXPECT_GE(refused, 1) << "games started together all ran on one folder";
    EXPECT_EQ(ran + refused, 6);
    std::ifstream log(folder / "pingxi.log");
    const std::string logged(std::istreambuf_iterator<char>(log), {});
    EXPECT_EQ(logged.find("locked"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("memory only"), std::string::npos) << logged;
}

} // namespace
} // namespace pingxi
