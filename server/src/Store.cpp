#include "Store.h"

#include "PostgresStore.h"
#include "Settings.h"
#include "SqliteStore.h"

namespace pingxi::tables {

std::unique_ptr<Store> Store::open(const Settings& settings)
{
    // A worker thread holds at most one connection at a time.
    const std::size_t connections = settings.workers;
    if (!settings.postgres.empty())
        return std::make_unique<PostgresStore>(settings.postgres, connections);
    return std::make_unique<SqliteStore>(settings.database, connections);
}

} // namespace pingxi::tables
