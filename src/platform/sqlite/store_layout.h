#pragma once

#include "platform/sqlite/sqlite_db.h"

#include <filesystem>
#include <string>

namespace pingxi {

class Log;

// The tables a store file holds. The in-process store runs on the table
// service's own layout: rows by id in store_row, accounts in account with the
// time they were made, sessions in session. Before that it kept a layout of
// its own: rows by table and position in store_row, accounts (name and
// argon2id hash) in store_account, no sessions. Both keep the headers in
// store_table and the digests of the content files in store_source.
class StoreLayout {
public:
    // A file without tables counts as the service's.
    enum class Kind { service, earlier, other };

    // What the open database holds; for `other`, `detail` says which table does not fit.
    static Kind of(sqlite::Database& db, std::string& detail);

    // Changes a file of the earlier layout into the service's: the accounts
    // with their hashes, their save rows (by the save record's fixed columns,
    // two rows of one account merged as a save merges them) and every other
    // table's rows in their order. A copy is changed in one transaction and
    // then takes the file's place; the earlier file stays beside it under
    // another name (the log says which), with anything the new layout has no
    // place for. Empty when done, else why not, and then the file is as it was.
    static std::string migrate(const std::filesystem::path& file, Log& log);
};

} // namespace pingxi
