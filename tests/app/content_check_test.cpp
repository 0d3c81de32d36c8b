/*
 * Tests the content check and the catalogue of cells it works from. Some tests start from complete
 * tables, spoil them in one way and expect exact messages; others run the whole command on a
 * folder and read back its report. The rest hold the catalogue against the shipped content and
 * against a transcript of the story, so that the list of cells and what the player is shown cannot
 * drift apart. Most expectations are derived from the catalogue itself, so adding cells to it
 * seldom means editing a number here.
 */
#include "app/content/ContentCatalogue.h"
#include "app/content_check.h"
#include "platform/csv_reader.h"
#include "state/LoadGoogle.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace pingxi {
namespace {

using nlohmann::json;

// What check_content writes, and its exit status.
std::pair<int, std::string> run_check(const std::filesystem::path& content_dir)
{
    std::FILE* out = std::tmpfile();
    // The check leaves the file position at the end of its report, so ftell right after it gives
    // the length. It has to be asked before the rewind, and resizing to what fread returned drops
    // anything not read.
    const int status = check_content(content_dir, out);
    std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    return {status, text};
}

TEST(ContentCheckTest, CatalogueNamesEachCellOnceAndNeverTheAuthorsColumn)
{
    // The key is table, row and column, and emplace reports false for one already present. Spans
    // of columns 1 to 3 and 3 to 5 in the same row would fail at column 3.
    std::set<std::tuple<std::string_view, int, int>> seen;
    for (const auto& span : ContentCatalogue::cells()) {
        SCOPED_TRACE(span.reader);
        EXPECT_GE(span.row, 0);
        // Column 0 holds the author's label for the row, so no span may start there.
        EXPECT_GE(span.first_column, 1);
        EXPECT_LE(span.first_column, span.last_column);
        EXPECT_FALSE(span.reader.empty());
        for (int column = span.first_column; column <= span.last_column; ++column)
            EXPECT_TRUE(seen.emplace(span.table, span.row, column).second) << span.row << ", " << column;
    }
    // Each shop adds two cells to the spans: its name and its open mark.
    EXPECT_EQ(ContentCatalogue::cell_count(), static_cast<int>(seen.size() + 2 * ContentCatalogue::shops().size()));
}

TEST(ContentCheckTest, ShippedContentHoldsEveryCellTheGameReads)
{
    const auto [status, output] = run_check(std::filesystem::path(PINGXI_SOURCE_DIR) / "content");
    // The whole output is compared, so a single extra line of warning fails the test too.
    EXPECT_EQ(output, "content OK: " + std::to_string(ContentCatalogue::cell_count()) + " cells\n");
    EXPECT_EQ(status, 0);
}

// Tables that hold every catalogued cell, as the store would hand them out.
std::map<std::string, json> complete_tables()
{
    std::map<std::string, json> tables;
    for (const auto& span : ContentCatalogue::cells()) {
        // A table not met before starts as JSON null, whose size is 0, and the first push_back
        // turns it into an array. A span in row 3 therefore leaves at least four rows, the earlier
        // ones possibly empty.
        json& rows = tables[std::string(span.table)];
        while (rows.size() <= static_cast<std::size_t>(span.row))
            rows.push_back(json::array());
        for (int column = span.first_column; column <= span.last_column; ++column) {
            json& row = rows[span.row];
            // Gaps are padded with empty text. The complete tables hold such cells and still pass,
            // which shows that cells outside the catalogue are not checked.
            while (row.size() <= static_cast<std::size_t>(column))
                row.push_back("");
            row[column] = "天燈";
        }
    }
    json& shops = tables[LoadGoogle::ShopTable];
    // The mark is the number 1, for open. A text "1" would be reported, as one of the cases below
    // shows.
    for (const auto& shop : ContentCatalogue::shops())
        shops.push_back(json::array({shop.Storename, 1}));
    return tables;
}

ContentTables as_content(const std::map<std::string, json>& tables)
{
    ContentTables content;
    for (const auto& [name, rows] : tables)
        content.emplace(name, ContentTable(rows.dump()));
    return content;
}

TEST(ContentCheckTest, EachFaultNamesTheCellAndItsReader)
{
    // Unspoiled tables give no problem, so whatever a case reports comes from its own change.
    EXPECT_TRUE(find_content_problems(as_content(complete_tables())).empty());

    // The cases spoil cells (3, 4) and (3, 5) of the story table.
    const auto& cells = ContentCatalogue::cells();
    // The span must end at column 5 for the short-row case. If it ran on to 6, erasing cell 5
    // would move cell 6 down into its place and the report would name (3, 6).
    const auto span = std::find_if(cells.begin(), cells.end(), [](const auto& s) {
        return s.table == LoadGoogle::NorTalkTable && s.row == 3 && s.first_column <= 4 && s.last_column == 5;
    });
    ASSERT_NE(span, cells.end());
    // The reader's name is taken from the catalogue, so the messages below hold even if a reader
    // is renamed there.
    const std::string reader = ": read by " + std::string(span->reader);
    const auto& shop = ContentCatalogue::shops().front();
    const std::string shop_mark = "Shop (0, 1), the open mark of \"" + std::string(shop.Storename) + "\", ";
    const std::string shop_reader = ": read by the Landmark of " + std::string(shop.MissionName) + ", which stays closed";
    const auto question = std::find_if(cells.begin(), cells.end(), [](const auto& s) { return s.table == LoadGoogle::NorAnswerTable && s.row == 0; });
    ASSERT_NE(question, cells.end());
    const std::string answer_reader = ": read by " + std::string(question->reader);

    struct Case {
        const char* name;
        void (*spoil)(std::map<std::string, json>&);
        // Empty when the change is no fault, such as a closed shop or a number where text is read.
        std::string problem;
    };
    // Blank and missing differ. In the story table both are faults, but a blank answer only leaves
    // its button out and is accepted while another answer in the row has text; a null answer is
    // always reported.
    const Case cases[] = {
        {"empty text", [](auto& t) { t["NorTalk"][3][4] = ""; }, "NorTalk (3, 4) is empty" + reader},
        {"null", [](auto& t) { t["NorTalk"][3][4] = nullptr; }, "NorTalk (3, 4) is missing" + reader},
        {"short row", [](auto& t) { t["NorTalk"][3].erase(5); }, "NorTalk (3, 5) is missing" + reader},
        {"number reads as text", [](auto& t) { t["NorTalk"][3][4] = 7; }, ""},
        {"a question with two answers", [](auto& t) { t["NorAnswer"][0][3] = ""; }, ""},
        {"an answer missing", [](auto& t) { t["NorAnswer"][0][3] = nullptr; }, "NorAnswer (0, 3) is missing" + answer_reader},
        {"no answer at all", [](auto& t) { t["NorAnswer"][0][1] = t["NorAnswer"][0][2] = t["NorAnswer"][0][3] = ""; },
            "NorAnswer (0, 1) to column 3 are all empty, so no answer button is shown" + answer_reader},
        {"shop mark as text", [](auto& t) { t["Shop"][0][1] = "1"; },
            shop_mark + "is neither the number 1 (open) nor 0 (closed)" + shop_reader},
        {"shop mark missing", [](auto& t) { t["Shop"][0].erase(1); }, shop_mark + "is missing" + shop_reader},
        {"shop closed", [](auto& t) { t["Shop"][0][1] = 0; }, ""},
        {"shop not listed", [](auto& t) { t["Shop"].erase(0); },
            "Shop: no row for \"" + std::string(shop.Storename) + "\" in column 0" + shop_reader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, since the spoiling changes the tables in place.
        auto tables = complete_tables();
        c.spoil(tables);
        const auto problems = find_content_problems(as_content(tables));
        // The message calls front() only when the expectation has failed, and then the list is not
        // empty. The other branch compares the full list, so one fault must give exactly one
        // problem.
        if (c.problem.empty())
            EXPECT_TRUE(problems.empty()) << problems.front();
        else
            EXPECT_EQ(problems, std::vector<std::string>{c.problem});
    }
}

TEST(ContentCheckTest, AbsentTableLacksEveryCell)
{
    auto tables = complete_tables();
    tables.erase("NorAnswer");
    // An absent table is reported cell by cell, not in a single line, so the expected count is the
    // sum of the span widths: columns 1 to 3 add 3.
    int answer_cells = 0;
    for (const auto& span : ContentCatalogue::cells())
        if (span.table == LoadGoogle::NorAnswerTable)
            answer_cells += span.last_column - span.first_column + 1;
    const auto problems = find_content_problems(as_content(tables));
    ASSERT_EQ(static_cast<int>(problems.size()), answer_cells);
    // rfind with position 0 can match only at the start, so this asks whether the text begins so.
    // It also fixes the order: the first cell of the table is reported first.
    EXPECT_EQ(problems.front().rfind("NorAnswer (0, 1) is missing: read by ChatMessenger.PrepareToAnswer(0)", 0), 0u)
        << problems.front();
}

// The story names places the player must find on the map; a map that lost
// one is caught before a player looks for it.
TEST(ContentCheckTest, EveryPlaceTheStoryNamesIsOnTheMap)
{
    std::vector<std::string> all;
    for (const auto& place : ContentCatalogue::map_places())
        all.emplace_back(place.name);
    EXPECT_TRUE(find_map_problems(all).empty());
    std::vector<std::string> without_guest_house = all;
    // Takes out every entry of that name, so the place is truly gone even if it were listed more
    // than once.
    std::erase(without_guest_house, "明通雅舍");
    const auto problems = find_map_problems(without_guest_house);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind("map/pingxi.geojson: no place named \"明通雅舍\": the story sends the player there in ", 0), 0u) << problems[0];
    // With no places at all, each place the story needs gives its own problem.
    EXPECT_EQ(find_map_problems({}).size(), ContentCatalogue::map_places().size());
}

TEST(ContentCheckTest, CommandReportsFilesCellsAndExitsWithOne)
{
    testing::TempDir dir;
    std::filesystem::create_directories(dir / "tables");
    auto write = [&](const char* name, const std::string& text) {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the check runs. Binary mode keeps each \n a single byte on every platform.
        std::ofstream(dir / "tables" / name, std::ios::binary) << text;
    };
    // The header row is not a row: "開場" is row 0.
    write("NorAnswer.csv", "編號,答1,答2,答3\n開場,來過,第一次,\n教學一,招牌,天燈,鐵軌\n");
    write("NorTalk.csv", "編號,句1\n0,\"never closed\n");

    // The folder now has one good table, one that cannot be parsed, no shop table and no map. A
    // single run must report each fault and not stop at the first.
    const auto [status, output] = run_check(dir.path());
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find((dir / "tables" / "NorTalk.csv").string() + ":2: a quoted field never closes\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find((dir / "tables" / "Shop.csv").string() + ": no such file; table Shop is read by the game\n"),
        std::string::npos);
    // A table that failed to parse still has its cells reported as missing, after the line about
    // the file itself.
    EXPECT_NE(output.find("\nNorTalk (1, 1) is missing: read by Tandro start-up"), std::string::npos);
    EXPECT_EQ(output.find("NorAnswer (0,"), std::string::npos) << "a blank label leaves its button out, as authored";
    EXPECT_EQ(output.find("NorAnswer (1,"), std::string::npos) << "row 1 is complete";
    EXPECT_EQ(output.find("content OK"), std::string::npos);
    EXPECT_NE(output.find("no map file at " + (dir / "map" / "pingxi.geojson").string()), std::string::npos) << output;
}

} // namespace
} // namespace pingxi

