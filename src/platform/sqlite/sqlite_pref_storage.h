#pragma once

#include "platform/pref_storage.h"
#include "platform/sqlite/sqlite_db.h"

#include <filesystem>
#include <memory>
#include <string>

namespace pingxi {

class Log;

// Progress keys in an SQLite file in WAL mode, one transaction per batch.
// A batch whose write returned survives a kill of the process.
class SqlitePrefStorage final : public PrefStorage {
public:
    // Opens or creates the file and reads everything in it. A file that is not
    // a database, is damaged or is a database of another shape, or a folder
    // in the file's place, is renamed aside (with its side files) and a fresh
    // store begins. Returns null, after saying why in the log and in `why`,
    // when no store can be made there. The log must outlive the storage.
    static std::unique_ptr<SqlitePrefStorage> open(const std::filesystem::path& path, Log& log, std::string* why = nullptr);

    PrefValues load() override;
    bool write(const PrefBatch& batch) override;

private:
    SqlitePrefStorage(sqlite::Database db, std::filesystem::path path, Log& log, PrefValues values);

    sqlite::Database db_;
    std::filesystem::path path_;
    Log& log_;
    PrefValues loaded_;
    sqlite::Statement begin_;
    sqlite::Statement commit_;
    sqlite::Statement rollback_;
    sqlite::Statement put_int_;
    sqlite::Statement put_text_;
    // Set while writes fail, so that the log says it once, not every frame.
    bool failing_ = false;
};

} // namespace pingxi
