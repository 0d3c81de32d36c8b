/*
 * Builds the service from its settings and drives the server's life. A request enters through the
 * server's callback and goes to the API, which shares one store with the accounts and sessions;
 * with a web folder set, a second handler is registered for other paths. bind() comes before
 * run(), which returns once the server has stopped.
 */
#include "TableService.h"

#include "platform/log.h"

#include <algorithm>
#include <chrono>

namespace pingxi::tables {

namespace {

HttpServer::Limits limits_of(const Settings& settings)
{
    HttpServer::Limits limits;
    limits.workers = settings.workers;
    limits.max_body = settings.max_body_bytes;
    limits.read_timeout = std::chrono::seconds(settings.read_timeout_seconds);
    limits.write_timeout = std::chrono::seconds(settings.write_timeout_seconds);
    // A read timeout shorter than the default handshake limit lowers that limit too; a longer one
    // leaves it alone.
    limits.handshake_timeout = std::min(limits.handshake_timeout, limits.read_timeout);
    return limits;
}

} // namespace

// Members are built in the order the class declares them, so the store exists before the objects
// that take a reference to it, and the server comes last.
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
    }, log, settings.tls_certificate.string(), settings.tls_key.string())
{
    // The connection string may hold a password, so only the kind is named.
    log_.info(settings.postgres.empty() ? "storage: SQLite file " + settings.database.string() : "storage: PostgreSQL");
    if (settings.hash_cost == HashCost::test_minimum)
        log_.warning("passwords are hashed at the test cost (--test-hash-cost): not for real accounts");
    if (web_files_) {
        log_.info("serving the page in " + settings.web_dir.string() + " beside the API");
        api_.serve_other_paths_with([&files = *web_files_](const httplib::Request& request, httplib::Response& response) {
            return files.serve(request, response);
        });
    }
}

TableService::~TableService() = default;

int TableService::bind()
{
    // For port 0 this is the port actually chosen, so the log names the real one.
    const int port = server_.bind(settings_.host, settings_.port);
    const char* scheme = settings_.tls_certificate.empty() ? "http" : "https";
    log_.info(std::string("listening on ") + scheme + "://" + settings_.host + ":" + std::to_string(port));
    return port;
}

void TableService::run()
{
    server_.run();
    log_.info("stopped");
}

void TableService::stop() { server_.stop(); }

} // namespace pingxi::tables
