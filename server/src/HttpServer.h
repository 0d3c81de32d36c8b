#pragma once

#include "TlsCertificate.h"

#include <httplib.h>
#include <microhttpd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>


namespace pingxi {
class Log;
}

namespace pingxi::tables {

class Metrics;

// The HTTP(S) server in front of the API, on libmicrohttpd: a pool of
// event-loop threads, each accepting, doing TLS handshakes, reading requests
// under their limits and answering. Quick requests are answered on the loop
// that read them; slow ones (a password hash) wait, their connection
// suspended, in a bounded queue for a few threads of their own, so that no
// flood of them holds up the rest.
class HttpServer {
public:
    using Handler = std::function<void(httplib::Request&, httplib::Response&)>;
    // True for a request whose work is slow.
    using IsSlow = std::function<bool(const httplib::Request&)>;
    using Clock = std::chrono::steady_clock;

    struct Limits {
        std::size_t threads = 32;
        std::size_t max_body = 1 << 20;
        // The bytes of request bodies held at once, over all connections.
        std::size_t body_budget = std::size_t{256} << 20;
        std::size_t connections_per_address = 256;
        // For the whole of a request, from its first byte to its last; also
        // how long a connection may stay silent.
        Clock::duration read_timeout = std::chrono::seconds(5);
        // How long an answer may take to be taken by the client, when it stalls.
        Clock::duration write_timeout = std::chrono::seconds(5);
        std::size_t slow_threads = 2;
        // Slow requests waiting or at work at once, and of those from one address.
        std::size_t slow_queue = 64;
        std::size_t slow_queue_per_address = 8;
    };

    // Throws std::runtime_error when the certificate or key cannot be loaded.
    HttpServer(const Limits& limits, Handler handler, IsSlow is_slow, Log& log, Metrics& metrics,
        const std::string& tls_certificate = {}, const std::string& tls_key = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Returns the port (the chosen one for port 0); throws std::runtime_error
    // when the address cannot be had.
    int bind(const std::string& host, int port);
    // Serves until stop(); then answers the requests already begun and returns.
    void run();
    // From any thread.
    void stop();
    // Reads the certificate and key again; new handshakes use them, open
    // connections go on. Throws std::runtime_error, keeping the old ones, when
    // they cannot be loaded.
    void reload_certificate();

private:
    struct Exchange;

    static void* request_begins(void* self, const char* target, MHD_Connection* connection);
    static MHD_Result answer(void* self, MHD_Connection* connection, const char* url, const char* method,
        const char* version, const char* upload, std::size_t* upload_size, void** exchange);
    static void request_ends(void* self, MHD_Connection* connection, void** exchange, MHD_RequestTerminationCode how);
    static void connection_changes(void* self, MHD_Connection* connection, void** socket_context,
        MHD_ConnectionNotificationCode how);

    bool take_headers(Exchange& exchange);
    bool take_body(Exchange& exchange, const char* bytes, std::size_t size);
    MHD_Result respond(Exchange& exchange);
    MHD_Result refuse(Exchange& exchange, int status);
    MHD_Result send(Exchange& exchange, const httplib::Response& response);
    void release_budget(Exchange& exchange);
    bool queue_slow(Exchange& exchange);
    void work_slow();
    void cut_late_requests();

    Limits limits_;
    Handler handler_;
    IsSlow is_slow_;
    Log& log_;
    Metrics& metrics_;
    std::unique_ptr<TlsCertificate> certificate_;
    std::string tls_certificate_file_;
    std::string tls_key_file_;
    int listener_ = -1;
    MHD_Daemon* daemon_ = nullptr;
    std::atomic<std::size_t> buffered_{0};
    std::atomic<long> open_connections_{0};

    // Requests still being received, which are cut at their deadline.
    std::mutex reading_mutex_;
    std::unordered_set<Exchange*> reading_;

    std::mutex mutex_;
    // For the serving thread: stop() was called, or the last request ended after it.
    std::condition_variable changed_;
    // For the slow threads: a job is queued, or they are to quit.
    std::condition_variable slow_ready_;
    // Set under mutex_, read without it.
    std::atomic<bool> stop_requested_ = false;
    bool slow_quit_ = false;
    // Requests begun and not yet ended.
    std::atomic<std::size_t> in_flight_ = 0;
    std::deque<Exchange*> slow_jobs_;
    std::size_t slow_taken_ = 0;
    std::map<std::string, std::size_t> slow_by_address_;
    std::vector<std::thread> slow_threads_;
};

} // namespace pingxi::tables
