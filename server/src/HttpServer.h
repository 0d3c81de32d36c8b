#pragma once

#include "RequestReader.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

struct ssl_ctx_st;
struct ssl_st;

namespace pingxi {
class Log;
}

namespace pingxi::tables {

// The HTTP(S) server in front of the API. One thread runs an event loop that
// owns every socket: it accepts, does the TLS handshakes, reads requests and
// writes answers, each under a deadline. Only a request that has arrived
// whole goes to a worker, so slow, idle and never-handshaking clients hold
// no worker; when the workers' queue is full, requests get 503 at once.
class HttpServer {
public:
    using Handler = std::function<void(httplib::Request&, httplib::Response&)>;
    using Clock = std::chrono::steady_clock;

    struct Limits {
        std::size_t workers = 32;
        std::size_t max_body = 1 << 20;
        // For the whole of a request, from its first byte to its last.
        Clock::duration read_timeout = std::chrono::seconds(5);
        Clock::duration write_timeout = std::chrono::seconds(5);
        Clock::duration handshake_timeout = std::chrono::seconds(3);
        Clock::duration keep_alive = std::chrono::seconds(5);
    };

    // Throws std::runtime_error when the certificate or key cannot be loaded.
    HttpServer(const Limits& limits, Handler handler, Log& log, const std::string& tls_certificate = {},
        const std::string& tls_key = {});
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

private:
    struct Connection;
    struct Job {
        std::uint64_t id = 0;
        // A plain connection's socket, which the worker may write to at once:
        // the loop leaves a connection at work alone. -1 for TLS.
        int plain_fd = -1;
        httplib::Request request;
        bool keep_alive = false;
    };
    struct Done {
        std::uint64_t id = 0;
        std::string answer;
        std::size_t sent = 0;
        bool keep_alive = false;
    };

    void accept_all();
    void step(Connection& connection);
    void handshake(Connection& connection);
    void read_requests(Connection& connection);
    void take_request(Connection& connection);
    void write_out(Connection& connection);
    void answer_now(Connection& connection, int status, bool keep_alive);
    void watch(Connection& connection, std::uint32_t events);
    void close(std::uint64_t id);
    void sweep(Clock::time_point now);
    void finish_done();
    void work();

    Limits limits_;
    Handler handler_;
    Log& log_;
    ssl_ctx_st* tls_ = nullptr;
    int listener_ = -1;
    int epoll_ = -1;
    int wake_ = -1;
    std::size_t max_connections_ = 0;
    std::size_t max_queued_ = 0;
    std::uint64_t next_id_ = 1;
    std::unordered_map<std::uint64_t, std::unique_ptr<Connection>> connections_;
    bool stopping_ = false;

    std::mutex mutex_;
    std::condition_variable job_ready_;
    std::deque<Job> jobs_;
    std::vector<Done> done_;
    bool stop_requested_ = false;
    bool workers_quit_ = false;
    std::vector<std::thread> workers_;
};

} // namespace pingxi::tables
