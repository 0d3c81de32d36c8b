#include "LoginThrottle.h"

#include <algorithm>

namespace pingxi::tables {

namespace {

// Beyond this many remembered accounts, quiet ones are dropped.
constexpr std::size_t remembered_accounts = 10000;

std::chrono::seconds seconds_until(LoginThrottle::Clock::time_point then, LoginThrottle::Clock::time_point now)
{
    return std::max(std::chrono::seconds{1}, std::chrono::ceil<std::chrono::seconds>(then - now));
}

} // namespace

LoginThrottle::Verdict LoginThrottle::begin(const std::string& account, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    if (records_.size() > remembered_accounts)
        forget_quiet_accounts(now);
    Record& record = records_[account];
    if (record.checking == 0 && record.failures > 0 && now - record.last_failure > forget_after)
        record = Record{};
    if (now < record.blocked_until)
        return {false, seconds_until(record.blocked_until, now)};
    // Until its free failures are used up an account may have that many
    // checks running; after that, one at a time.
    if (record.checking >= std::max(1, free_failures - record.failures))
        return {false, first_wait};
    ++record.checking;
    return {};
}

void LoginThrottle::finish(const std::string& account, Attempt attempt, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    Record& record = records_[account];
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
    if (record.failures >= free_failures) {
        const int doublings = std::min(record.failures - free_failures, 20);
        const auto wait = std::min<std::chrono::seconds>(first_wait * (1LL << doublings), longest_wait);
        record.blocked_until = now + wait;
    }
}

void LoginThrottle::forget_quiet_accounts(Clock::time_point now)
{
    std::erase_if(records_, [now](const auto& entry) {
        const Record& record = entry.second;
        return record.checking == 0 && now >= record.blocked_until && now - record.last_failure > forget_after;
    });
}

} // namespace pingxi::tables
