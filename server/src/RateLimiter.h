#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace pingxi::tables {

// Requests per key (a client address) as a bucket of tokens: a burst of
// `burst` at once, then `per_second`. It remembers a bounded number of keys.
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double burst, double per_second, std::size_t remembered = 10000)
        : burst_(burst), per_second_(per_second), remembered_(remembered) {}

    struct Verdict {
        bool allowed = true;
        std::chrono::seconds retry_after{0};
    };
    Verdict take(const std::string& key, Clock::time_point now);

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point updated;
    };
    double tokens_of(const Bucket& bucket, Clock::time_point now) const;

    const double burst_;
    const double per_second_;
    const std::size_t remembered_;
    std::mutex mutex_;
    std::map<std::string, Bucket> buckets_;
};

} // namespace pingxi::tables
