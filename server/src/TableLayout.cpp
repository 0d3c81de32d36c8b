/*
 * Resolves a record's fields to columns, then writes them into rows. place() must run before
 * fill(), which reuses the remembered cells for whichever row it is given.
 */
#include "TableLayout.h"

#include <algorithm>

namespace pingxi::tables {

std::optional<std::size_t> TableLayout::column(std::string_view field) const
{
    const auto at = std::find(header_.begin(), header_.end(), field);
    if (at == header_.end())
        return std::nullopt;
    return static_cast<std::size_t>(at - header_.begin());
}

bool TableLayout::place(const Json& record)
{
    const std::size_t width = header_.size();
    placed_.clear();
    for (const auto& item : record.items()) {
        auto at = column(item.key());
        if (!at) {
            header_.push_back(item.key());
            at = header_.size() - 1;
        }
        placed_.emplace_back(*at, item.value());
    }
    return header_.size() != width;
}

void TableLayout::fill(Json& row) const
{
    for (const auto& [column, value] : placed_) {
        // A row of one cell that needs column 2 gets two empty cells first, so that the index
        // exists.
        while (row.size() <= column)
            row.push_back("");
        row[column] = value;
    }
}

} // namespace pingxi::tables
