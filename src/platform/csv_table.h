#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pingxi {

// A table read from CSV: the first record names the fields, the rest are the
// data rows, each kept with as many cells as its line had.
struct CsvTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

// Either a table, or an error of the form "<name>:<line>: <what is wrong>".
struct CsvResult {
    std::optional<CsvTable> table;
    std::string error;
};

} // namespace pingxi
