#pragma once

#include <array>
#include <string>

namespace pingxi {

class ContentTable;

// The cloud save record of one account: the Pingxi area's mission states,
// mission items got and photographs got. Written as one JSON object whose
// keys stand in the table's column order: Account, MPX01-08, PXI01-08,
// PXP01-08; a fetched row is read back by the same positions.
struct AccountSaveInfo {
    static constexpr int missions = 8;

    std::string Account;
    // Element n - 1 belongs to mission n.
    std::array<int, missions> MPX{};
    std::array<int, missions> PXI{};
    std::array<int, missions> PXP{};

    // "MPX01" ... "PXP08": the field of column 1 to 24.
    static std::string field(int column);
    std::string to_json() const;
    // Row `row` of a fetched table; a missing or non-numeric cell reads as 0.
    static AccountSaveInfo from_row(const ContentTable& rows, std::size_t row);
    // The record as stored by to_json; nothing when the text is not one.
    static bool from_json(const std::string& text, AccountSaveInfo& record);

    // Every progress cell at least the other's: what `other` holds is kept here.
    bool covers(const AccountSaveInfo& other) const;
    // Each progress cell at the larger of the two.
    void merge(const AccountSaveInfo& other);

    bool operator==(const AccountSaveInfo&) const = default;
};

} // namespace pingxi
