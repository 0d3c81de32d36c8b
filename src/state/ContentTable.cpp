/*
 * Holds one JSON payload, parsed once in the constructor, and answers reads by row and column.
 * Every cell read goes through the same bounds-checked lookup, which gives a null pointer when the
 * cell is missing; each reader turns that into its own answer, be it no text, 0 or false. A
 * payload that does not parse becomes a JSON null, so it reads like a table without rows.
 */
#include "state/ContentTable.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pingxi {

namespace {

// The result points into `rows` and is good only while that document lives unchanged. With
// [[5,7]], row 0 and column 1 give the 7; row 1 or column 2 gives null.
const nlohmann::json* cell_of(const nlohmann::json& rows, std::size_t row, std::size_t column)
{
    if (!rows.is_array() || row >= rows.size())
        return nullptr;
    const nlohmann::json& cells = rows[row];
    if (!cells.is_array() || column >= cells.size())
        return nullptr;
    return &cells[column];
}

} // namespace

nlohmann::json ContentTable::parse(std::string_view payload)
{
    nlohmann::json parsed = nlohmann::json::parse(payload, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded())
        return nlohmann::json();
    return parsed;
}

std::optional<std::string> ContentTable::text_of(const nlohmann::json& rows, std::size_t row, std::size_t column)
{
    const nlohmann::json* value = cell_of(rows, row, column);
    if (!value)
        return std::nullopt;
    switch (value->type()) {
    case nlohmann::json::value_t::string: return value->get_ref<const std::string&>();
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
    case nlohmann::json::value_t::boolean: return value->dump();
    default: return std::nullopt;
    }
}

// `payload_` is declared before `rows_` and so is filled first; in the other order the parse would
// read a string not yet built.
ContentTable::ContentTable(std::string payload) : payload_(std::move(payload)), rows_(parse(payload_)) {}

const nlohmann::json* ContentTable::cell(std::size_t row, std::size_t column) const
{
    return cell_of(rows_, row, column);
}

std::optional<std::string> ContentTable::text(std::size_t row, std::size_t column) const
{
    return text_of(rows_, row, column);
}

int ContentTable::integer(std::size_t row, std::size_t column) const
{
    const nlohmann::json* value = cell(row, column);
    if (!value)
        return 0;
    if (value->is_number_integer() || value->is_number_unsigned()) {
        auto wide = value->get<std::int64_t>();
        // Tested on the unsigned value because the signed copy can wrap: 18446744073709551615
        // would be -1 in `wide` and pass the range check below.
        if (value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<int>::max()))
            return 0;
        return wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max() ? 0 : int(wide);
    }
    if (value->is_number_float()) {
        double number = value->get<double>();
        // The range is checked before the cast, which is undefined for values an int cannot hold.
        // The fraction is cut off, so 3.9 gives 3 and -3.9 gives -3.
        return std::isfinite(number) && std::fabs(number) < 2147483647.0 ? int(number) : 0;
    }
    if (value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        int parsed = 0;
        // The whole string must be the number: "12" gives 12, while "12a", " 12" and "+12" give 0.
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        return error == std::errc() && end == text.data() + text.size() ? parsed : 0;
    }
    return 0;
}

bool ContentTable::is_number(std::size_t row, std::size_t column, double value) const
{
    const nlohmann::json* found = cell(row, column);
    return found && found->is_number() && found->get<double>() == value;
}

bool ContentTable::is_text(std::size_t row, std::size_t column, std::string_view value) const
{
    const nlohmann::json* found = cell(row, column);
    return found && found->is_string() && found->get_ref<const std::string&>() == value;
}

std::size_t ContentTable::row_count() const { return rows_.is_array() ? rows_.size() : 0; }

} // namespace pingxi
