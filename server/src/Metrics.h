#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace pingxi::tables {

// What the service has done, for an operator's scraper, in the Prometheus
// text format: requests by route and status with their latency, saves,
// logins and their refusals, open connections, the hash queue and storage
// errors.
class Metrics {
public:
    // One answered request; `path` is the decoded path, named here by its route.
    void request(std::string_view method, std::string_view path, int status, double seconds);
    void connection_opened() { ++open_connections_; }
    void connection_closed() { --open_connections_; }
    void hash_queue(std::size_t depth) { hash_queue_ = static_cast<std::int64_t>(depth); }
    void hash_queue_full() { ++hash_queue_full_; }
    // Addresses whose logins are being slowed now, asked for at each scrape.
    void count_slowed_addresses_with(std::function<std::size_t()> count) { slowed_addresses_ = std::move(count); }

    std::string text() const;

    static constexpr std::array<double, 12> latency_bounds{
        0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5};

private:
    struct Histogram {
        std::array<std::uint64_t, latency_bounds.size()> buckets{};
        std::uint64_t count = 0;
        double sum = 0;
    };

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, int>, std::uint64_t> requests_;
    std::map<std::string, Histogram> latency_;
    std::uint64_t saves_ = 0;
    std::uint64_t logins_ = 0;
    std::uint64_t logins_refused_ = 0;
    std::uint64_t logins_slowed_ = 0;
    std::uint64_t storage_errors_ = 0;
    std::atomic<std::int64_t> open_connections_{0};
    std::atomic<std::int64_t> hash_queue_{0};
    std::atomic<std::uint64_t> hash_queue_full_{0};
    std::function<std::size_t()> slowed_addresses_;
};

} // namespace pingxi::tables
