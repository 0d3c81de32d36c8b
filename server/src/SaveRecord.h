#pragma once

#include "Store.h"

#include <optional>
#include <string>
#include <string_view>

namespace pingxi::tables {

// The save record of one account, the only kind of row in "AccountData":
// the account, then the eight mission states, the eight mission items and the
// eight photographs, in this column order. Progress cells only grow: a write
// keeps each cell at the larger of the stored and the sent value.
class SaveRecord {
public:
    static constexpr std::string_view table = "AccountData";
    static constexpr std::string_view owner_field = "Account";
    // Far above the ~400 bytes of a real record.
    static constexpr std::size_t largest_body = 4096;

    static const Header& columns();

    // The record as a full row, fields it leaves out at 0; empty with
    // `problem` set when it is not a save record.
    static std::optional<Json> row_of(const Json& record, std::string& problem);
    // Each progress cell at the larger of the two rows' values.
    static Json merged(const Json& stored, const Json& sent);
};

} // namespace pingxi::tables
