/*
 * Gives table reads and replacements one meaning on top of the primitive row operations that a
 * backend supplies. Rows and headers are stored as JSON array text, and a filter's field name is
 * turned into a column position through the stored header. No method here opens a transaction, so
 * the caller must.
 */
#include "RowAccess.h"

#include "SaveRecord.h"

#include <algorithm>

namespace pingxi::tables {

Json RowAccess::parse_cells(const std::string& text)
{
    // The false turns off exceptions: bad text yields a discarded value, which is not an array and
    // so fails the check below.
    Json cells = Json::parse(text, nullptr, false);
    if (!cells.is_array())
        throw StoreFailure("a stored row is damaged");
    return cells;
}

// Invalid UTF-8 is replaced, where the default handler would throw.
std::string RowAccess::dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

Header RowAccess::parse_header(const std::string& text)
{
    const Json fields = Json::parse(text, nullptr, false);
    if (!fields.is_array())
        throw StoreFailure("a stored header is damaged");
    Header header;
    // A field that is not a string keeps its JSON text as its name, so 7 becomes "7".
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
    if (const auto column = std::find(header->begin(), header->end(), match->field); column != header->end())
        each_match(table, static_cast<std::size_t>(column - header->begin()), match->value, take);
}

Json RowAccess::read_rows(std::string_view table, const Match* match)
{
    Json rows = Json::array();
    // The header is fetched only when there is a filter to resolve.
    each_selected(table, match, match ? header(table) : std::nullopt,
        [&rows](std::int64_t, const std::string& cells) { rows.push_back(parse_cells(cells)); });
    return rows;
}

void RowAccess::fix_save_columns()
{
    const Header& fixed = SaveRecord::columns();
    const auto stored = header(SaveRecord::table);
    if (!stored) {
        put_header(SaveRecord::table, fixed);
        return;
    }
    // Order counts as well as names, since cells are found by position.
    if (*stored != fixed)
        throw StoreFailure("the AccountData table has the columns " + dump(Json(*stored))
            + ", not the save record's " + dump(Json(fixed)) + "; its rows would be read wrongly");
}

void RowAccess::replace_table(std::string_view table, const Header& header, const Json& rows)
{
    // Until the last insert the table is incomplete, so all these steps must commit together.
    put_header(table, header);
    delete_rows(table);
    for (const auto& row : rows)
        insert_row(table, dump(row));
}

} // namespace pingxi::tables
