#include "TableService.h"

#include "WebFiles.h"

#include "platform/log.h"

#include <httplib.h>

#include <sys/socket.h>

#include <stdexcept>
#include <thread>

namespace pingxi::tables {

namespace {

// An idle kept-alive connection holds a worker, so it is let go soon.
constexpr time_t keep_alive_seconds = 2;
constexpr std::size_t requests_per_connection = 1000;

std::unique_ptr<httplib::Server> make_server(const Settings& settings)
{
    if (settings.tls_certificate.empty())
        return std::make_unique<httplib::Server>();
    auto server = std::make_unique<httplib::SSLServer>(settings.tls_certificate.c_str(), settings.tls_key.c_str());
    if (!server->is_valid())
        throw std::runtime_error("the TLS certificate " + settings.tls_certificate.string() + " or key "
            + settings.tls_key.string() + " cannot be loaded");
    return server;
}

} // namespace

TableService::TableService(const Settings& settings, Log& log)
    : settings_(settings)
    , log_(log)
    , store_(Store::open(settings))
    , hasher_(settings.hash_cost, settings.concurrent_hashes)
    , sessions_(*store_, std::chrono::hours(settings.session_hours))
    , accounts_(*store_, hasher_, sessions_)
    , api_(*store_, accounts_, sessions_, log)
    , server_(make_server(settings))
{
    // The connection string may hold a password, so only the kind is named.
    log_.info(settings.postgres.empty() ? "storage: SQLite file " + settings.database.string() : "storage: PostgreSQL");
    if (settings.hash_cost == HashCost::test_minimum)
        log_.warning("passwords are hashed at the test cost (--test-hash-cost): not for real accounts");
    server_->new_task_queue = [workers = settings.workers] { return new httplib::ThreadPool(workers); };
    server_->set_payload_max_length(settings.max_body_bytes);
    server_->set_read_timeout(settings.read_timeout_seconds, 0);
    server_->set_write_timeout(settings.write_timeout_seconds, 0);
    server_->set_keep_alive_timeout(keep_alive_seconds);
    server_->set_keep_alive_max_count(requests_per_connection);
    server_->set_tcp_nodelay(true);
    server_->set_socket_options([this](socket_t socket) {
        const int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listen_socket_ = socket;
    });
    api_.install(*server_);
    if (!settings.web_dir.empty())
        mount_web_files(*server_, settings.web_dir);
}

TableService::~TableService() = default;

int TableService::bind()
{
    const int port = settings_.port == 0 ? server_->bind_to_any_port(settings_.host)
                                         : (server_->bind_to_port(settings_.host, settings_.port) ? settings_.port : -1);
    if (port < 0)
        throw std::runtime_error("cannot listen on " + settings_.host + ":" + std::to_string(settings_.port));
    // The library listens with a backlog of 5, which drops connections that
    // arrive together; listening again only widens the queue.
    ::listen(listen_socket_, SOMAXCONN);
    const char* scheme = settings_.tls_certificate.empty() ? "http" : "https";
    log_.info(std::string("listening on ") + scheme + "://" + settings_.host + ":" + std::to_string(port));
    return port;
}

void TableService::run()
{
    std::thread stopper([this] {
        std::unique_lock lock(stop_mutex_);
        stop_wanted_.wait(lock, [this] { return stop_requested_; });
        lock.unlock();
        // The server ignores a stop that comes before it listens.
        while (!server_->is_running() && !listen_returned_)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        server_->stop();
    });
    server_->listen_after_bind();
    listen_returned_ = true;
    stop();
    stopper.join();
    log_.info("stopped");
}

void TableService::stop()
{
    {
        std::lock_guard lock(stop_mutex_);
        stop_requested_ = true;
    }
    stop_wanted_.notify_all();
}

} // namespace pingxi::tables
