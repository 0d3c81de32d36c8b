#pragma once

#include "Store.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pingxi::tables {

// Login sessions. A token is 32 random bytes, handed out in hex once; the
// store keeps only its hash, so a copy of the database opens no session.
class SessionTable {
public:
    SessionTable(Store& store, std::chrono::seconds lifetime) : store_(store), lifetime_(lifetime) {}

    // An account has at most this many live sessions: a new one closes the oldest.
    static constexpr std::int64_t most_per_account = 20;

    std::string open(std::string_view account);
    // The session's account while the token is live.
    std::optional<std::string> account(std::string_view token);
    // False when the token opens no session.
    bool close(std::string_view token);

private:
    Store& store_;
    std::chrono::seconds lifetime_;
};

} // namespace pingxi::tables
