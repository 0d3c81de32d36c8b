#pragma once

#include <cstddef>
#include <string_view>

namespace pingxi::tables {

// A table name the service serves and the admin commands write: 1 to 256
// bytes without control characters.
inline bool valid_table_name(std::string_view name)
{
    constexpr std::size_t longest = 256;
    if (name.empty() || name.size() > longest)
        return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

} // namespace pingxi::tables
