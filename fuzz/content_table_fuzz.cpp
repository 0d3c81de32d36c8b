// The content-table payload parser and its cell reads, on any payload.
#include "state/ContentTable.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto rows = pingxi::ContentTable::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (std::size_t row = 0; row < 4; ++row)
        for (std::size_t column = 0; column < 4; ++column)
            pingxi::ContentTable::text_of(rows, row, column);
    return 0;
}
