/*
 * Checks the authored content against the catalogue of what the game reads, and gathers one line
 * of text for each problem. check_content() is the whole run: it looks at the table files, loads
 * them into an in-memory store, collects the store's responses by table name, and passes these and
 * the map's place names to find_content_problems() and find_map_problems(). Those two work only on
 * what they are given and the catalogue. The helpers append to the caller's vector and carry on,
 * so one run can tell of many problems.
 */
#include "app/content_check.h"

#include "app/content/ContentCatalogue.h"
#include "app/map_data.h"
#include "platform/csv_reader.h"
#include "platform/log.h"
#include "platform/sqlite/sqlite_tables.h"
#include "state/LoadGoogle.h"

#include <algorithm>
#include <set>

namespace pingxi {

namespace {

std::string cell_name(std::string_view table, int row, int column)
{
    return std::string(table) + " (" + std::to_string(row) + ", " + std::to_string(column) + ")";
}

// A null table counts as one that lacks each cell of the span. ContentTable::text() gives no value
// for a missing cell and an empty string for a blank one, and the two are judged differently.
void check_span(const ContentTable* table, const ContentCatalogue::CellSpan& span, std::vector<std::string>& problems)
{
    const bool answers = span.blank == ContentCatalogue::Blank::hides_answer;
    bool any_label = false;
    for (int column = span.first_column; column <= span.last_column; ++column) {
        const auto text = table ? table->text(span.row, column) : std::nullopt;
        any_label = any_label || (text && !text->empty());
        // A blank cell passes only in an answer span; a missing cell is a problem in both kinds.
        // For answer columns 2 to 4 holding "Yes", an empty text and no cell at all, only column 4
        // is reported.
        if ((text && !text->empty()) || (text && answers))
            continue;
        problems.push_back(cell_name(span.table, span.row, column) + (text ? " is empty" : " is missing")
            + ": read by " + std::string(span.reader));
    }
    // A blank label hides its button; with every one blank, nothing answers the question.
    if (answers && !any_label && table)
        problems.push_back(cell_name(span.table, span.row, span.first_column) + " to column " + std::to_string(span.last_column)
            + " are all empty, so no answer button is shown: read by " + std::string(span.reader));
}

// A shop that the table does not list, or lists without a numeric mark,
// reads as closed, and its landmark never offers the mission.
void check_shop(const ContentTable* table, const ContentCatalogue::ShopLandmark& shop, std::vector<std::string>& problems)
{
    const std::string reader = ": read by the Landmark of " + std::string(shop.MissionName) + ", which stays closed";
    const std::size_t rows = table ? table->row_count() : 0;
    for (std::size_t row = 0; row < rows; ++row) {
        // The first row with the shop's name decides, since both paths below return; later rows of
        // the same name are not looked at.
        if (!table->is_text(row, 0, shop.Storename))
            continue;
        // A shop listed as closed is valid content, so 0 passes just as 1 does.
        if (table->is_number(row, 1, 1) || table->is_number(row, 1, 0))
            return;
        const auto mark = table->text(row, 1);
        const char* what = !mark ? "is missing" : mark->empty() ? "is empty" : "is neither the number 1 (open) nor 0 (closed)";
        problems.push_back(cell_name(LoadGoogle::ShopTable, static_cast<int>(row), 1) + ", the open mark of \""
            + std::string(shop.Storename) + "\", " + what + reader);
        return;
    }
    problems.push_back(LoadGoogle::ShopTable + ": no row for \"" + std::string(shop.Storename) + "\" in column 0" + reader);
}

const ContentTable* find_table(const ContentTables& tables, std::string_view name)
{
    // The map's std::less<> lets a string_view be looked up without making a string. The pointer
    // leads into the map, so it holds only as long as that entry stays there.
    const auto found = tables.find(name);
    return found == tables.end() ? nullptr : &found->second;
}

std::set<std::string, std::less<>> needed_tables()
{
    // A set, because several spans may name one table and each table is to be read and requested
    // once. The shop table is put in by hand, as check_shop() needs it whether or not a span names
    // it.
    std::set<std::string, std::less<>> names{LoadGoogle::ShopTable};
    for (const auto& span : ContentCatalogue::cells())
        names.emplace(span.table);
    return names;
}

} // namespace

std::vector<std::string> find_content_problems(const ContentTables& tables)
{
    std::vector<std::string> problems;
    for (const auto& span : ContentCatalogue::cells())
        check_span(find_table(tables, span.table), span, problems);
    for (const auto& shop : ContentCatalogue::shops())
        check_shop(find_table(tables, LoadGoogle::ShopTable), shop, problems);
    return problems;
}

std::vector<std::string> find_map_problems(const std::vector<std::string>& place_names)
{
    std::vector<std::string> problems;
    for (const auto& place : ContentCatalogue::map_places())
        if (std::find(place_names.begin(), place_names.end(), place.name) == place_names.end())
            problems.push_back(std::string(MapData::content_file) + ": no place named \"" + std::string(place.name) + "\": the story sends the player there in "
                + std::string(place.user));
    return problems;
}

int check_content(const std::filesystem::path& content_dir, std::FILE* out)
{
    // The store logs why a file could not be loaded; the check says it
    // itself, with the file's line, so the log stays quiet.
    Log log;
    log.set_stderr(false);
    std::vector<std::string> problems;
    for (const std::string& name : needed_tables()) {
        const auto file = content_dir / "tables" / (name + ".csv");
        // With an error code given, a path that cannot be examined yields false here instead of
        // throwing.
        std::error_code error;
        if (!std::filesystem::is_regular_file(file, error))
            problems.push_back(file.string() + ": no such file; table " + name + " is read by the game");
        else if (const CsvResult csv = CsvReader::read_file(file); !csv.table)
            problems.push_back(csv.error);
    }

    auto store = SqliteTables::open(":memory:", content_dir, log);
    if (!store) {
        std::fprintf(out, "the content in %s cannot be loaded into a table store\n", content_dir.string().c_str());
        return 1;
    }
    ContentTables tables;
    // The subscriber is in place before the requests go out. It fills `tables`, which is read only
    // after deliver().
    store->subscribe([&tables](const TableResponse& response) {
        if (response.kind == QueryKind::get_table)
            tables.insert_or_assign(response.table, ContentTable(response.payload));
    });
    for (const std::string& name : needed_tables())
        store->get_table(name);
    store->deliver();

    for (std::string& problem : find_content_problems(tables))
        problems.push_back(std::move(problem));
    std::string map_error;
    // Only the place names are used here, so a default projection will do.
    if (const auto map = MapData::load(content_dir, MapProjection{}, map_error)) {
        std::vector<std::string> names;
        for (const MapData::Place& place : map->places)
            names.push_back(place.name);
        for (std::string& problem : find_map_problems(names))
            problems.push_back(std::move(problem));
    } else {
        problems.push_back(map_error);
    }
    for (const std::string& problem : problems)
        std::fprintf(out, "%s\n", problem.c_str());
    if (!problems.empty())
        return 1;
    std::fprintf(out, "content OK: %d cells\n", ContentCatalogue::cell_count());
    return 0;
}

} // namespace pingxi
