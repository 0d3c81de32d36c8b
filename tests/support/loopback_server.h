/*
 * Runs an httplib server for the lifetime of one object: the constructor returns once it accepts
 * requests, and the destructor stops it and joins its thread.
 */
#pragma once

// For test programs that link cpp-httplib.
#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace pingxi::testing {

// An HTTP(S) server on a free loopback port, serving on its own thread.
class LoopbackServer {
public:
    explicit LoopbackServer(const std::function<void(httplib::Server&)>& routes,
        std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : server_(std::move(server))
    {
        routes(*server_);
        // Bound before the thread starts, so port_ is known and fixed by the time anyone reads it.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer()
    {
        // Stopping makes the blocking listen call return; without it the join would wait forever.
        server_->stop();
        thread_.join();
    }

    int port() const { return port_; }
    // The scheme only changes the text; https needs a TLS server passed to the constructor.
    std::string address(const char* scheme = "http", const char* host = "127.0.0.1") const
    {
        return std::string(scheme) + "://" + host + ":" + std::to_string(port_);
    }

private:
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::thread thread_;
};

} // namespace pingxi::testing
