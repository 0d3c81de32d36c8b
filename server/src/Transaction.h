#pragma once

#include "Store.h"

#include <type_traits>
#include <utility>

namespace pingxi::tables {

// Runs `work(connection)` between `begin` and COMMIT, rolling back when it
// throws, so that a failed request leaves the store as it was.
template <typename Connection, typename Work>
auto in_transaction(Connection& connection, const char* begin, Work&& work)
{
    connection.exec(begin);
    try {
        if constexpr (std::is_void_v<decltype(work(connection))>) {
            std::forward<Work>(work)(connection);
            connection.exec("COMMIT");
        } else {
            auto result = std::forward<Work>(work)(connection);
            connection.exec("COMMIT");
            return result;
        }
    } catch (...) {
        try {
            connection.exec("ROLLBACK");
        } catch (const StoreFailure&) {
            // A failed COMMIT may have ended the transaction already.
        }
        throw;
    }
}

} // namespace pingxi::tables
