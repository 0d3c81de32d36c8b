#pragma once

#include "platform/table_requests.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace pingxi {

// The remote table store reached over HTTP(S): the table service. Requests
// go out in the order they were made, one at a time, from a worker thread;
// their answers and failures reach subscribers between frames like those of
// the in-process store. The session that a registration or login opens stays
// on the worker and goes with every later request, never to the game.
class HttpTables final : public TableServiceTables {
public:
    struct Options {
        std::string address;              // the service's base address, e.g. https://tables.example.org
        std::filesystem::path ca_file;    // certificates to trust instead of the system's; empty: the system's
        std::chrono::milliseconds connect_timeout{5000};
        std::chrono::milliseconds total_timeout{15000};
        std::size_t max_response_bytes = 8 << 20;
    };

    // Empty when the address can be used, else why not: https, or plain http
    // to this machine only, since passwords travel in the requests.
    static std::string address_error(std::string_view address);

    HttpTables(Options options, Log& log);
    // Finishes the requests already made, each within its timeouts, then stops the worker.
    ~HttpTables() override;

    // A request is waiting or on its way.
    bool busy() const override;

private:
    struct Reply;

    void send(TableRequest call) override;
    void work();
    Reply perform(const TableRequest& call);
    void answer(const TableRequest& call, const Reply& reply);

    Options options_;
    mutable std::mutex queue_mutex_;
    std::condition_variable queue_changed_;
    std::deque<TableRequest> queue_;
    bool performing_ = false;
    bool stopping_ = false;
    // Worker only.
    void* curl_ = nullptr;
    std::string token_;
    std::string device_cookie_; // "name=value", as the service last set it
    std::thread worker_;
};

} // namespace pingxi
