/*
 * Limits requests per key with token buckets that are refilled by arithmetic when looked at, with
 * no timer; one mutex guards them all.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace pingxi::tables {

double RateLimiter::tokens_of(const Bucket& bucket, Clock::time_point now) const
{
    // With a burst of 5 and 0.5 per second, a bucket left at 1 holds 3 after 4 seconds and 5, not
    // 6, after 10.
    const double seconds = std::chrono::duration<double>(now - bucket.updated).count();
    return std::min(burst_, bucket.tokens + seconds * per_second_);
}

RateLimiter::Verdict RateLimiter::take(const std::string& key, Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    auto found = buckets_.find(key);
    if (found == buckets_.end()) {
        // A full bucket is as good as none, so those go first to make room.
        if (buckets_.size() >= remembered_)
            std::erase_if(buckets_, [&](const auto& entry) { return tokens_of(entry.second, now) >= burst_; });
        if (buckets_.size() >= remembered_)
            buckets_.erase(buckets_.begin());
        found = buckets_.emplace(key, Bucket{burst_, now}).first;
    }
    Bucket& bucket = found->second;
    bucket.tokens = tokens_of(bucket, now);
    bucket.updated = now;
    if (bucket.tokens < 1) {
        // At 0.4 tokens and 0.5 per second the wait is 1.2 seconds, rounded up to 2.
        const double wait = (1 - bucket.tokens) / per_second_;
        return {false, std::chrono::seconds(static_cast<long>(std::ceil(wait)))};
    }
    bucket.tokens -= 1;
    return {};
}

} // namespace pingxi::tables