namespace pingxi {
namespace {

// The lines the player meets in the whole story, as the playthrough's
// checked-in transcript has them: chat rows, title lines, answers offered.
std::vector<std::string> story_lines()
{
    std::ifstream in(std::filesystem::path(PINGXI_SOURCE_DIR) / "tests" / "playthrough" / "transcript.txt");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // Each line is a time, a kind and the rest. Skipping white space before getline leaves the
        // rest without its leading blank but keeps the spaces inside it.
        std::istringstream event(line);
        std::string time, kind;
        event >> time >> kind;
        std::string rest;
        std::getline(event >> std::ws, rest);
        if (kind == "title")
            lines.push_back(rest);
        else if (kind == "chat" && rest.size() > 2)
            lines.push_back(rest.substr(rest.find('>', 2) + 1)); // after "0 N>" or "1 >>"
        else if (kind == "ask")
            for (std::size_t at = 0; (at = rest.find_first_of("123", at)) != std::string::npos;) {
                // Cuts one answer out of the list. In "1 yes | 2 no" the digit is at 0 and the
                // bar's blank at 5, so "yes" is the 3 characters from 2; the search goes on at 8,
                // where the next digit stands. An answer with no bar after it is the last and runs
                // to the end of the line.
                const std::size_t end = rest.find(" | ", at);
                lines.push_back(rest.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2));
                if (end == std::string::npos)
                    break;
                at = end + 3;
            }
    }
    return lines;
}

