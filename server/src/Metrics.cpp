/*
 * Tallies answered requests and renders the tallies as Prometheus text. request() reduces a path
 * to its route, then updates the counters and the latency histogram under the mutex; text() holds
 * the same mutex while it writes them out family by family. The connection and hash queue figures
 * are atomics, set by the header's inline methods without the mutex.
 */
#include "Metrics.h"

#include <cstdio>

namespace pingxi::tables {

namespace {

// The route a path belongs to, so that names and tables do not each make a series.
std::string route_of(std::string_view path)
{
    // These paths hold no name, so they serve as their own labels.
    if (path == "/health" || path == "/metrics" || path == "/v1/accounts" || path == "/v1/sessions")
        return std::string(path);
    if (path.starts_with("/v1/tables/") && path.ends_with("/rows"))
        return "/v1/tables/{table}/rows";
    if (path.starts_with("/v1/accounts/"))
        return "/v1/accounts/{name}";
    // Unknown paths share one label, so a client trying random paths cannot grow the maps without
    // bound.
    return "other";
}

std::string number(double value)
{
    // Six significant digits print the bounds as they are written, such as 0.0005 and 2.5; the
    // longest result fits well within 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

void family(std::string& out, const char* name, const char* type, const char* help)
{
    // The format wants these lines before the family's samples, once for each family.
    out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

} // namespace

void Metrics::request(std::string_view method, std::string_view path, int status, double seconds)
{
    // Done before the lock, to keep the string work out of it.
    const std::string route = route_of(path);
    std::lock_guard lock(mutex_);
    ++requests_[{route, status}];
    Histogram& histogram = latency_[route];
    // Buckets are cumulative: 0.03 s raises the six from 0.05 up to 2.5. A request slower than 2.5
    // s raises none and shows in count alone.
    for (std::size_t i = 0; i < latency_bounds.size(); ++i)
        if (seconds <= latency_bounds[i])
            ++histogram.buckets[i];
    ++histogram.count;
    histogram.sum += seconds;
    if (route == "/v1/tables/{table}/rows" && method != "GET" && status >= 200 && status < 300)
        ++saves_;
    if (route == "/v1/sessions" && method == "POST") {
        // Each comparison adds 0 or 1; a 503, for instance, changes none of the three.
        logins_ += status == 200;
        logins_refused_ += status == 401;
        logins_slowed_ += status == 429;
    }
    storage_errors_ += status == 500;
}

std::string Metrics::text() const
{
    std::string out;
    std::lock_guard lock(mutex_);
    family(out, "pingxi_http_requests_total", "counter", "Requests answered, by route and status.");
    for (const auto& [key, count] : requests_)
        out += "pingxi_http_requests_total{route=\"" + key.first + "\",status=\"" + std::to_string(key.second) + "\"} "
            + std::to_string(count) + "\n";
    family(out, "pingxi_http_request_duration_seconds", "histogram", "Time from a whole request to its answer, by route.");
    for (const auto& [route, histogram] : latency_) {
        const std::string series = "pingxi_http_request_duration_seconds";
        for (std::size_t i = 0; i < latency_bounds.size(); ++i)
            out += series + "_bucket{route=\"" + route + "\",le=\"" + number(latency_bounds[i]) + "\"} "
                + std::to_string(histogram.buckets[i]) + "\n";
        // The +Inf bucket holds every request, so it must equal _count.
        out += series + "_bucket{route=\"" + route + "\",le=\"+Inf\"} " + std::to_string(histogram.count) + "\n";
        out += series + "_sum{route=\"" + route + "\"} " + number(histogram.sum) + "\n";
        out += series + "_count{route=\"" + route + "\"} " + std::to_string(histogram.count) + "\n";
    }
    const auto counter = [&out](const char* name, const char* help, std::uint64_t value) {
        family(out, name, "counter", help);
        out += std::string(name) + " " + std::to_string(value) + "\n";
    };
    const auto gauge = [&out](const char* name, const char* help, std::int64_t value) {
        family(out, name, "gauge", help);
        out += std::string(name) + " " + std::to_string(value) + "\n";
    };
    counter("pingxi_saves_total", "Save rows written.", saves_);
    counter("pingxi_logins_total", "Logins accepted.", logins_);
    counter("pingxi_logins_refused_total", "Logins refused for a wrong name or password.", logins_refused_);
    counter("pingxi_logins_slowed_total", "Logins answered 429 by the slow-down.", logins_slowed_);
    counter("pingxi_storage_errors_total", "Requests that failed in storage or inside the service (500).", storage_errors_);
    counter("pingxi_hash_queue_full_total", "Logins and registrations refused with 503: the hash queue was full.",
        hash_queue_full_.load());
    gauge("pingxi_open_connections", "Client connections open now.", open_connections_.load());
    gauge("pingxi_hash_queue_depth", "Logins and registrations waiting for or at a password hash.", hash_queue_.load());
    // Called with mutex_ held, so the callback must not call request() or text() on this object:
    // the mutex is not recursive. Without a callback the gauge reads 0.
    gauge("pingxi_slowed_addresses", "Client addresses whose logins are being slowed now.",
        slowed_addresses_ ? static_cast<std::int64_t>(slowed_addresses_()) : 0);
    return out;
}

} // namespace pingxi::tables
