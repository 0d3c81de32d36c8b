#pragma once

#include "Store.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace pingxi::tables {

// Where a record's fields go in a table's rows: each field in the column that
// the header names, a field the header lacks in a new column at the end.
class TableLayout {
public:
    explicit TableLayout(Header header) : header_(std::move(header)) {}

    const Header& header() const { return header_; }
    std::optional<std::size_t> column(std::string_view field) const;

    // Gives every field of the record its column; true when the header grew.
    bool place(const Json& record);
    // Writes the placed record's cells into the row, padding it with empty
    // text up to the columns it needs.
    void fill(Json& row) const;

private:
    Header header_;
    std::vector<std::pair<std::size_t, Json>> placed_;
};

} // namespace pingxi::tables
