#pragma once

#include "Store.h"

#include <filesystem>
#include <ostream>
#include <string>

namespace pingxi {
class Log;
}

namespace pingxi::tables {

// The operator's commands, run on the store directly. Each returns the
// process exit code; what went wrong goes to the log.
class AdminCommands {
public:
    AdminCommands(Store& store, std::ostream& out, Log& log) : store_(store), out_(out), log_(log) {}

    // Replaces a content table from a CSV file, all at once: a bad file, or a
    // failure on the way, leaves the table as it was.
    int import_table(const std::string& table, const std::filesystem::path& file);
    // The table as CSV: the field names, then the rows.
    int export_table(const std::string& table);
    int list_tables();
    // An online copy of a SQLite database into `copy` (made anew, readable
    // by its owner only), consistent while the service keeps writing.
    static int backup(const std::filesystem::path& database, const std::filesystem::path& copy, Log& log);

private:
    Store& store_;
    std::ostream& out_;
    Log& log_;
};

} // namespace pingxi::tables
