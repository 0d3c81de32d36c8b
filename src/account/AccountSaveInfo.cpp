/*
 * Turns a save record into JSON and back, reads one from a fetched row, and compares or combines
 * two records. The JSON and row code both walk the cells through each_cell, so the column number
 * alone ties a cell to its JSON key and its table position. A change of order there changes both
 * formats.
 */
#include "account/AccountSaveInfo.h"

#include "state/ContentTable.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace pingxi {

namespace {

using Json = nlohmann::ordered_json;

constexpr const char* groups[] = {"MPX", "PXI", "PXP"};

// Calls visit(column, cell) for columns 1 to 24 in order.
template <class Record, class Visit>
void each_cell(Record& record, Visit&& visit)
{
    int column = 1;
    for (auto* cells : {&record.MPX, &record.PXI, &record.PXP})
        for (auto& cell : *cells)
            visit(column++, cell);
}

} // namespace

std::string AccountSaveInfo::field(int column)
{
    // Column 9 gives group 1 and n 1, so PXI01; column 24 gives group 2 and n 8, so PXP08.
    const int group = (column - 1) / missions;
    const int n = (column - 1) % missions + 1;
    return std::string(groups[group]) + "0" + std::to_string(n);
}

std::string AccountSaveInfo::to_json() const
{
    Json record;
    record["Account"] = Account;
    each_cell(*this, [&record](int column, int cell) { record[field(column)] = cell; });
    // Bytes in the name that are not valid UTF-8 are replaced; by default dump would throw on
    // them.
    return record.dump(-1, ' ', false, Json::error_handler_t::replace);
}

AccountSaveInfo AccountSaveInfo::from_row(const ContentTable& rows, std::size_t row)
{
    AccountSaveInfo record;
    record.Account = rows.text(row, 0).value_or("");
    each_cell(record, [&](int column, int& cell) { cell = rows.integer(row, static_cast<std::size_t>(column)); });
    return record;
}

bool AccountSaveInfo::from_json(const std::string& text, AccountSaveInfo& record)
{
    // With exceptions off, text that does not parse, such as an empty one, gives a discarded
    // value, which is not an object.
    const Json stored = Json::parse(text, nullptr, false);
    if (!stored.is_object() || !stored.contains("Account") || !stored["Account"].is_string())
        return false;
    // Filled apart from the caller's record, which stays unchanged unless all 24 cells are found
    // as integers.
    AccountSaveInfo read;
    read.Account = stored["Account"].get<std::string>();
    bool complete = true;
    each_cell(read, [&](int column, int& cell) {
        const auto found = stored.find(field(column));
        if (found == stored.end() || !found->is_number_integer())
            complete = false;
        else
            cell = found->get<int>();
    });
    if (complete)
        record = std::move(read);
    return complete;
}

bool AccountSaveInfo::covers(const AccountSaveInfo& other) const
{
    bool covered = Account == other.Account;
    for (int n = 0; n < missions; ++n)
        covered = covered && MPX[n] >= other.MPX[n] && PXI[n] >= other.PXI[n] && PXP[n] >= other.PXP[n];
    return covered;
}

// Does not compare the names, so the caller must make sure both records belong to one account.
void AccountSaveInfo::merge(const AccountSaveInfo& other)
{
    for (int n = 0; n < missions; ++n) {
        MPX[n] = std::max(MPX[n], other.MPX[n]);
        PXI[n] = std::max(PXI[n], other.PXI[n]);
        PXP[n] = std::max(PXP[n], other.PXP[n]);
    }
}

} // namespace pingxi
