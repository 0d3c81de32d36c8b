#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace pingxi::tables {

// Slows down guessing at a password: after a few failed logins under one
// key (an account, a client address, or both), each further failure doubles
// the wait before the next attempt is heard. Attempts still being checked
// count as failures until they end, so that parallel guesses get no more
// tries than serial ones. It remembers a bounded number of keys.
class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    // The defaults: those of one account from one address.
    static constexpr int free_failures = 3;
    static constexpr std::chrono::seconds first_wait{1};
    static constexpr std::chrono::seconds longest_wait{15 * 60};
    static constexpr std::size_t remembered_keys = 10000;
    // A quiet hour clears an account's failures.
    static constexpr std::chrono::seconds forget_after{60 * 60};

    struct Verdict {
        bool allowed = true;
        std::chrono::seconds retry_after{0};
    };

    // How an attempt ended; an abandoned one (the store failed) counts for nothing.
    enum class Attempt { succeeded, failed, abandoned };

    explicit LoginThrottle(int free = free_failures, std::chrono::seconds longest = longest_wait,
        std::size_t remembered = remembered_keys)
        : free_(free), longest_(longest), remembered_(remembered) {}

    // An allowed attempt must be ended with finish().
    Verdict begin(const std::string& account, Clock::time_point now);
    void finish(const std::string& account, Attempt attempt, Clock::time_point now);
    std::size_t remembered();
    // Keys whose attempts are being refused now.
    std::size_t blocked(Clock::time_point now);

private:
    struct Record {
        int failures = 0;
        int checking = 0;
        Clock::time_point last_failure;
        Clock::time_point blocked_until;
    };

    void make_room(Clock::time_point now);

    const int free_;
    const std::chrono::seconds longest_;
    const std::size_t remembered_;
    std::mutex mutex_;
    std::map<std::string, Record> records_;
};

} // namespace pingxi::tables
