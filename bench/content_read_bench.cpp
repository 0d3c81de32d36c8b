// Reading a story cell: the cache keeps the parsed table, against parsing the
// payload again on every read.
#include "state/ContentTable.h"
#include "state/LoadGoogle.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

// Both benchmarks read this same payload, a JSON array of 30 rows of 10 cells; the modulus in
// their loops depends on that shape.
std::string story_payload()
{
    nlohmann::json rows = nlohmann::json::array();
    for (int r = 0; r < 30; ++r) {
        nlohmann::json row = nlohmann::json::array();
        for (int c = 0; c < 10; ++c)
            row.push_back("第" + std::to_string(r) + "段第" + std::to_string(c) + "句：歡迎來到平溪，一起找找看線索吧！");
        rows.push_back(row);
    }
    return rows.dump();
}

void ReadKeptParsedForm(benchmark::State& state)
{
    pingxi::ContentTable table(story_payload());
    std::size_t r = 0;
    for (auto _ : state) {
        // The row wraps at 30 and the column runs from 1 to 9, so each read stays inside the
        // table: r = 31 reads row 1, column 5.
        auto cell = table.text(r % 30, 1 + r % 9);
        benchmark::DoNotOptimize(cell);
        ++r;
    }
}
BENCHMARK(ReadKeptParsedForm);

void ReadParsingEveryTime(benchmark::State& state)
{
    std::string payload = story_payload();
    std::size_t r = 0;
    for (auto _ : state) {
        // The parse stays inside the timed loop because its cost is what this benchmark adds.
        nlohmann::json rows = pingxi::ContentTable::parse(payload);
        auto cell = pingxi::ContentTable::text_of(rows, r % 30, 1 + r % 9);
        benchmark::DoNotOptimize(cell);
        ++r;
    }
}
BENCHMARK(ReadParsingEveryTime);

} // namespace
