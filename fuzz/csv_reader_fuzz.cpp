// The CSV reader, on any text: it reads a table or names the line at fault.
#include "platform/csv_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto result = pingxi::CsvReader::read_text(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.csv");
    if (!result.table && result.error.rfind("fuzz.csv:", 0) != 0)
        __builtin_trap();
    return 0;
}
