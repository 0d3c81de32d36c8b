// The SQLite store's writes from many threads at once, which are committed
// together: every one is committed once, and one that fails fails alone.
#include "SqliteStore.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace pingxi::tables::testing {
namespace {

TEST(SqliteStoreTest, WritesFromManyThreadsAreEachCommittedAndAFailingOneFailsAlone)
{
    constexpr int threads = 16;
    constexpr int rounds = 150;
    pingxi::testing::TempDir folder;
    std::vector<std::string> expected;
    std::atomic<int> refused = 0;
    std::atomic<int> wrong = 0;
    {
        SqliteStore store(folder / "tables.db", threads);
        std::vector<std::thread> writers;
        for (int t = 0; t < threads; ++t)
            writers.emplace_back([&, t] {
                for (int r = 0; r < rounds; ++r) {
                    const std::string name = "player" + std::to_string(t) + "-" + std::to_string(r);
                    if (store.add_account(name, "hash") != Registration::created)
                        ++wrong;
                    // A session of no account breaks the foreign key: this write alone must fail.
                    try {
                        store.add_session("token" + name, "nobody-" + name, 1);
                        ++wrong;
                    } catch (const StoreFailure&) {
                        ++refused;
                    }
                    store.add_session("token" + name, name, 4'000'000'000);
                }
            });
        for (auto& writer : writers)
            writer.join();
        for (int t = 0; t < threads; ++t)
            for (int r = 0; r < rounds; ++r)
                expected.push_back("player" + std::to_string(t) + "-" + std::to_string(r));
        std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(refused, threads * rounds);

    // Read back from the file, by a store opened anew.
    SqliteStore reopened(folder / "tables.db", 1);
    EXPECT_EQ(reopened.account_names(), expected);
    for (const auto& name : {expected.front(), expected.back()})
        EXPECT_EQ(reopened.session_account("token" + name, 0), name);
}

} // namespace
} // namespace pingxi::tables::testing
