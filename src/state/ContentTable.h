#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace pingxi {

// One cached content table: the payload as it arrived and its parsed rows,
// parsed once per arrival. A row is read by position, a cell by position in
// its row.
class ContentTable {
public:
    ContentTable() = default;
    explicit ContentTable(std::string payload);

    const std::string& payload() const { return payload_; }

    // The cell as text: a string as it is, a number or a truth value as
    // written in JSON. A cell the payload does not have, a null, an object
    // or an array (and any cell of a payload that is not an array of rows)
    // is no text, which is not empty text.
    std::optional<std::string> text(std::size_t row, std::size_t column) const;
    // The cell as an integer: a number, or a string that holds one; 0 otherwise.
    int integer(std::size_t row, std::size_t column) const;
    // True only for a JSON number of that value.
    bool is_number(std::size_t row, std::size_t column, double value) const;
    // True only for a JSON string with that text.
    bool is_text(std::size_t row, std::size_t column, std::string_view value) const;

    std::size_t row_count() const;

    // Parses as the cache does; every failure gives an empty table.
    static nlohmann::json parse(std::string_view payload);
    static std::optional<std::string> text_of(const nlohmann::json& rows, std::size_t row, std::size_t column);

private:
    const nlohmann::json* cell(std::size_t row, std::size_t column) const;

    std::string payload_;
    nlohmann::json rows_;
};

} // namespace pingxi
