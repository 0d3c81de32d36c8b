#pragma once

#include "platform/remote_tables.h"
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
class FetchTables final : public RemoteTables {
public:
    FetchTables(std::string address, int timeout_ms, Log& log);
    // Aborts the request under way; nothing is delivered after.
    ~FetchTables() override;

    void get_table(std::string_view table) override;
    void get_objects(std::string_view table, std::string_view field, std::string_view value) override;
    void create_object(std::string_view table, std::string_view record_json) override;
    void update_objects(std::string_view table, std::string_view field, std::string_view value,
        std::string_view record_json) override;
    void account_exists(std::string_view name) override;
    void register_account(std::string_view name, std::string_view password) override;
    void login(std::string_view name, std::string_view password) override;

    // What the page's fetch reports: an HTTP answer (error empty), or why none came.
    void finished(int status, const char* body, const char* error, long retry_after);

private:
    void enqueue(TableRequest request);
    void send_next();

    std::string address_;
    int timeout_ms_;
    std::deque<TableRequest> queue_;
    bool in_flight_ = false;
    std::string token_;
};

} // namespace pingxi
