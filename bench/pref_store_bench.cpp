/*
 * Measures what a preference store costs a frame, in single reads and writes and in a bulk commit.
 * The get and set benchmarks each fill a default-constructed store with 401 keys and commit it
 * before timing one call per iteration. The commit benchmark skips that filling and opens a SQLite
 * file in a temporary folder of its own, timing the hundred sets together with the commit that
 * follows them.
 */
#include "platform/log.h"
#include "platform/pref_store.h"
#include "platform/sqlite/sqlite_pref_storage.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace pingxi {
namespace {

// A store about the size of a late game: missions, items, photographs, chat rows.
void fill(PrefStore& prefs)
{
    for (int n = 0; n < 200; ++n) {
        prefs.set_int("Item" + std::to_string(n) + "Complete", n % 3);
        prefs.set_text("ChatMessenger" + std::to_string(n), "N>line " + std::to_string(n));
    }
    prefs.set_int("MissionTutorial1", 2);
    prefs.commit();
}

void BM_GetInt(benchmark::State& state)
{
    PrefStore prefs;
    fill(prefs);
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.get_int("MissionTutorial1", 0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

void BM_SetInt(benchmark::State& state)
{
    PrefStore prefs;
    fill(prefs);
    // Counts up so that each set changes the stored value, rather than writing the same number
    // again.
    int value = 0;
    for (auto _ : state)
        prefs.set_int("MissionTutorial1", ++value);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetInt);

void BM_GetText(benchmark::State& state)
{
    PrefStore prefs;
    fill(prefs);
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.get_text("ChatMessenger12", ""));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetText);

void BM_SetText(benchmark::State& state)
{
    PrefStore prefs;
    fill(prefs);
    const std::string lines[] = {"N>first line", "N>second line"};
    int flip = 0;
    // The flip alternates 1, 0, 1, so the second line is written first and each write differs from
    // the one before.
    for (auto _ : state)
        prefs.set_text("ChatMessenger12", lines[flip ^= 1]);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetText);

// The end-of-frame write of a busy frame: 100 changed keys in one transaction.
void BM_CommitHundredKeysToSqlite(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pingxi-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string, and it
    // holds the real folder name only after this call.
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("cannot make a temp folder");
        return;
    }
    const std::filesystem::path folder = pattern;
    {
        // This inner scope destroys the store before the folder is removed below; the log is
        // declared first so that it outlives the store.
        Log log;
        PrefStore prefs(SqlitePrefStorage::open(folder / "prefs.db", log));
        std::string keys[100];
        for (int n = 0; n < 100; ++n)
            keys[n] = "Item" + std::to_string(n) + "Complete";
        int frame = 0;
        for (auto _ : state) {
            ++frame;
            // All keys get the frame number, so each one changes on each pass and the commit has a
            // hundred to write.
            for (const auto& key : keys)
                prefs.set_int(key, frame);
            prefs.commit();
        }
        state.SetItemsProcessed(state.iterations() * 100);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CommitHundredKeysToSqlite)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pingxi
