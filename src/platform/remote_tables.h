#pragma once

#include "platform/table_response.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pingxi {

class Log;

// The remote table store. Tables are rows of cells by position under a header
// of field names; a record is a JSON object whose keys are field names.
// Every operation's result is broadcast: it is queued when it arrives (from
// any thread) and handed to every subscriber by deliver(), which the frame
// loop calls between frames. Failures reach no subscriber; they are logged.
class RemoteTables {
public:
    using Handler = std::function<void(const TableResponse&)>;
    using Subscription = std::uint64_t;

    explicit RemoteTables(Log& log) : log_(log) {}
    RemoteTables(const RemoteTables&) = delete;
    RemoteTables& operator=(const RemoteTables&) = delete;
    virtual ~RemoteTables() = default;

    // The payload of a read is the data rows (the header is not a row).
    virtual void get_table(std::string_view table) = 0;
    virtual void get_objects(std::string_view table, std::string_view field, std::string_view value) = 0;
    virtual void create_object(std::string_view table, std::string_view record_json) = 0;
    // Replaces every row whose `field` equals `value` with the record; creates
    // the row when none matches.
    virtual void update_objects(std::string_view table, std::string_view field, std::string_view value,
        std::string_view record_json) = 0;

    Subscription subscribe(Handler handler);
    void unsubscribe(Subscription subscription);

    // Frame step 1: every arrived response to every subscriber, over a copy of
    // the subscriber list so that handlers may subscribe and unsubscribe.
    void deliver();

protected:
    void post(TableResponse response);
    void post_failure(QueryKind kind, std::string_view table, std::string_view error);
    Log& log() { return log_; }

private:
    struct Failure {
        QueryKind kind;
        std::string table;
        std::string error;
    };

    Log& log_;
    std::mutex arrived_mutex_;
    std::vector<TableResponse> arrived_;
    std::vector<Failure> failures_;
    std::vector<TableResponse> delivering_;
    std::vector<std::pair<Subscription, Handler>> subscribers_;
    Subscription next_subscription_ = 1;
};

const char* query_kind_name(QueryKind kind);

} // namespace pingxi
