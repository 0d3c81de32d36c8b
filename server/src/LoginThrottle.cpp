/*
 * Limits password attempts per account by counting failures and running checks in one map under a
 * mutex. begin() admits or refuses an attempt, and each admitted one must be closed by finish(),
 * which frees its place and, after enough failures, sets a growing block that begin() enforces.
 */
#include "LoginThrottle.h"

#include <algorithm>

namespace pingxi::tables {

namespace {

std::chrono::seconds seconds_until(LoginThrottle::Clock::time_point then, LoginThrottle::Clock::time_point now)
{
    // Rounded up, so 1.2 s is told as 2 and a client that waits that long does not return too
    // early.
    return std::max(std::chrono::seconds{1}, std::chrono::ceil<std::chrono::seconds>(then - now));
}

} // namespace

LoginThrottle::Verdict LoginThrottle::begin(const std::string& account, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    if (records_.size() >= remembered_ && !records_.contains(account))
        make_room(now);
    Record& record = records_[account];
    // Old failures are dropped only with no check running, since the reset also clears the running
    // count.
    if (record.checking == 0 && record.failures > 0 && now - record.last_failure > forget_after)
        record = Record{};
    if (now < record.blocked_until)
        return {false, seconds_until(record.blocked_until, now)};
    // Until its free failures are used up an account may have that many
    // checks running; after that, one at a time.
    if (record.checking >= std::max(1, free_ - record.failures))
        return {false, first_wait};
    ++record.checking;
    return {};
}

void LoginThrottle::finish(const std::string& account, Attempt attempt, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    const auto found = records_.find(account);
    if (found == records_.end())
        return;
    Record& record = found->second;
    // Abandoned attempts give back their place too, but count neither as failure nor as success.
    record.checking = std::max(0, record.checking - 1);
    if (attempt == Attempt::abandoned)
        return;
    if (attempt == Attempt::succeeded) {
        record.failures = 0;
        record.blocked_until = {};
        return;
    }
    ++record.failures;
    record.last_failure = now;
    if (record.failures >= free_) {
        // The wait doubles with each further failure: if free_ is 5, the fifth gives first_wait
        // and the seventh four times that, up to longest_. The cap of 20 keeps the shift in range.
        const int doublings = std::min(record.failures - free_, 20);
        const auto wait = std::min<std::chrono::seconds>(first_wait * (1LL << doublings), longest_);
        record.blocked_until = now + wait;
    }
}

std::size_t LoginThrottle::remembered()
{
    std::lock_guard lock(mutex_);
    return records_.size();
}

std::size_t LoginThrottle::blocked(Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(records_.begin(), records_.end(), [now](const auto& entry) { return now < entry.second.blocked_until; }));
}

void LoginThrottle::make_room(Clock::time_point now)
{
    std::erase_if(records_, [now](const auto& entry) {
        const Record& record = entry.second;
        return record.checking == 0 && now >= record.blocked_until && now - record.last_failure > forget_after;
    });
    // Still full of recent failures: the one that failed longest ago goes.
    while (records_.size() >= remembered_) {
        auto oldest = records_.end();
        // Records with a check running are passed over, as finish() still needs them; if no other
        // is left, the map may grow beyond remembered_.
        for (auto at = records_.begin(); at != records_.end(); ++at)
            if (at->second.checking == 0 && (oldest == records_.end() || at->second.last_failure < oldest->second.last_failure))
                oldest = at;
        if (oldest == records_.end())
            return;
        records_.erase(oldest);
    }
}

} // namespace pingxi::tables
