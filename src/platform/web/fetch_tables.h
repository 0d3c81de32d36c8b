#pragma once

#include "platform/table_requests.h"

#include <deque>
#include <string>

namespace pingxi {

// The table service reached from the page with fetch(), on the page's own
// origin (`pingxi-tables serve --web DIR`). Requests go out in the order they
// were made, one at a time, each given `timeout_ms` in all (an
// AbortController ends it); answers and failures reach subscribers between
// frames like the desktop's. No threads: fetch answers on the page's event
// loop. The session that a login opens stays here, never in the page's script.
class FetchTables final : public TableServiceTables {
public:
    FetchTables(std::string address, int timeout_ms, Log& log);
    // Aborts the request under way; nothing is delivered after.
    ~FetchTables() override;

    // What the page's fetch reports: an HTTP answer (error empty), or why none came.
    void finished(int status, const char* body, const char* error, long retry_after);
    // A request is waiting or on its way.
    bool busy() const override { return !queue_.empty(); }

private:
    void send(TableRequest request) override;
    void send_next();

    std::string address_;
    int timeout_ms_;
    std::deque<TableRequest> queue_; // the first is on its way while in_flight_
    bool in_flight_ = false;
    std::string token_;
};

} // namespace pingxi
