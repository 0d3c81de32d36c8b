#pragma once

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace pingxi {

// The JSON cell a CSV field stands for. CSV holds text only; a plain integer
// literal ("0", "1", "-3"; no plus sign, spaces or leading zeros) becomes a
// number, since readers compare marks such as a shop's open flag with
// numbers. Everything else stays text.
inline nlohmann::ordered_json csv_cell(const std::string& text)
{
    std::string_view digits = text;
    if (digits.starts_with('-'))
        digits.remove_prefix(1);
    const bool literal = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })
        && (digits.front() != '0' || text == "0");
    std::int64_t number = 0;
    if (literal && std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc())
        return number;
    return text;
}

} // namespace pingxi
