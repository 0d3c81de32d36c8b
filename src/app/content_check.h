#pragma once

#include "state/ContentTable.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pingxi {

// Content tables by name, as the store hands them out.
using ContentTables = std::map<std::string, ContentTable, std::less<>>;

// One line for each cell of the catalogue (ContentCatalogue) that the tables
// lack or hold empty, naming the table, row, column and reader. A table that
// is not in `tables` lacks every cell.
std::vector<std::string> find_content_problems(const ContentTables& tables);

// One line for each place of the catalogue that the map's place names lack.
std::vector<std::string> find_map_problems(const std::vector<std::string>& place_names);

// `pingxi --check-content`: loads content_dir/tables/*.csv as the in-process
// store serves them, and the map's place names, and writes to `out` every
// problem, or "content OK: N cells". Returns the exit status: 0 when fine,
// 1 otherwise.
int check_content(const std::filesystem::path& content_dir, std::FILE* out);

} // namespace pingxi
