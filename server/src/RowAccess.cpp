#include "RowAccess.h"

#include "TableLayout.h"

#include <vector>

namespace pingxi::tables {

namespace {

Json parse_cells(const std::string& text)
{
    Json cells = Json::parse(text, nullptr, false);
    if (!cells.is_array())
        throw StoreFailure("a stored row is damaged");
    return cells;
}

} // namespace

std::string RowAccess::dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

Header RowAccess::parse_header(const std::string& text)
{
    const Json fields = Json::parse(text, nullptr, false);
    if (!fields.is_array())
        throw StoreFailure("a stored header is damaged");
    Header header;
    for (const auto& field : fields)
        header.push_back(field.is_string() ? field.get<std::string>() : dump(field));
    return header;
}

void RowAccess::each_selected(std::string_view table, const Match* match, const std::optional<Header>& header,
    const Take& take)
{
    if (!match) {
        each_row(table, take);
        return;
    }
    // A field that the table does not have matches nothing.
    if (!header)
        return;
    if (const auto column = TableLayout(*header).column(match->field))
        each_match(table, *column, match->value, take);
}

Json RowAccess::read_rows(std::string_view table, const Match* match)
{
    Json rows = Json::array();
    each_selected(table, match, match ? header(table) : std::nullopt,
        [&rows](std::int64_t, const std::string& cells) { rows.push_back(parse_cells(cells)); });
    return rows;
}

Json RowAccess::write_record(std::string_view table, const Json& record, const Match* match)
{
    const auto stored = header(table);
    struct Row {
        std::int64_t id;
        Json cells;
    };
    std::vector<Row> rows;
    if (match)
        each_selected(table, match, stored,
            [&rows](std::int64_t id, const std::string& cells) { rows.push_back({id, parse_cells(cells)}); });

    TableLayout layout(stored.value_or(Header{}));
    if (layout.place(record) || !stored)
        put_header(table, layout.header());

    constexpr std::int64_t new_row = -1;
    if (rows.empty())
        rows.push_back({new_row, Json::array()});
    Json written = Json::array();
    for (auto& row : rows) {
        layout.fill(row.cells);
        if (row.id == new_row)
            insert_row(table, dump(row.cells));
        else
            update_row(row.id, dump(row.cells));
        written.push_back(std::move(row.cells));
    }
    return written;
}

void RowAccess::replace_table(std::string_view table, const Header& header, const Json& rows)
{
    put_header(table, header);
    delete_rows(table);
    for (const auto& row : rows)
        insert_row(table, dump(row));
}

} // namespace pingxi::tables
