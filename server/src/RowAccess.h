#pragma once

#include "Store.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pingxi::tables {

// A backend's access to table rows inside one transaction. The meaning of a
// read, a record write and a replacement lives here once, for every backend.
// Cells are stored as one JSON array text per row.
class RowAccess {
public:
    using Take = std::function<void(std::int64_t id, const std::string& cells)>;

    virtual ~RowAccess() = default;

    Json read_rows(std::string_view table, const Match* match);
    // Writes a full save row (see SaveRecord), merged into the account's row
    // when it has one, in one transaction; nothing when a create finds the row
    // already there.
    virtual std::optional<Json> write_save(const Json& row, SaveWrite write) = 0;
    void replace_table(std::string_view table, const Header& header, const Json& rows);
    // Gives a new save table its fixed columns; refuses a stored one whose
    // columns differ, since its rows are read by position.
    void fix_save_columns();

    virtual std::optional<Header> header(std::string_view table) = 0;
    virtual void put_header(std::string_view table, const Header& header) = 0;
    // Rows in order, all of them or those whose cell `column` holds `value`
    // as text or as a number.
    virtual void each_row(std::string_view table, const Take& take) = 0;
    virtual void each_match(std::string_view table, std::size_t column, std::string_view value, const Take& take) = 0;
    virtual void insert_row(std::string_view table, const std::string& cells) = 0;
    virtual void update_row(std::int64_t id, const std::string& cells) = 0;
    virtual void delete_rows(std::string_view table) = 0;

    static std::string dump(const Json& value);
    static Header parse_header(const std::string& text);
    static Json parse_cells(const std::string& text);

private:
    void each_selected(std::string_view table, const Match* match, const std::optional<Header>& header,
        const Take& take);
};

} // namespace pingxi::tables
