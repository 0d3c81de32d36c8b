/*
 * Wires storage, accounts, sessions, the API and the optional web page into one HTTP(S) server,
 * with metrics either on that server or on a second one. Requests go to the API first, which hands
 * paths it does not serve itself to a fallback set in the constructor. The usual order is
 * construct, bind, then run, which blocks until stop is called from another thread. The metrics
 * server, when there is one, is bound before the main server and stopped after it.
 */
#include "TableService.h"

#include "LogText.h"

#include "platform/log.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace pingxi::tables {

namespace {

HttpServer::Limits limits_of(const Settings& settings)
{
    HttpServer::Limits limits;
    limits.threads = settings.workers;
    limits.max_body = settings.max_body_bytes;
    limits.body_budget = settings.body_budget_bytes;
    limits.connections_per_address = settings.connections_per_address;
    limits.read_timeout = std::chrono::seconds(settings.read_timeout_seconds);
    limits.write_timeout = std::chrono::seconds(settings.write_timeout_seconds);
    // Each hash thread has a hash permit; the queue holds a few rounds of
    // work for them, and no address more than an eighth of it.
    limits.slow_threads = settings.concurrent_hashes;
    // With concurrent_hashes at 4, the queue holds 128 requests and one address at most 16 of
    // them. The floor of 2 keeps the share from dropping to nothing when the queue is very small.
    limits.slow_queue = 32 * settings.concurrent_hashes;
    limits.slow_queue_per_address = std::max<std::size_t>(2, limits.slow_queue / 8);
    return limits;
}

// Logins and registrations compute a password hash.
bool hashes_a_password(const httplib::Request& request)
{
    // Method and path must match exactly; another method on the same path does not count as slow
    // work.
    return request.method == "POST" && (request.path == "/v1/sessions" || request.path == "/v1/accounts");
}

void serve_metrics(const Metrics& metrics, httplib::Response& response)
{
    response.status = 200;
    response.set_content(metrics.text(), "text/plain; version=0.0.4; charset=utf-8");
}

} // namespace

// Members are built in the order the header declares them, and later ones keep using earlier ones:
// the accounts need the store, hasher and sessions, and the API needs all of these. Reordering the
// declarations would hand out references to objects not yet built.
TableService::TableService(const Settings& settings, Log& log)
    : settings_(settings)
    , log_(log)
    , store_(Store::open(settings))
    , hasher_(settings.hash_cost, settings.concurrent_hashes)
    , sessions_(*store_, std::chrono::hours(settings.session_hours))
    , accounts_(*store_, hasher_, sessions_)
    , api_(*store_, accounts_, sessions_, log)
    , web_files_(settings.web_dir.empty() ? nullptr : std::make_unique<WebFiles>(settings.web_dir))
    , server_(limits_of(settings), [this](httplib::Request& request, httplib::Response& response) {
        api_.handle(request, response);
    }, hashes_a_password, log, metrics_, settings.tls_certificate.string(), settings.tls_key.string())
{
    metrics_.count_slowed_addresses_with([this] { return accounts_.slowed_addresses(); });
    // A negative port means no metrics server; 0 is a valid request for a port chosen at bind.
    if (settings.metrics_port >= 0) {
        HttpServer::Limits limits;
        limits.threads = 1;
        // Nothing is classed as slow here, as the null classifier below says, so no slow threads
        // are needed. No certificate is passed either, and the log line in bind names plain http.
        limits.slow_threads = 0;
        metrics_server_ = std::make_unique<HttpServer>(limits, [this](httplib::Request& request, httplib::Response& response) {
            if (request.path != "/metrics" || request.method != "GET") {
                response.status = 404;
                response.set_content(R"({"error":"not found"})", "application/json");
                return;
            }
            serve_metrics(metrics_, response);
        }, nullptr, log, metrics_);
    }
    // The connection string may hold a password, so only the kind is named.
    log_.info(settings.postgres.empty() ? "storage: SQLite file " + settings.database.string() : "storage: PostgreSQL");
    for (const auto& clash : accounts_.name_clashes())
        log_.warning("accounts " + log_text(clash) + " fold to one name; only the first can log in by it");
    if (settings.hash_cost == HashCost::test_minimum)
        log_.warning("passwords are hashed at the test cost (--test-hash-cost): not for real accounts");
    if (web_files_)
        log_.info("serving the page in " + settings.web_dir.string() + " beside the API");
    api_.serve_other_paths_with([this](const httplib::Request& request, httplib::Response& response) {
        // Once metrics have a port of their own, this branch is off, so the API's port no longer
        // shows them.
        if (!metrics_server_ && request.path == "/metrics" && request.method == "GET") {
            serve_metrics(metrics_, response);
            return true;
        }
        // False, also when there is no web folder, tells the API that nothing here answered the
        // request.
        return web_files_ && web_files_->serve(request, response);
    });
}

TableService::~TableService() = default;

int TableService::bind()
{
    // Before the API's port is announced, so that whoever waits for that finds this too.
    if (metrics_server_) {
        // The port is taken from the result, because with a setting of 0 only bind knows the real
        // one.
        const int metrics_port = metrics_server_->bind(settings_.metrics_host, settings_.metrics_port);
        log_.info("metrics on http://" + settings_.metrics_host + ":" + std::to_string(metrics_port) + "/metrics");
    }
    const int port = server_.bind(settings_.host, settings_.port);
    const char* scheme = settings_.tls_certificate.empty() ? "http" : "https";
    log_.info(std::string("listening on ") + scheme + "://" + settings_.host + ":" + std::to_string(port));
    return port;
}

void TableService::run()
{
    std::thread metrics;
    if (metrics_server_)
        metrics = std::thread([this] { metrics_server_->run(); });
    // Blocks until stop(). Metrics stay readable while the last requests finish, and the metrics
    // thread is joined before it goes out of scope, since destroying a joinable std::thread ends
    // the process.
    server_.run();
    if (metrics_server_) {
        metrics_server_->stop();
        metrics.join();
    }
    log_.info("stopped");
}

// Stops the API server only; run() then shuts the metrics server down itself.
void TableService::stop() { server_.stop(); }

void TableService::reload_certificate()
{
    if (settings_.tls_certificate.empty())
        return log_.info("SIGHUP: no TLS certificate to read again");
    // The exception ends here, so a bad file on disk costs a log line and not the running service.
    try {
        server_.reload_certificate();
        log_.info("SIGHUP: the TLS certificate " + settings_.tls_certificate.string() + " read again");
    } catch (const std::exception& failure) {
        log_.error(std::string("SIGHUP: ") + failure.what() + "; the certificate in use is kept");
    }
}

} // namespace pingxi::tables
