/*
 * Defines the fixed shape of a save row and the two steps that prepare one: row_of checks a JSON
 * object and lays its fields out by column, and merged combines such a row with the stored one.
 */
#include "SaveRecord.h"

#include <algorithm>
#include <cstdint>

namespace pingxi::tables {

namespace {

Header make_columns()
{
    Header columns{std::string(SaveRecord::owner_field)};
    // Gives MPX01 to MPX08, then the same for PXI and PXP: 25 columns with the owner. Stored rows
    // depend on this order.
    for (const char* group : {"MPX", "PXI", "PXP"})
        for (int n = 1; n <= 8; ++n)
            columns.push_back(std::string(group) + "0" + std::to_string(n));
    return columns;
}

// A cell that is not an integer counts as 0, so it cannot win over real progress.
std::int64_t progress(const Json& cell) { return cell.is_number_integer() ? cell.get<std::int64_t>() : 0; }

} // namespace

const Header& SaveRecord::columns()
{
    static const Header fixed = make_columns();
    return fixed;
}

std::optional<Json> SaveRecord::row_of(const Json& record, std::string& problem)
{
    if (!record.is_object()) {
        problem = "a record is a JSON object";
        return std::nullopt;
    }
    const Header& fields = columns();
    // Starts from a full row of defaults, so fields the record leaves out still have their cell.
    Json row = Json::array({""});
    for (std::size_t i = 1; i < fields.size(); ++i)
        row.push_back(0);
    for (const auto& item : record.items()) {
        const auto at = std::find(fields.begin(), fields.end(), item.key());
        if (at == fields.end()) {
            problem = "\"" + item.key().substr(0, 64) + "\" is not a field of the save record";
            return std::nullopt;
        }
        const auto column = static_cast<std::size_t>(at - fields.begin());
        const Json& value = item.value();
        // Refuses -1, 1.5, "3" and also 3.0, which JSON parsing keeps as a float.
        if (column == 0 ? !value.is_string() : !(value.is_number_integer() && value.get<std::int64_t>() >= 0)) {
            problem = column == 0 ? "Account is text" : "\"" + item.key() + "\" is a whole number of 0 or more";
            return std::nullopt;
        }
        row[column] = value;
    }
    return row;
}

Json SaveRecord::merged(const Json& stored, const Json& sent)
{
    // The owner cell comes from the sent row; the loop starts after it. Stored 3 and sent 1 give
    // 3, stored 0 and sent 2 give 2.
    Json row = sent;
    for (std::size_t i = 1; i < row.size(); ++i)
        if (i < stored.size())
            row[i] = std::max(progress(stored[i]), progress(row[i]));
    return row;
}

} // namespace pingxi::tables