// Every story line that stands in a content cell stands in one the catalogue
// lists: a sequence that starts reading a new cell without the catalogue
// knowing fails here, not on a player's empty chat row. Lines in no cell are
// the program's own (a distance, a status) and are not the catalogue's.
TEST(ContentCheckTest, EveryCellTheStoryShowsIsInTheCatalogue)
{
    const std::vector<std::string> lines = story_lines();
    // An unreadable transcript gives an empty list, and the checks below would then have nothing
    // to fail on.
    ASSERT_GT(lines.size(), 100u) << "the transcript was not read";
    // From a text to every cell that holds it, since the same words may stand in several places.
    std::map<std::string, std::vector<std::tuple<std::string, int, int>>> cells_of_text;
    for (const std::string& table : {LoadGoogle::NorTalkTable, LoadGoogle::NorTalkPingXiTable, LoadGoogle::NorAnswerTable}) {
        const CsvResult csv = CsvReader::read_file(std::filesystem::path(PINGXI_SOURCE_DIR) / "content" / "tables" / (table + ".csv"));
        ASSERT_TRUE(csv.table) << csv.error;
        for (std::size_t row = 0; row < csv.table->rows.size(); ++row)
            for (std::size_t column = 1; column < csv.table->rows[row].size(); ++column) {
                // Each line break becomes two characters, a backslash and an n, and the search
                // steps past both.
                std::string text = csv.table->rows[row][column];
                // The transcript writes a line break as \n.
                for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
                    text.replace(at, 1, "\\n");
                cells_of_text[text].push_back({table, static_cast<int>(row), static_cast<int>(column)});
            }
    }
    // Whether some span of the catalogue covers the cell; both end columns belong to the span.
    const auto listed = [](const std::tuple<std::string, int, int>& cell) {
        const auto& [table, row, column] = cell;
        return std::any_of(ContentCatalogue::cells().begin(), ContentCatalogue::cells().end(), [&](const ContentCatalogue::CellSpan& span) {
            return span.table == table && span.row == row && span.first_column <= column && column <= span.last_column;
        });
    };
    int found = 0;
    for (const std::string& line : lines) {
        const auto cells = cells_of_text.find(line);
        // Blank cells are in the map too, under the empty text, so an empty line would match them
        // and must be passed over.
        if (cells == cells_of_text.end() || line.empty())
            continue;
        ++found;
        std::string where;
        for (const auto& [table, row, column] : cells->second)
            where += " " + table + "(" + std::to_string(row) + "," + std::to_string(column) + ")";
        // The transcript gives the words but not the cell, so one listed cell among those holding
        // them is enough. The message names them all, to show where a new span may be needed.
        EXPECT_TRUE(std::any_of(cells->second.begin(), cells->second.end(), listed)) << line << " is shown from" << where
                                                                                      << ", which the catalogue does not list";
    }
    // Guards the skip above: if the transcript and the tables no longer matched in form, each line
    // would be passed over and the test would otherwise succeed without checking anything.
    EXPECT_GT(found, 100) << "the story's lines were not found in the tables";
}

} // namespace
} // namespace pingxi
