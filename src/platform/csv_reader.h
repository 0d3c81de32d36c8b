#pragma once

#include "platform/csv_table.h"

#include <filesystem>
#include <string_view>

namespace pingxi {

// Reads CSV as spreadsheet programs export it: UTF-8 with or without a
// byte-order mark, CRLF or LF line ends, quoted fields holding commas, line
// breaks and doubled quotes. Rows may be shorter or longer than the header.
// A malformed text is refused with its name and the line at fault.
class CsvReader {
public:
    static CsvResult read_file(const std::filesystem::path& path);
    static CsvResult read_text(std::string_view text, std::string_view name);
};

} // namespace pingxi
